"""The registries of systems, entities, models and textures."""
