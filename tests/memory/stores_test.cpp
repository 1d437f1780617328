#include <numeric>

#include "memory/region_slab.hpp"
#include "memory/zone.hpp"
#include "support/native.hpp"

namespace plovix {
namespace {

using Runs = std::vector<FreeList::Run>;

Runs free_runs(const FreeList& list) { return {list.free_blocks().begin(), list.free_blocks().end()}; }

std::vector<u32> take(MemoryPool& pool, u32 count) {
    std::vector<u32> indices(count);
    std::ranges::generate(indices, [&] { return pool.get_free_slot(); });
    return indices;
}

TEST(FreeList, ReusesTheFirstRunThatFitsAndPutsItsRestLast) {
    FreeList list(30);
    list.add_data(20);
    list.remove_data(8, 1);
    list.remove_data(0, 5);
    list.remove_data(10, 3);
    EXPECT_EQ(list.add_data(3), 0u);
    EXPECT_EQ(free_runs(list), (Runs{{8, 1}, {10, 3}, {3, 2}}));
    EXPECT_EQ(list.add_data(4), 20u);
    EXPECT_EQ(list.add_data(3), 10u);
    EXPECT_EQ(list.add_data(1), 8u);
    EXPECT_EQ(free_runs(list), (Runs{{3, 2}}));
    EXPECT_EQ(list.data_in_free(), 2u);
}

TEST(FreeList, NeverMergesButStartsAfreshWhenAllIsBack) {
    FreeList list(6);
    list.add_data(6);
    list.remove_data(0, 2);
    list.remove_data(2, 2);
    EXPECT_EQ(list.get_largest_free_block(), 2u);
    EXPECT_FALSE(list.can_fit_data(3));
    EXPECT_RAISES(MemoryError, list.add_data(3));
    list.remove_data(4, 2);
    EXPECT_TRUE(list.check_empty());
    EXPECT_EQ(list.add_data(6), 0u);
}

TEST(FreeList, ZeroBlocksChangeNothing) {
    FreeList list(4);
    list.add_data(4);
    list.remove_data(1, 2);
    list.add_data(0);
    list.remove_data(0, 0);
    EXPECT_EQ(free_runs(list), (Runs{{1, 2}}));
    EXPECT_EQ(list.used_count(), 4u);
}

TEST(Buffer, StartsZeroedWhereTheHeapWasUsedBefore) {
    constexpr u32 size = 4 * kib;
    for (int round = 0; round < 2; ++round) {
        const auto area = carve(*master_of(size), size, 1);
        EXPECT_EQ(std::ranges::count(std::span(area->data(), size), std::byte{0}), size) << "round " << round;
        std::memset(area->data(), 0xAB, size);
    }
}

TEST(MemoryBlock, NestsAndGivesBackOnlyWhenAsked) {
    const auto master = master_of(4096);
    const auto outer = carve_lender(*master, 3, 1024);
    py::make<MemoryBlock>(1u, 64u, 1024u)->allocate_memory_with_buffer(*outer);
    const auto inner = py::make<MemoryBlock>(1u, 64u, 1024u);
    EXPECT_EQ(inner->allocate_memory_with_buffer(*outer), master->data() + 1024);
    EXPECT_EQ(inner->size(), 16u);
    EXPECT_EQ(&inner->root(), master.get());
    EXPECT_EQ(*inner->get_pointer(15), std::byte{0});

    inner->remove_from_buffer();
    inner->remove_from_buffer();
    EXPECT_EQ(free_runs(*outer), (Runs{{1, 1}}));
    EXPECT_RAISES(ValueError, inner->get_pointer(1));
}

TEST(MemoryBlock, RefusesAMasterThatCannotHoldIt) {
    const auto master = master_of(100);
    const auto empty = py::make<Buffer>(100u, 1u, 1u);
    EXPECT_RAISES(MemoryError, carve(*master, 101, 1));
    EXPECT_RAISES(OverflowError, carve(*master, 65536, 65536));
    EXPECT_RAISES(ValueError, carve(*empty, 1, 1));
    EXPECT_RAISES(ValueError, py::make<MemoryBlock>(10u, 1u, 8u)->allocate_memory_with_buffer(*master));
    const auto used_whole = carve(*master, 8, 1);
    EXPECT_RAISES(ValueError, carve(*used_whole, 1, 1));
    EXPECT_TRUE(used_whole->check_empty());
    used_whole->remove_from_buffer();
    EXPECT_TRUE(master->check_empty() && empty->check_empty());
}

TEST(MemoryPool, HasOneBlockMoreThanTheCountFills) {
    const auto master = master_of(8192);
    const auto pool = py::make<MemoryPool>(1u, *master, 24u, 100u);
    EXPECT_EQ(pool->count(), 126u);
    EXPECT_EQ(pool->get_size(), 3072u);
    EXPECT_EQ(pool->get_pointer(43), master->data() + 1024 + 24);
    EXPECT_RAISES(IndexError, pool->get_pointer(126));
    EXPECT_EQ(py::make<MemoryPool>(1u, *master, 8u, 128u)->count(), 256u);
    EXPECT_EQ(master->used_count(), 3072u + 2048u);
}

TEST(MemoryPool, ServesAListedBlockUntilItIsFull) {
    const auto pool = py::make<MemoryPool>(1u, *master_of(4096), 24u, 100u);
    take(*pool, 60);
    pool->free_slot(50);
    pool->free_slot(3);
    std::vector<u32> expected(25);
    std::iota(expected.begin(), expected.end(), 59);
    expected.front() = 50;
    expected.insert(expected.end(), {3, 84});
    EXPECT_EQ(take(*pool, 27), expected);

    take(*pool, 126 - 85);
    EXPECT_RAISES(MemoryError, pool->get_free_slot());
    pool->free_slot(7);
    EXPECT_EQ(pool->get_free_slot(), 7u);
}

TEST(MemoryPool, StartsAfreshOnlyWhenEverySlotIsBack) {
    const auto pool = py::make<MemoryPool>(1u, *master_of(4096), 512u, 3u);
    take(*pool, 3);
    pool->free_slot(2);
    pool->free_slot(1);
    EXPECT_RAISES(ValueError, pool->free_slot(1));
    EXPECT_RAISES(ValueError, pool->free_slot(3));
    EXPECT_RAISES(IndexError, pool->free_slot(4));
    EXPECT_EQ(pool->used(), 3u);
    pool->free_slot(0);
    EXPECT_EQ(take(*pool, 4), (std::vector<u32>{0, 1, 2, 3}));
}

TEST(MemoryZone, NumbersItsPoolsBackToBack) {
    const auto master = master_of(100 * kib);
    const auto zone = py::make<MemoryZone>(1u, *master, 16u, ReserveSpec{{"general", 5000}, {"test", 1000}});
    EXPECT_EQ(zone->get_pool_range(1), (MemoryZone::Range{5056, 6079}));
    EXPECT_EQ(zone->get_pool_block_slot_indices(3000), (MemoryZone::Location{0, 46, 56}));
    EXPECT_EQ(zone->get_pool_block_slot_indices(5056), (MemoryZone::Location{1, 0, 0}));
    EXPECT_EQ(zone->get_index_from_slot_block_pool_index(44, 1, 1), 5164u);
    EXPECT_EQ(zone->get_pointer(5057), master->data() + 79 * kib + 16);
    EXPECT_EQ(zone->get_size(), 95 * kib);

    EXPECT_EQ(zone->get_free_slot("test"), 5056u);
    EXPECT_EQ(zone->get_pool_end_from_pool_index(1), 5057u);
    EXPECT_RAISES(ValueError, zone->get_free_slot("other"));
    EXPECT_RAISES(ValueError, zone->free_slot(0));
    EXPECT_RAISES(IndexError, zone->free_slot(6080));
    zone->free_slot(5056);
    EXPECT_EQ(zone->get_free_slot("test"), 5056u);
}

TEST(RegionSlab, KeepsEachRegionToItsOwnSlots) {
    const auto master = master_of(2000);
    const auto slab = py::make<RegionSlab>(16u, ReserveSpec{{"general", 100}, {"test", 20}});
    EXPECT_RAISES(ValueError, slab->get_pointer(1));
    slab->allocate_memory_with_buffer(*master);
    EXPECT_EQ(slab->get_pointer(100), master->data() + 1600);

    EXPECT_EQ(slab->add_data(20, "test"), 100u);
    EXPECT_RAISES(MemoryError, slab->add_data(1, "test"));
    EXPECT_RAISES(KeyError, slab->add_data(1, "other"));
    EXPECT_RAISES(IndexError, slab->get_zone_from_index(120));
    slab->remove_data(105, 1);
    EXPECT_EQ(free_runs(slab->get_zone_from_index(119)), (Runs{{5, 1}}));
    EXPECT_EQ(slab->add_data(1, "test"), 105u);

    slab->remove_data(100, 20);
    EXPECT_TRUE(slab->check_empty());
    slab->remove_from_buffer();
    EXPECT_TRUE(master->check_empty());
}

}  // namespace
}  // namespace plovix
