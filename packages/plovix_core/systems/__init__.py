"""The system base classes and the systems that come with the engine."""
