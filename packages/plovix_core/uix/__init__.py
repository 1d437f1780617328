"""The light widget that systems derive from, and the screens that states switch."""
