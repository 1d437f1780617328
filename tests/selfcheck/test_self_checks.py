import sys

import pytest

from plovix_core.memory_handlers import tests as checks
from support import PY2, raises
from support.world import make_world


@pytest.mark.parametrize(
    "routine, least_size, arguments",
    [
        (checks.test_buffer, 8192, ()),
        (checks.test_block_index, 1024, (8,)),
        (checks.test_block_index, 1024, (5,)),
        (checks.test_pool, 80896 * 1024, (1,)),
        (checks.test_zone, 49152 * 1024, (1, 5120, 1024)),
        (checks.test_zone_index, 49152 * 1024, (1, 300, 200)),
        (checks.test_indexed_memory_zone, 16384 * 1024, (1, 0, 0)),
    ],
)
def test_each_routine_passes_in_exactly_the_memory_that_it_needs(routine, least_size, arguments):
    assert routine(least_size, *arguments) is None
    with pytest.raises(MemoryError):
        routine(least_size - 1, *arguments)


def test_the_buffer_routine_takes_its_size_by_position_only():
    with raises(
        TypeError, "test_buffer() got some positional-only arguments passed as keyword arguments: 'size_in_kb'"
    ):
        checks.test_buffer(size_in_kb=8192)
    assert checks.test_buffer.__doc__.startswith("test_buffer(size_in_kb, /)\n")


def test_a_block_without_records_is_never_refused():
    world = make_world(zones={"general": 1})
    # One-byte blocks, so three in four start where no record could.
    for value in range(8):
        block = checks.test_block(world.master_buffer, value)
        assert checks.test_block_read(block, -value) is None
    for size in (9, 10, 11, 13, 1024, 4096):
        assert checks.test_block_index(1024, size) is None


def test_views_that_would_overlap_are_refused():
    with pytest.raises(ValueError):
        checks.test_block_index(1024, 4)


def test_a_record_that_differs_fails_the_check(monkeypatch):
    monkeypatch.setattr(checks.TestComponent, "y", property(lambda view: -1, lambda view, value: None))
    with pytest.raises(AssertionError):
        checks.test_block_index(1024, 8)


def test_failing_sizes_are_printed(capsys):
    checks.test_buffer_allocations(None, 8190, 8194)
    assert capsys.readouterr().out == "(8190, MemoryError())\n(8191, MemoryError())\n"


def test_the_routines_call_each_other_through_the_module(monkeypatch, capsys):
    def replacement(size):
        if size == 1:
            raise MemoryError
        if size == 3:
            raise KeyboardInterrupt

    monkeypatch.setattr(checks, "test_buffer", replacement)
    with pytest.raises(KeyboardInterrupt):
        checks.test_buffer_allocations(None, 0, 5)
    assert capsys.readouterr().out == "(1, MemoryError())\n"


def test_the_indexed_zone_report_has_the_test_zone_first(capsys):
    checks.test_indexed_memory_zone(16384 * 1024, 1, 2, 2)

    def creation(index, label="in creation"):
        return ["({0}{1}, {0}{1}, '{2}')".format(index, "L" if PY2 else "", label)]

    words = ["0"] * 8
    expected = words + creation(0) + words + creation(1)
    expected += creation(224) + creation(0, "in creation 2") + creation(225) + creation(1, "in creation 2")
    assert capsys.readouterr().out.splitlines() == expected + "0 1 224 225 0 1".split()


def test_a_missing_standard_output_is_reported(monkeypatch):
    monkeypatch.setattr(sys, "stdout", None)
    with raises(RuntimeError, "lost sys.stdout"):
        checks.test_indexed_memory_zone(16384 * 1024, 1, 0, 1)
