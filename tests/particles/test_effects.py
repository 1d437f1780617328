"""An emitter's parameters, the prototypes, their files and the editor's schema. None of it needs a world."""

import errno
import os
import pickle

import pytest

from plovix_particles.emitter import EmitterSystem, ParticleEmitter
from support import PY2, other_string, raises
from support.particles import single
from support.text_pickle import loads, shape

SAVED = os.path.join(os.path.dirname(__file__), "saved")

ANGLES = """emit_angle_offset emit_angle_variance start_rotation start_rotation_variance end_rotation
    end_rotation_variance rotate_per_second rotate_per_second_variance""".split()
FLOATS = """life_span life_span_variance start_scale start_scale_variance end_scale end_scale_variance speed
    speed_variance radial_acceleration radial_acceleration_variance tangential_acceleration
    tangential_acceleration_variance max_radius max_radius_variance min_radius""".split()

# Every parameter, each with a value of its own that is not its default. The files in `saved` hold this.
UNUSUAL = dict(
    [(name, 2.5 + i) for i, name in enumerate(FLOATS)] + [(name, 45.0 * 2**i) for i, name in enumerate(ANGLES)],
    effect_name="smoke",
    texture="fum\xc3\xa9e" if str is bytes else "fum\xe9e",
    paused=True,
    emitter_type=1,
    number_of_particles=70,
    pos_offset=[1.0, 2.0],
    gravity=[3.0, -4.0],
    pos_variance=[5.0, 6.0],
    start_color=[1, 2, 3, 4],
    start_color_variance=[5, 6, 7, 8],
    end_color=[9, 10, 11, 12],
    end_color_variance=[13, 14, 15, 255],
)


@pytest.fixture
def system():
    return EmitterSystem()


def parameters(system, effect_name):
    return system.flatten_effect_to_dict(system.create_effect(effect_name))


def test_defaults(system):
    expected = dict.fromkeys(FLOATS + ANGLES + ["emitter_type", "number_of_particles"], 0)
    expected.update(life_span=1, speed=10, max_radius=25, start_scale=1, paused=False, texture=None, effect_name="new")
    expected.update(dict.fromkeys(["pos_offset", "gravity", "pos_variance"], [0, 0]))
    expected.update(
        start_color=[255] * 4, end_color=[255] * 4, start_color_variance=[0] * 4, end_color_variance=[0] * 4
    )
    assert system.flatten_effect_to_dict(ParticleEmitter(effect_name="new")) == expected


@pytest.mark.parametrize(
    "name, given, read",
    [
        ("speed", 0.1, single(0.1)),
        ("emit_angle_offset", 0.1, single(0.1)),
        ("emitter_type", 5.7, 5),
        ("number_of_particles", -3, -3),
        ("paused", [0], True),
        ("gravity", (1, 2, 3), [1.0, 2.0]),
        ("start_color", [127.9, 0, 0, 0, 9], [127, 0, 0, 0]),
        ("effect_name", None, None),
    ],
)
def test_setters_convert(name, given, read):
    emitter = ParticleEmitter("e")
    setattr(emitter, name, given)
    assert repr(getattr(emitter, name)) == repr(read)


def test_each_axis_belongs_to_its_pair():
    emitter = ParticleEmitter("e")
    for value, name in enumerate("x_offset y_offset gravity_x gravity_y x_variance y_variance".split()):
        setattr(emitter, name, value)
        assert getattr(emitter, name) == value
    emitter.gravity.append(9)
    assert emitter.pos_offset + emitter.gravity + emitter.pos_variance == [0, 1, 2, 3, 4, 5]


def test_a_failed_setter_keeps_what_it_had_not_reached():
    emitter = ParticleEmitter("e")
    with raises(OverflowError, "value too large to convert to unsigned char"):
        emitter.start_color = (10, 20, 300, 40)
    with pytest.raises(IndexError):
        emitter.gravity = [5]
    with pytest.raises(TypeError, match="Argument 'name' has incorrect type"):
        emitter.texture = other_string("white")
    with raises(NotImplementedError, "__del__"):
        del emitter.speed
    assert (emitter.start_color, emitter.gravity, emitter.texture) == ([10, 20, 255, 255], [5, 0], None)


