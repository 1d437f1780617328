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
from plovix_core.systems.placement_units import PositionComponent2D
from plovix_core.systems.pooledcomphost import MemComponent
from plovix_core.systems.renderers import RenderComponent
from plovix_core.systems.tint_units import ColorComponent
from plovix_core.systems.turn_units import RotateComponent2D
from plovix_particles.emitter import EmitterComponent
from plovix_particles.particle import ParticleComponent
from support import master_buffer, other_string, raises, reachable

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


def blocks_of(thing):
    return [found for found in reachable(thing) if isinstance(found, MemoryBlock)]


def accepted(view_class, blocks):
    """The views of the first slot of each block that will have them."""
    views = []
    for block in blocks:
        try:
            views.append((block, view_class(block, 0, 0)))
        except (TypeError, ValueError, IndexError):
            pass
    return views


def test_a_view_is_made_only_over_the_records_of_its_own_kind(stage):
    """Whatever block a game finds, frames and rows and models included, no view reads it as records of another kind."""
    stage = stage()
    stage.remove(*[stage.add("red", x) for x in (10, 30, 50)][:2])
    stage.picture()
    systems = stage.world.host_registry
    stores = {
        RenderComponent: systems["renderer"].components,
        PositionComponent2D: systems["position"].components,
        RotateComponent2D: systems["rotate"].components,
        ColorComponent: systems["color"].components,
        type(stage.world.entities[0]): stage.world.entities,
    }
    blocks = blocks_of(stage.world)
    for view_class in [ParticleComponent, EmitterComponent, Sample]:
        assert accepted(view_class, blocks) == []
    for view_class, store in stores.items():
        made = accepted(view_class, blocks)
        assert made and all(block in blocks_of(store) for block, _ in made)

    banks = [found for found in reachable(stage.world) if type(found).__name__ == "GpuBank"]
    frames = [found for bank in banks for found in gc.get_referents(bank) if isinstance(found, MemoryBlock)]
    assert frames
    for frame in frames:
        with pytest.raises(ValueError):
            MemoryPool(1, frame, 8, 1)


def test_a_block_that_its_owner_uses_whole_lends_no_run():
    store = IndexedMemoryZone(master_buffer(80), 64, 8, {"a": 10}, Sample)
    for block in blocks_of(store):
        with pytest.raises((ValueError, MemoryError)):
            MemoryPool(1, block, 8, 1)


@pytest.mark.parametrize("first, then", [(MemComponent, Sample), (Sample, RenderComponent), (Sample, Sample)])
def test_fresh_slots_take_the_kind_of_their_first_views_for_good(first, then):
    blocks = blocks_of(IndexedMemoryZone(master_buffer(8), 1, 48, {"a": 30}, first))
    # Two blocks of slots, and the pool's own block, which holds no records.
    assert len(accepted(then, blocks)) == (2 if first is then else 0)
