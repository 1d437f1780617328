"""The pooled memory in which every record lives."""