def test_the_rate_is_recalculated_by_name():
    class Watched(ParticleEmitter):
        def calculate_emission_rate(self):
            seen.append((self.life_span, self.number_of_particles))

    seen, emitter = [], Watched("e")
    emitter.life_span, emitter.speed, emitter.number_of_particles = 2, 3, 4
    assert seen == [(2, 0), (2, 4)]


def test_an_emitter_is_a_copy_of_every_parameter_but_the_name(system):
    system.load_effect_from_data(UNUSUAL, "fire")
    earlier, other = system.create_effect("fire"), ParticleEmitter("other")
    system.copy_data_into_emitter(other, "fire")
    system.load_effect_from_data({"speed": 1}, "fire")

    assert system.flatten_effect_to_dict(earlier) == dict(UNUSUAL, effect_name="fire")
    assert system.flatten_effect_to_dict(other) == dict(UNUSUAL, effect_name="other")
    assert (system.create_effect("fire").speed, system.create_effect("fire").life_span) == (1, 1)
    assert system.loaded_effects == ["fire"]


def test_refused_effects_load_nothing(system):
    for error, data in [(AttributeError, {"speed": 1, "sped": 2}), (TypeError, {"speed": "1"}), (TypeError, None)]:
        with pytest.raises(error):
            system.load_effect_from_data(data, "bad")
    with pytest.raises(KeyError):
        system.create_effect("bad")
    with pytest.raises(TypeError, match="Argument 'to_emitter'"):
        system.copy_data_into_emitter(None, "bad")
    assert system.loaded_effects == []

    uninitialised = EmitterSystem.__new__(EmitterSystem)
    assert uninitialised.panels is None
    with raises(TypeError, "'NoneType' object is not subscriptable"):
        uninitialised.load_effect_from_data({}, "e")


def test_a_saved_effect_is_one_plain_dict_and_loads_under_its_file_name(system, tmpdir):
    system.load_effect_from_data(UNUSUAL, "smoke")
    path = tmpdir / "fire.old.pxp"
    system.pickle_effect(system.create_effect("smoke"), str(path))

    with open(os.path.join(SAVED, "python2.pxp"), "rb") as sample:
        assert shape(path.read_binary()) == shape(sample.read())  # what Python 2.7's cPickle wrote
    assert loads(path.read_binary()) == UNUSUAL
    assert system.load_effect(str(path)) == "fire.old"
    assert parameters(system, "fire.old") == dict(UNUSUAL, effect_name="fire.old")


@pytest.mark.parametrize("writer", ["python2", "python3"])
def test_files_from_either_host_load(system, writer):
    system.load_effect(os.path.join(SAVED, writer + ".pxp"))
    assert parameters(system, writer) == dict(UNUSUAL, effect_name=writer)


def written(data, path):
    """What an effect file holds when the effect's dict is this data."""

    class Writer(EmitterSystem):
        def flatten_effect_to_dict(self, emitter):
            return data

    Writer().pickle_effect(ParticleEmitter("e"), str(path))
    return path.read_binary()


def plain_data():
    """Each kind of plain data, with shared parts and parts that hold themselves. Python 2.7's cPickle wrote
    saved/plain.pxp of it."""
    shared, text, letter = [0.5], "fum\xc3\xa9e" if PY2 else "fum\xe9e", "\xc3\xa9" if PY2 else "\xe9"
    itself = [shared]
    itself.append(itself)
    holder = ([],)
    holder[0].append(holder)
    numbers = [None, True, False, 0, -1, 2**31, 2**62, int(-(2**63)), 0.0, -0.0, 1.0, 0.1, 1e-05, 1e16, 1e22]
    numbers += [1234567890123456.0, 5e-324, 1e300, float("inf"), float("-inf"), float("nan")]
    strings = ["", "a", "a", letter, letter, "it's", 'say "hi", it\'s', "\x00\x7f\t\r\n\\", text, text]
    containers = [(), (1,), (text, text), [], {}, [[]], {text: text, None: 1, 2.5: {}, -3: [()]}, itself, holder]
    return {"numbers": numbers, "strings": strings, "containers": containers, "shared": [shared, shared]}


