"""Vertex layouts, models, GL buffers and batches."""
