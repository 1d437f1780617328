"""Particle effects for Plovix: emitters, particles and their renderer."""