def test_plain_data_is_written_as_python_27_writes_it(tmpdir):
    data = plain_data()
    with open(os.path.join(SAVED, "plain.pxp"), "rb") as sample:
        assert shape(written(data, tmpdir / "plain.pxp")) == shape(sample.read())
    deep = []
    for _ in range(10**5):
        deep = [deep]
    assert written(deep, tmpdir / "deep.pxp").startswith(b"(lp1\n(lp2\n")

    # Python 3 has no `long`, and what it calls bytes is no text.
    long_and_unicode = [
        type(2**64)(5),
        type(2**64)(-(2**63)),
        other_string("\xc3\xa9\xe2\x82\xac\\\n\xf0\x9f\x98\x80\r"),
    ]
    if PY2:
        import cPickle

        assert written(data, tmpdir / "plain.pxp") == cPickle.dumps(data)
        assert written(long_and_unicode, tmpdir / "other.pxp") == cPickle.dumps(long_and_unicode)
    else:
        with pytest.raises(pickle.PicklingError, match="bytes"):
            written(long_and_unicode, tmpdir / "other.pxp")


def test_a_failed_save_leaves_the_old_file(tmpdir):
    path = tmpdir / "fire.pxp"
    path.write("old")
    for data in {"speed": lambda: None}, [set()], {"gravity": type("Items", (list,), {})()}, 2**64:
        with pytest.raises(Exception, match="pickle|integer"):
            written(data, path)
    with pytest.raises(AttributeError):
        EmitterSystem().pickle_effect(None, str(path))
    assert (tmpdir.listdir(), path.read()) == ([path], "old")


def test_a_device_that_is_full_fails_under_its_own_name():
    with pytest.raises(IOError) as failed:
        EmitterSystem().pickle_effect(ParticleEmitter("e"), "/dev/full")
    assert (failed.value.errno, failed.value.filename) == (errno.ENOSPC, "/dev/full")


def test_a_save_replaces_a_link_and_leaves_a_planted_file(system, tmpdir):
    tmpdir = tmpdir.realpath()
    folder, outside = tmpdir.mkdir("folder"), tmpdir.ensure("outside")
    path = folder / "fire.pxp"
    path.mksymlinkto(outside)
    planted = folder.ensure("fire.pxp.{}.tmp".format(os.getpid()))
    system.load_effect_from_data(UNUSUAL, "smoke")
    system.pickle_effect(system.create_effect("smoke"), str(path))
    assert not path.islink() and loads(path.read_binary()) == UNUSUAL
    assert (outside.read(), planted.read(), sorted(folder.listdir())) == ("", "", [path, planted])


def test_bad_files_load_nothing_and_run_nothing(system, tmpdir):
    path = tmpdir / "bad.pxp"
    with pytest.raises(IOError):
        system.load_effect(str(path))
    path.write_binary(pickle.dumps([1], 2))
    with pytest.raises(TypeError, match="Argument 'data'"):
        system.load_effect(str(path))
    path.write("cos\nmkdir\n(S'{}'\ntR.".format(tmpdir / "made"))
    with pytest.raises(Exception) as caught:
        system.load_effect(str(path))
    assert (caught.typename, system.loaded_effects, tmpdir.listdir()) == ("UnpicklingError", [], [path])


def test_the_editor_schema(system):
    fields, panels = system.editor_fields, system.panels
    assert (system.editor_type, system.subobject_field, system.subobject_name_field) == (
        "subobject",
        "emitters",
        "effect_name",
    )
    assert panels["panel_order"] == ["general", "gravity", "radial", "color"]
    in_panels = [name for key in panels["panel_order"] for name in panels[key]["fields"]]
    assert sorted(in_panels) == sorted(fields) == sorted(set(UNUSUAL) - {"effect_name", "paused", "texture"})
    assert (panels["general"]["fields"][:2], panels["color"]["name"]) == (
        ["emitter_type", "pos_offset"],
        "Effect Color",
    )

    choices = [("Gravity", 0), ("Radial", 1)]
    assert fields["emitter_type"] == {"type": "choice", "name": "Emitter Type", "choices": choices}
    assert fields["life_span"] == {"type": "slider", "name": "Lifespan", "count": 1, "step": 0.25, "bounds": [(0, 20)]}
    assert (fields["end_color"]["bounds"], fields["end_color"]["value_names"]) == ([(0, 255)] * 4, list("rgba"))
    assert repr(fields["end_rotation_variance"]["bounds"]) == "[(0, 360.0)]"
    assert fields is system.editor_fields and fields["speed"] is not EmitterSystem().editor_fields["speed"]
