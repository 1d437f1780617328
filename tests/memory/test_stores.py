import gc
from collections import OrderedDict

import pytest

from plovix_core.memory_handlers import tests as self_checks
from plovix_core.memory_handlers.block import MemoryBlock
from plovix_core.memory_handlers.bytestore import Buffer
from plovix_core.memory_handlers.indexing import IndexedMemoryZone, ZoneIndex
from plovix_core.memory_handlers.pool import MemoryPool
from plovix_core.memory_handlers.regionslab import RegionSlab
from plovix_core.memory_handlers.zone import MemoryZone
from support import master_buffer, other_string, raises

Sample = self_checks.TestComponent


@pytest.mark.parametrize(
    "build, kind",
    [
        (lambda master: Buffer(1, 0, 1), ZeroDivisionError),
        (lambda master: Buffer(65536, 1, 65536), OverflowError),
        (lambda master: MemoryPool(1, master, 2048, 1), ZeroDivisionError),
        (lambda master: MemoryPool(2**22, master, 8, 1), OverflowError),
        (lambda master: MemoryPool(1, master, 1024, 2**22), OverflowError),
        (lambda master: MemoryPool(1, master, 8, 10**6), MemoryError),
        (lambda master: MemoryPool(1, None, 8, 1), TypeError),
        (lambda master: MemoryPool(1, Buffer(10**6, 1, 1), 8, 1), ValueError),
        (lambda master: MemoryZone(1, master, 8, None), TypeError),
        (lambda master: MemoryZone(1, master, 8, OrderedDict(a=1)), TypeError),
        (lambda master: MemoryZone(1, master, 8, {other_string("a"): 1}), TypeError),
        (lambda master: RegionSlab(2**16, {"a": 2**16}), OverflowError),
        (lambda master: RegionSlab(0, {"a": 2**31, "b": 2**31}), OverflowError),
        (lambda master: IndexedMemoryZone(master, 1, 4, {"a": 1}, Sample), ValueError),
        (lambda master: IndexedMemoryZone(master, 1, 10, {"a": 1}, Sample), ValueError),
        (lambda master: Sample(MemoryBlock(64, 8, 1), 1, 0), ValueError),
        (lambda master: Sample(self_checks.test_block(master, 0), 0, 0), IndexError),
        (lambda master: Sample(None, 0, 0), TypeError),
    ],
)
def test_refused_constructions(build, kind):
    with pytest.raises(kind):
        build(master_buffer(64))


def test_a_wrong_class_is_named_in_full():
    expected = "plovix_core.memory_handlers.block.MemoryBlock, got plovix_core.memory_handlers.bytestore.Buffer"
    with raises(TypeError, "Argument 'memory_block' has incorrect type (expected %s)" % expected):
        Sample(Buffer(8, 8, 1), 0, 0)


def test_each_slot_has_one_view_made_with_its_block_offset():
    class Recorded(Sample):
        def __new__(cls, block, slot, offset):
            view = Sample.__new__(cls, block, slot, offset)
            view.index = slot + offset
            return view

    store = IndexedMemoryZone(master_buffer(8), 1, 16, {"a": 100, "b": 100}, Recorded)
    assert [view.index for view in store] == list(range(256))
    assert store[3] is store[3] is store[3:6][0]
    assert [view.index for view in store[4:0:-2]] == [4, 2]
    assert store[5:2] == []
    for key, kind in [(-1, OverflowError), (256, IndexError), (slice(5), TypeError), (slice(0, 10**12), IndexError)]:
        with pytest.raises(kind):
            store[key]


def test_the_index_classes_mirror_the_zone():
    index = ZoneIndex(MemoryZone(1, master_buffer(8), 16, {"a": 100}), Sample)
    assert index.pool_indices[0].block_indices[1].blocks[2] is index.get_component_from_index(66)


def test_views_are_distinct_and_outlive_their_store():
    store = IndexedMemoryZone(master_buffer(1024), 4, 8, {"a": 100000}, Sample)
    views = store[0:100000]
    del store
    gc.collect()
    for number, view in enumerate(views):
        view.x += number
        view.y = 0.5
    assert all(view.x == number for number, view in enumerate(views))
