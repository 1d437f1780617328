# -*- coding: utf-8 -*-
import errno
import os
import pickle
import random
import stat

import pytest

from plovix_core.managers import asset_depots
from plovix_core.managers.asset_depots import ModelManager
from support import PY2, master_buffer, run_python
from support.text_pickle import loads, shape

UnpicklingError = asset_depots.pickle.UnpicklingError
SAMPLES = os.path.join(os.path.dirname(__file__), "saved")
TINTED = "attrib_layout_4f4ub"
SAVED = {
    "format_name": TINTED,
    "indices": [0, 1, 65535],
    "vertices": {
        0: {"pos": [0.10000000149011612, -2.5], "uvs": [0.0, 1.0], "vColor": [0, 1, 128, 255]},
        1: {"pos": [float("inf"), 16777216.0], "uvs": [1.0, 0.0], "vColor": [4, 3, 2, 1]},
    },
}


def manager_with_ship():
    manager = ModelManager()
    manager.allocate(master_buffer(4), {TINTED: (2048, 1024)})
    manager.load_model(TINTED, 2, 3, "ship", indices=SAVED["indices"], vertices=SAVED["vertices"])
    return manager


@pytest.fixture
def manager():
    return manager_with_ship()


def contents(model):
    names = model.format_config.format_dict
    vertices = {i: {name: getattr(vertex, name) for name in names} for i, vertex in enumerate(model)}
    return {"format_name": model.format_config.name, "indices": model.indices, "vertices": vertices}


@pytest.fixture
def load(manager, tmpdir):
    """A function that loads these bytes as a model file."""

    def load_bytes(stream):
        (tmpdir / "loaded.pxm").write_binary(stream)
        return manager.load_model_from_pickle(str(tmpdir / "loaded.pxm"))

    return load_bytes


@pytest.fixture
def unpickle(tmpdir):
    """A function that gives what the reader makes of a pickled value, which it meets as a file's layout name."""

    class Spy(ModelManager):
        def load_model(self, format_name, *arguments, **options):
            return format_name

    def read(value, protocol):
        (tmpdir / "value").write_binary(pickle.dumps(dict(SAVED, format_name=value), protocol))
        return Spy().load_model_from_pickle(str(tmpdir / "value"))

    return read


def test_a_saved_model_is_a_text_pickle_that_loads_back(manager, tmpdir):
    manager.pickle_model("ship", str(tmpdir))
    path = tmpdir / "ship.pxm"
    assert tmpdir.listdir() == [path] and path.read_binary().startswith(b"(dp")
    assert loads(path.read_binary()) == SAVED

    manager.models["ship"].indices = [2, 2, 2]
    assert manager.load_model_from_pickle(str(path)) == "ship" and manager.models["ship"].indices == [2, 2, 2]
    path.rename(tmpdir / "ship.old.pxm")
    for given, name in (None, "ship.old"), ("twin", "twin"):
        assert manager.load_model_from_pickle(str(tmpdir / "ship.old.pxm"), model_name=given) == name
        assert contents(manager.models[name]) == SAVED


@pytest.mark.parametrize("host", ["python2", "python3"])
def test_a_file_from_either_host_loads(manager, host):
    path = os.path.join(SAMPLES, host + ".pxm")
    assert contents(manager.models[manager.load_model_from_pickle(path)]) == SAVED


def test_either_host_writes_what_python_27_wrote(manager, tmpdir):
    manager.pickle_model("ship", str(tmpdir))
    written = (tmpdir / "ship.pxm").read_binary()
    with open(os.path.join(SAMPLES, "python2.pxm"), "rb") as sample:
        expected = sample.read()
    assert shape(written) == shape(expected)
    assert written == expected or not PY2


@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_plain_data_of_every_protocol_is_read_as_it_was_written(unpickle, protocol):
    shared = [1.5]
    value = [None, True, False, 0, 255, 256, -1, 2**31, int(-(2**63)), -1e-300, "", "é'\"\\\n😀", "x" * 300]
    value += [(), (1,), (1, 2), (1, 2, 3), (1, 2, 3, 4), {}, {"a": {1: shared}}, shared, [[i] for i in range(1500)]]
    assert repr(unpickle(value, protocol)) == repr(value)


def test_text_from_either_host_becomes_this_hosts_str(load):
    for text in b"S'\\xc3\\xa9\\xe2\\x82\\xac'\n", b"V\xe9\\u20ac\n":
        stream = b"(dVformat_name\n" + text + b"sS'indices'\n(lsVvertices\n(dL0L\n(dss."
        assert pytest.raises(KeyError, load, stream).value.args == ("é€",)


