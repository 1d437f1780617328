"""What the tests share, besides the fixtures of conftest.py."""

import gc
import os
import subprocess
import sys
import traceback
from contextlib import contextmanager

import pytest

PY2 = sys.version_info[0] == 2
NO_INDEX = 0xFFFFFFFF
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def other_string(text):
    """The text in the string type that is not the host's `str`."""
    return text.decode("utf-8") if PY2 else text.encode("utf-8")


@contextmanager
def raises(kind, message):
    """Expects an exception with exactly this message."""
    with pytest.raises(kind) as caught:
        yield
    assert str(caught.value) == message


def native_entries(caught):
    """The native operations that a caught exception came through, outermost first."""
    return [entry[2] for entry in traceback.extract_tb(caught.tb) if entry[0] == "<plovix>"]


def run_python(*arguments, **options):
    """Runs a fresh interpreter of this host, expects a clean exit, and gives all that it wrote."""
    process = subprocess.Popen(
        (sys.executable,) + arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **options
    )
    output = process.communicate()[0].decode("utf-8", "replace")
    assert process.returncode == 0, output
    return output


def master_buffer(kib):
    """An allocated root buffer that counts in bytes, as a world's does."""
    from plovix_core.memory_handlers.tests import test_multi_buffer

    return test_multi_buffer(None, 1, kib * 1024)[0]


def reachable(root):
    """The engine's objects that the collector finds from `root`, through them and through plain containers,
    as a game could walk them with `gc.get_referents`."""
    found, todo, seen = [], [root], set()
    while todo:
        thing = todo.pop()
        engine = type(thing).__module__.startswith("plovix")
        if id(thing) in seen or not (engine or isinstance(thing, (list, tuple, dict))):
            continue
        seen.add(id(thing))
        found += [thing] if engine else []
        todo += gc.get_referents(thing)
    return found
