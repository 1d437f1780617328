import os

import pytest

from support import PY2, ROOT, run_python

LOGGED = "logged an error: "


def play(scenario, script):
    output = run_python(os.path.join(os.path.dirname(__file__), "drive.py"), scenario, script, cwd=ROOT)
    assert "played to the end" in output
    errors = [line[len(LOGGED) :] for line in output.splitlines() if line.startswith(LOGGED)]
    # Kivy 1.9 may run a game's start before the systems join, and then the world tries once more a second later.
    retries = [line for line in errors if " not attached retrying in 1 sec." in line] if PY2 else []
    assert errors == retries[:1]


def readme_game(tmpdir, before_run=b""):
    with open(os.path.join(ROOT, "README.md"), "rb") as readme:
        game = readme.read().split(b"```python\n")[1].split(b"```")[0]
    (tmpdir / "rocks.py").write_binary(game.replace(b"\nRocks().run()", before_run + b"\nRocks().run()"))
    return str(tmpdir / "rocks.py")


def test_the_example(window):
    play("drift", os.path.join(ROOT, "examples", "drift", "main.py"))


def test_the_game_in_the_readme(window, tmpdir):
    play("rocks", readme_game(tmpdir))


def test_an_error_that_the_game_logs_fails_its_run(window, tmpdir):
    script = readme_game(tmpdir, b'\nfrom kivy.logger import Logger\nLogger.error("Rocks: a rock broke")')
    with pytest.raises(AssertionError) as caught:
        play("rocks", script)
    assert "Rocks: a rock broke" in str(caught.value)


@pytest.mark.parametrize("world", ["first", "particles"])
def test_the_guides_snippets_run_together(window, world):
    output = run_python(os.path.join(os.path.dirname(__file__), "guide.py"), world, cwd=ROOT)
    assert "read to the end" in output
