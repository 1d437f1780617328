import pytest

from plovix_core.rendering import attrib_layouts
from plovix_core.rendering.attrib_layouts import AttribLayoutRegister, FormatConfig
from support import other_string, raises


def test_the_built_in_layouts():
    sprite = [("pos", 2, "float", 0, False), ("uvs", 2, "float", 8, False)]
    assert attrib_layouts.attrib_layout_4f == sprite
    assert attrib_layouts.attrib_layout_7f == sprite + [
        ("rot", 1, "float", 16, False),
        ("center", 2, "float", 20, False),
    ]
    assert attrib_layouts.attrib_layout_4f4ub == sprite + [("vColor", 4, "ubyte", 16, True)]
    assert (attrib_layouts.center_offset, attrib_layouts.color_offset) == (20, 16)
    assert not hasattr(attrib_layouts, "format_registrar")


def test_a_layout_keeps_its_list_and_indexes_it_once_without_judging_it():
    entries = [("pos", 1, "float", 0), ["far", 9, "quad", 400], ("pos", 2, "float", 0, False)]
    config = FormatConfig(format_name="odd", format=entries, size=16.9)
    entries.append(("late", 1, "float", 0))
    assert (config.name, config.size) == ("odd", 16) and config.format is entries
    assert config.format_dict == {"pos": (2, "float", 0, False), "far": [9, "quad", 400]}


def test_registering_a_name_again_replaces_only_the_entry():
    register = AttribLayoutRegister()
    register.register_attrib_layout("mine", [], 4)
    first = register.attrib_layouts["mine"]
    register.register_attrib_layout("mine", [], 8)
    register.register_attrib_layout(None, [], 12)
    assert {name: config.size for name, config in register.attrib_layouts.items()} == {"mine": 8, None: 12}
    assert first.size == 4


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        ((5, (), -1), OverflowError, "can't convert negative value to unsigned int"),
        ((5, (), 4), TypeError, "Argument 'format_name' has incorrect type (expected str, got int)"),
        (("a", (), 4), TypeError, "Argument 'format' has incorrect type (expected list, got tuple)"),
        (("a", None, 4), TypeError, "'NoneType' object is not iterable"),
        (("a", [7], 4), TypeError, "'int' object is unsliceable"),
        (("a", [()], 4), IndexError, None),
        ((other_string("a"), [], 4), TypeError, None),
    ],
)
def test_a_refused_layout_is_not_registered(arguments, error, message):
    register = AttribLayoutRegister()
    with raises(error, message) if message else pytest.raises(error):
        register.register_attrib_layout(*arguments)
    assert register.attrib_layouts == {}
