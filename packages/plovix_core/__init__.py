"""Plovix, a 2D entity-component game engine for Kivy. A game starts at `plovix_core.arenacore`."""
