import pytest
from kivy.factory import Factory
from kivy.uix.button import Button
from kivy.uix.screenmanager import NoTransition, ScreenManagerException
from kivy.uix.widget import Widget

from plovix_core.uix.stagepanes import GameScreen, GameScreenManager
from support.touches import Finger


@pytest.fixture
def manager(window):
    manager = Factory.GameScreenManager(transition=NoTransition())
    manager.add_widget(Factory.GameScreen())
    manager.add_widget(GameScreen(name="menu"))
    yield manager
    manager.transition.stop()


def test_a_state_shows_its_screen_or_keeps_the_one_shown(manager):
    assert (manager.state, manager.states, manager.current) == ("initial", {}, "default_screen_id")
    manager.states.update(start="menu", pause=None, play="default_screen_id", lost="nowhere")
    for state, shown in [("start", "menu"), ("pause", "menu"), ("play", "default_screen_id")]:
        manager.state = state
        assert manager.current_screen.name == shown

    with pytest.raises(KeyError):
        manager.state = "unknown"
    assert manager.current == "default_screen_id"
    with pytest.raises(ScreenManagerException):
        manager.state = "lost"


def test_states_exists_while_keywords_and_rules_set_the_state(layout):
    class Eager(GameScreenManager):
        def on_state(self, instance, value):
            self.states.setdefault(value, None)
            super(Eager, self).on_state(instance, value)

    layout("<Eager>:\n    state: 'from rule'")
    assert Eager().states == {"from rule": None}
    assert "from keyword" in Eager(state="from keyword").states


def test_a_touch_that_a_screen_takes_still_reaches_the_game(manager, show):
    root, game, button = Widget(), Widget(), Button()
    manager.current_screen.add_widget(button)
    root.add_widget(game)
    root.add_widget(manager)
    show(root)
    seen = []
    for event in ("on_touch_down", "on_touch_move", "on_touch_up"):
        game.bind(**{event: lambda widget, touch, event=event: seen.append("game " + event)})
        button.bind(**{event: lambda widget, touch, event=event: seen.append("button " + event) or True})

    Finger(10, 10).drag_to(20, 20).lift()
    assert seen == [who + " on_touch_" + step for step in ("down", "move", "up") for who in ("button", "game")]