@pytest.mark.parametrize(
    "changes, error",
    [
        ({"format_name": "unknown"}, KeyError),
        ({"indices": 5}, TypeError),
        ({"indices": [70000]}, OverflowError),
        ({"vertices": {}}, ValueError),
        ({"vertices": [{}]}, TypeError),
        ({"vertices": {0: {}, 2: {}}}, KeyError),
        ({"vertices": {0: {"rot": 1}}}, AttributeError),
        ({"vertices": {10**6: {}}}, MemoryError),
        ({"vertices": {2**40: {}}}, OverflowError),
    ],
)
def test_a_file_that_describes_no_model_leaves_its_name_free(manager, load, changes, error):
    pytest.raises(error, load, pickle.dumps(dict(SAVED, **changes), 0))
    assert contents(manager.models[load(pickle.dumps(SAVED, 0))]) == SAVED


def test_a_file_runs_no_code(load, tmpdir):
    class Payload(object):
        def __reduce__(self):
            return os.mkdir, (str(tmpdir / "ran"),)

    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        pytest.raises(UnpicklingError, load, pickle.dumps(Payload(), protocol))
    assert not (tmpdir / "ran").exists()


HOSTILE = {
    "string longer than the file": (b"X\xff\xff\xff\xffabc.", EOFError),
    "huge memo index": (b"]r\xff\xff\xff\x7f.", TypeError),
    "endless digits": (b"L" + b"9" * 10**6 + b"L\n.", UnpicklingError),
    "deep lists": (b"]" * 200000 + b"a" * 199999 + b".", TypeError),
    "deep tuple as a key": (b"})" + b"\x85" * 200000 + b"Ns.", UnpicklingError),
    "doubling tuple as a key": (b"})" + b"q\x00h\x00\x86" * 100 + b"Ns.", UnpicklingError),
    "stack underflow": (b"N(s.", UnpicklingError),
}


@pytest.mark.parametrize("case", sorted(HOSTILE))
def test_a_hostile_file_only_raises(load, case):
    stream, error = HOSTILE[case]
    pytest.raises(error, load, stream)


@pytest.mark.parametrize("protocol", [0, 2])
def test_a_cut_or_damaged_file_loads_whole_or_not_at_all(manager, load, protocol):
    stream = pickle.dumps(SAVED, protocol)
    for length in range(len(stream)):
        pytest.raises(EOFError, load, stream[:length])
    dice = random.Random(protocol)
    for _ in range(1000):
        damaged = bytearray(stream)
        damaged[dice.randrange(len(stream))] = dice.choice(bytearray(stream + b"\x00\xff01\x8a"))
        try:
            name = load(bytes(damaged))
        except Exception as error:
            assert not isinstance(error, (RuntimeError, SystemError))
        else:
            manager.unload_model(name)
        assert list(manager.models) == list(manager.key_counts) == ["ship"]


def test_a_save_that_fails_while_writing_leaves_the_old_file_whole(tmpdir):
    (tmpdir / "ship.pxm").write("old")
    script = (
        "import resource, sys\n"
        "sys.path[:0] = sys.argv[2:]\n"
        "from test_saved_models import manager_with_ship\n"
        "manager = manager_with_ship()\n"
        "resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))\n"
        "try: manager.pickle_model('ship', sys.argv[1])\n"
        "except IOError as error: print('disk full: %d %s' % (error.errno, error.filename))"
    )
    here = os.path.dirname(__file__)
    printed = run_python("-c", script, str(tmpdir), here, os.path.dirname(here))
    assert "disk full: {} {}".format(errno.EFBIG, tmpdir / "ship.pxm") in printed
    assert [path.read() for path in tmpdir.listdir()] == ["old"]


@pytest.fixture
def umask():
    """Saves run under this umask, which no mode that a test expects comes from by chance."""
    old = os.umask(0o027)
    yield 0o027
    os.umask(old)


def link_to_outside_file(target, outside):
    outside.join("real").write("outside")
    outside.join("real").chmod(0o600)
    target.mksymlinkto(outside / "real")


@pytest.mark.parametrize(
    "before, mode",
    [
        (None, 0o640),  # what open() gives a new file, not the 0600 of a private temporary
        (lambda target, outside: target.write("old") or target.chmod(0o604), 0o604),
        (link_to_outside_file, 0o640),
        (lambda target, outside: target.mksymlinkto(outside / "missing"), 0o640),
    ],
    ids=["new", "regular", "link", "dangling link"],
)
def test_a_save_replaces_what_stands_at_its_name_and_nothing_else(manager, tmpdir, umask, before, mode):
    folder, outside = tmpdir.mkdir("folder"), tmpdir.mkdir("outside")
    target = folder / "ship.pxm"
    if before:
        before(target, outside)
    manager.pickle_model("ship", str(folder))

    assert folder.listdir() == [target] and not target.islink() and loads(target.read_binary()) == SAVED
    assert target.stat().mode & 0o777 == mode
    assert [(path.basename, path.read(), path.stat().mode & 0o777) for path in outside.listdir()] == (
        [("real", "outside", 0o600)] if before is link_to_outside_file else []
    )


