import os

import pytest

from support import ROOT, run_python


def play(scenario, script):
    output = run_python(os.path.join(os.path.dirname(__file__), "drive.py"), scenario, script, cwd=ROOT)
    assert "played to the end" in output
    # The world waits for the systems that are on their way, whatever order the clock runs a frame's callbacks in.
    assert "not attached" not in output


def test_the_example(window):
    play("drift", os.path.join(ROOT, "examples", "drift", "main.py"))


def test_the_game_in_the_readme(window, tmpdir):
    with open(os.path.join(ROOT, "README.md"), "rb") as readme:
        game = readme.read().split(b"```python\n")[1].split(b"```")[0]
    (tmpdir / "rocks.py").write_binary(game)
    play("rocks", str(tmpdir / "rocks.py"))


@pytest.mark.parametrize("world", ["first", "particles"])
def test_the_guides_snippets_run_together(window, world):
    output = run_python(os.path.join(os.path.dirname(__file__), "guide.py"), world, cwd=ROOT)
    assert "read to the end" in output
