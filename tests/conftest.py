import atexit
import os
import shutil
import sys
import tempfile

import pytest

# Kivy reads these when it is first imported. Without the first, Kivy 1.9 takes pytest's options for its own.
os.environ["KIVY_NO_ARGS"] = "1"
os.environ["KIVY_NO_FILELOG"] = "1"
os.environ["KIVY_NO_CONSOLELOG"] = "1"
os.environ["KIVY_HOME"] = tempfile.mkdtemp(prefix="plovix-tests-")
atexit.register(shutil.rmtree, os.environ["KIVY_HOME"], True)

# Kivy puts its logger in the place of stderr, where tracebacks would vanish.
stderr = sys.stderr
import kivy.logger  # noqa: E402, F401

sys.stderr = stderr


@pytest.fixture(scope="session")
def window():
    """The real window, with its GL context."""
    from kivy.base import EventLoop

    EventLoop.ensure_window()
    return EventLoop.window


@pytest.fixture
def ignored(capsys):
    """A function that gives what was printed as ignored exceptions since it was last called."""
    return lambda: capsys.readouterr().err