@pytest.mark.parametrize("mode", [0o600, 0o604], ids=oct)
def test_a_new_file_is_never_more_readable_than_the_one_it_replaces(manager, tmpdir, umask, monkeypatch, mode):
    target = tmpdir / "ship.pxm"
    target.write("old")
    target.chmod(mode)
    seen, real_open = [], os.open

    def watched(*arguments):
        fd = real_open(*arguments)
        seen.append(os.fstat(fd).st_mode & 0o777)
        return fd

    monkeypatch.setattr(os, "open", watched)
    manager.pickle_model("ship", str(tmpdir))
    assert seen and [each for each in seen if each & ~mode] == [] and target.stat().mode & 0o777 == mode


def test_a_link_that_takes_the_place_of_a_fifo_is_not_followed(manager, tmpdir, monkeypatch):
    folder, outside = tmpdir.mkdir("folder"), tmpdir.mkdir("outside")
    (outside / "real").write("outside")
    target = folder / "ship.pxm"
    target.mksymlinkto(outside / "real")
    # What a look at the name gives just before a link is swapped in.
    fifo, real_lstat = os.stat_result((stat.S_IFIFO | 0o644,) + (0,) * 9), os.lstat
    monkeypatch.setattr(os, "lstat", lambda path: fifo if path == str(target) else real_lstat(path))
    failed = pytest.raises(IOError, manager.pickle_model, "ship", str(folder))
    assert (failed.value.errno, failed.value.filename) == (errno.ELOOP, str(target))
    assert (outside / "real").read() == "outside" and folder.listdir() == [target]


def test_a_save_opens_no_name_that_another_could_have_prepared(manager, tmpdir, monkeypatch):
    tmpdir = tmpdir.realpath()
    (tmpdir / "outside").write("outside")
    planted = tmpdir / "ship.pxm.{}.tmp".format(os.getpid())
    planted.mksymlinkto(tmpdir / "outside")
    renamed, rename = [], os.rename
    monkeypatch.setattr(os, "rename", lambda old, new: renamed.append(old) or rename(old, new))

    manager.pickle_model("ship", str(tmpdir))
    manager.pickle_model("ship", str(tmpdir))
    assert (tmpdir / "outside").read() == "outside" and planted.readlink() == str(tmpdir / "outside")
    assert loads((tmpdir / "ship.pxm").read_binary()) == SAVED
    first, second = [os.path.split(name) for name in renamed]
    assert first[0] == second[0] == str(tmpdir) and first[1] != second[1]
    assert first[1].startswith(".ship.pxm.") and str(os.getpid()) not in first[1] + second[1]


def test_a_file_may_have_the_longest_name_that_its_folder_allows(manager, tmpdir):
    name = manager.copy_model("ship", "s" * (os.pathconf(str(tmpdir), "PC_NAME_MAX") - len(".pxm")))
    manager.pickle_model(name, str(tmpdir))
    assert tmpdir.listdir() == [tmpdir / (name + ".pxm")]


def test_a_save_that_fails_at_the_rename_raises_ioerror_for_its_path(manager, tmpdir, monkeypatch):
    (tmpdir / "ship.pxm").write("old")

    def refuse(old, new):
        raise OSError(errno.EXDEV, os.strerror(errno.EXDEV), old)

    monkeypatch.setattr(os, "rename", refuse)
    failed = pytest.raises(IOError, manager.pickle_model, "ship", str(tmpdir))
    assert failed.value.errno == errno.EXDEV and failed.value.filename == str(tmpdir / "ship.pxm")
    assert [path.read() for path in tmpdir.listdir()] == ["old"]


def test_a_save_stays_inside_a_directory_that_exists(manager, tmpdir):
    inside = tmpdir.mkdir("inside")
    for name in "../out", "a/../../out", str(tmpdir / "out"):
        pytest.raises(ValueError, manager.pickle_model, manager.copy_model("ship", name), str(inside))
    pytest.raises(KeyError, manager.pickle_model, "unknown", str(inside))
    missing = pytest.raises(IOError, manager.pickle_model, "ship", str(tmpdir / "missing"))
    assert str(tmpdir / "missing" / "ship.pxm") in str(missing.value) and ".tmp" not in str(missing.value)
    assert list(tmpdir.visit()) == [inside]
    inside.mkdir("ship.pxm")
    pytest.raises(IOError, manager.pickle_model, "ship", str(inside))
