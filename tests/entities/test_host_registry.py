import pytest

from plovix_core.managers import host_registry
from plovix_core.managers.host_registry import HostRegistry
from support import raises


class System(object):
    def __init__(self, do_components=True, zones=()):
        self.do_components = do_components
        self.zones = zones


@pytest.fixture
def registry():
    """Three systems with components, A to C, and two without, P and Q."""
    registry = HostRegistry()
    registry.set_system_count(3)
    for name, do_components in zip("ABCPQ", [True, None, 1, False, 0]):
        registry.add_system(name, System(do_components))
    return registry


def test_freed_indices_are_reused_oldest_first_and_go_last_in_the_order(registry):
    with pytest.raises(host_registry.TooManySystemsError):
        registry.add_system("D", System())
    assert registry.update_order == [0, 1, 2, 3, 4]

    for name in "CBP":
        registry.remove_system(name)
    for name in "DERS":
        registry.add_system(name, System(name in "DE"))
    assert registry.update_order == [0, 4, 2, 1, 3, 5]
    assert (registry["D"].system_index, registry["E"].system_index) == (2, 1)
    assert not hasattr(registry["R"], "system_index")


def test_an_unknown_name_changes_nothing(registry):
    for attempt in [
        lambda: registry["typo"],
        lambda: registry.remove_system("typo"),
        lambda: setattr(registry, "update_order", ["C", "typo"]),
    ]:
        with pytest.raises(KeyError):
            attempt()
    assert registry.update_order == [0, 1, 2, 3, 4] and registry["A"].system_index == 0


def test_a_system_that_the_update_order_omits_can_be_removed(registry):
    registry.update_order = ["C", "A"]
    registry.remove_system("B")
    registry.add_system("D", System())
    assert registry.update_order == [2, 0, 1]
    with pytest.raises(KeyError):
        registry["B"]


def test_a_removed_system_leaves_one_of_its_places_in_the_update_order(registry):
    registry.update_order = ["A", "C", "A"]
    registry.remove_system("A")
    assert registry.update_order == [2, 0]


def test_zone_configuration(registry):
    with pytest.raises(OverflowError):
        registry.add_zone("general", -1)
    for name, count in [("general", 10), ("ships", 5), ("rocks", 7)]:
        registry.add_zone(name, count)
    registry["A"].zones = ["ships", "general"]
    registry.configure_system_allocation("A")
    assert registry.get_system_config_dict("A") == {"general": 10, "ships": 5}
    assert registry.get_system_config_dict("B") == {}

    with raises(host_registry.ZoneAlreadyAddedError, "The zone ships has already beenadded"):
        registry.add_zone("ships", 1)
    with raises(host_registry.SystemAlreadyAddedError, "The system A has already beenadded to zone ships"):
        registry.configure_system_allocation("A")
    registry["B"].zones = ["nowhere"]
    with pytest.raises(KeyError):
        registry.configure_system_allocation("B")
