import atexit
import os
import shutil
import sys
import tempfile
import textwrap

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


@pytest.fixture
def layout(window):
    """A function that loads the text of a layout file and gives its root. Its rules are gone after the test."""
    from kivy.lang import Builder

    yield lambda text: Builder.load_string(textwrap.dedent(text), filename="test layout")
    Builder.unload_file("test layout")


@pytest.fixture
def show(window):
    """A function that puts a widget under the window for the length of the test, and gives it back."""
    shown = []

    def add(widget):
        window.add_widget(widget)
        shown.append(widget)
        return widget

    yield add
    for widget in shown:
        window.remove_widget(widget)
