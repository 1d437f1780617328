/*
 * Checks the stores from the bottom up: free lists, buffers and the blocks carved from them, then
 * the pools, zones and slabs that hand out slots of such memory. Most tests take and return slots
 * in a chosen order and compare the exact indices that come next, so they fix the order of reuse
 * as well as the sizes. The last test makes each kind of failure happen and compares the chain of
 * native operations in its traceback.
 */
#include <functional>
#include <numeric>
#include <tuple>

#include "memory/indexing.hpp"
#include "memory/record_view.hpp"
#include "memory/region_slab.hpp"
#include "support/native.hpp"

namespace plovix {
namespace {

using Runs = std::vector<FreeList::Run>;

// The runs are copied in the order in which the list holds them, which is the order in which it
// searches them.
Runs free_runs(const FreeList& list) { return {list.free_blocks().begin(), list.free_blocks().end()}; }

// The result keeps the order in which the pool gave the slots, so a test can compare it as a
// sequence.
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
    // The run {8, 1} is too short, so {0, 5} serves the request and its rest, {3, 2}, goes to the
    // end.
    EXPECT_EQ(list.add_data(3), 0u);
    EXPECT_EQ(free_runs(list), (Runs{{8, 1}, {10, 3}, {3, 2}}));
    // No free run holds 4, so the blocks come from the untouched part that begins at 20.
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
    // Blocks 0 to 3 are free and adjacent, but they stay two runs of 2, so a request for 3 fails.
    EXPECT_EQ(list.get_largest_free_block(), 2u);
    EXPECT_FALSE(list.can_fit_data(3));
    EXPECT_RAISES(MemoryError, list.add_data(3));
    list.remove_data(4, 2);
    EXPECT_TRUE(list.check_empty());
    // With all six blocks back the runs are forgotten, and one request can span the whole list
    // again.
    EXPECT_EQ(list.add_data(6), 0u);
}

TEST(FreeList, ZeroBlocksChangeNothing) {
    FreeList list(4);
    list.add_data(4);
    list.remove_data(1, 2);
    list.add_data(0);
    list.remove_data(0, 0);
    EXPECT_EQ(free_runs(list), (Runs{{1, 2}}));
    // The count includes blocks that lie in free runs: 4 were handed out and 2 of them are free.
    EXPECT_EQ(list.used_count(), 4u);
}

TEST(Buffer, StartsZeroedWhereTheHeapWasUsedBefore) {
    constexpr u32 size = 4 * kib;
    for (int round = 0; round < 2; ++round) {
        const auto area = carve(*master_of(size), size, 1);
        EXPECT_EQ(std::ranges::count(std::span(area->data(), size), std::byte{0}), size) << "round " << round;
        // The bytes are left dirty so that the second round, which may get the same heap memory,
        // can tell whether the buffer clears it.
        std::memset(area->data(), 0xAB, size);
    }
}

TEST(MemoryBlock, NestsAndGivesBackOnlyWhenAsked) {
    const auto master = master_of(4096);
    const auto outer = carve_lender(*master, 3, 1024);
    // This block is dropped without remove_from_buffer, so block 0 of `outer` stays taken and
    // `inner` starts at 1024.
    py::make<MemoryBlock>(1u, 64u, 1024u)->allocate_memory_with_buffer(*outer);
    const auto inner = py::make<MemoryBlock>(1u, 64u, 1024u);
    EXPECT_EQ(inner->allocate_memory_with_buffer(*outer), master->data() + 1024);
    // One block of 1024 bytes holds 16 records of 64.
    EXPECT_EQ(inner->size(), 16u);
    EXPECT_EQ(&inner->root(), master.get());
    EXPECT_EQ(*inner->get_pointer(15), std::byte{0});

    inner->remove_from_buffer();
    // The second call changes nothing; block 1 would otherwise be listed as free twice.
    inner->remove_from_buffer();
    EXPECT_EQ(free_runs(*outer), (Runs{{1, 1}}));
    EXPECT_RAISES(ValueError, inner->get_pointer(1));
}

TEST(MemoryBlock, RefusesAMasterThatCannotHoldIt) {
    const auto master = master_of(100);
    // This buffer never gets its memory, so carving from it is a ValueError and not a lack of
    // room.
    const auto empty = py::make<Buffer>(100u, 1u, 1u);
    EXPECT_RAISES(MemoryError, carve(*master, 101, 1));
    // 65536 times 65536 is 2^32, which would wrap to 0 in a u32 and seem to fit.
    EXPECT_RAISES(OverflowError, carve(*master, 65536, 65536));
    EXPECT_RAISES(ValueError, carve(*empty, 1, 1));
    // The block is made for a lender that counts in 8 bytes, but this master counts in single
    // bytes.
    EXPECT_RAISES(ValueError, py::make<MemoryBlock>(10u, 1u, 8u)->allocate_memory_with_buffer(*master));
    const auto used_whole = carve(*master, 8, 1);
    EXPECT_RAISES(ValueError, carve(*used_whole, 1, 1));
    EXPECT_TRUE(used_whole->check_empty());
    used_whole->remove_from_buffer();
    // Once the one good block is returned the master is empty, so the refused ones took nothing
    // from it.
    EXPECT_TRUE(master->check_empty() && empty->check_empty());
}

TEST(MemoryPool, HasOneBlockMoreThanTheCountFills) {
    const auto master = master_of(8192);
    const auto pool = py::make<MemoryPool>(1u, *master, 24u, 100u);
    // A block of 1024 bytes holds 42 records of 24. The count of 100 fills two blocks, and one
    // more makes three: 126 slots.
    EXPECT_EQ(pool->count(), 126u);
    EXPECT_EQ(pool->get_size(), 3072u);
    // Slot 43 is the second of block 1. The 16 bytes left over at the end of block 0 are skipped,
    // as no record crosses a block.
    EXPECT_EQ(pool->get_pointer(43), master->data() + 1024 + 24);
    EXPECT_RAISES(IndexError, pool->get_pointer(126));
    // The extra block comes even when the count fills its blocks exactly: 128 records of 8 bytes
    // fill one, and two are taken.
    EXPECT_EQ(py::make<MemoryPool>(1u, *master, 8u, 128u)->count(), 256u);
    EXPECT_EQ(master->used_count(), 3072u + 2048u);
}

TEST(MemoryPool, ServesAListedBlockUntilItIsFull) {
    const auto pool = py::make<MemoryPool>(1u, *master_of(4096), 24u, 100u);
    take(*pool, 60);
    pool->free_slot(50);
    pool->free_slot(3);
    // Block 1 was listed first, by slot 50, and serves 50 and then 60 to 83 until it is full. Only
    // then comes slot 3 of block 0, and after it slot 84, the first of block 2.
    std::vector<u32> expected(25);
    std::iota(expected.begin(), expected.end(), 59);
    expected.front() = 50;
    expected.insert(expected.end(), {3, 84});
    EXPECT_EQ(take(*pool, 27), expected);

    // Slots 0 to 84 are in use by now, so this takes the remaining 41.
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
    // Slot 1 is already free and slot 3 was never given out; slot 4 lies past the two blocks of
    // two slots each.
    EXPECT_RAISES(ValueError, pool->free_slot(1));
    EXPECT_RAISES(ValueError, pool->free_slot(3));
    EXPECT_RAISES(IndexError, pool->free_slot(4));
    EXPECT_EQ(pool->used(), 3u);
    pool->free_slot(0);
    // Slots were freed in the order 2, 1, 0, yet they come in rising order, because the last
    // return reset the pool.
    EXPECT_EQ(take(*pool, 4), (std::vector<u32>{0, 1, 2, 3}));
}

TEST(MemoryZone, NumbersItsPoolsBackToBack) {
    const auto master = master_of(100 * kib);
    const auto zone = py::make<MemoryZone>(1u, *master, 16u, ReserveSpec{{"general", 5000}, {"test", 1000}});
    // At 64 records a block, 5000 need 78 whole blocks and one more: 79 blocks, or slots 0 to
    // 5055. The second pool has 16 blocks, or 1024 slots.
    EXPECT_EQ(zone->get_pool_range(1), (MemoryZone::Range{5056, 6079}));
    // 3000 is 46 blocks of 64 and 56 over, all in pool 0.
    EXPECT_EQ(zone->get_pool_block_slot_indices(3000), (MemoryZone::Location{0, 46, 56}));
    EXPECT_EQ(zone->get_pool_block_slot_indices(5056), (MemoryZone::Location{1, 0, 0}));
    // The arguments are slot, block and pool, the reverse of a Location: 5056 + 64 + 44.
    EXPECT_EQ(zone->get_index_from_slot_block_pool_index(44, 1, 1), 5164u);
    EXPECT_EQ(zone->get_pointer(5057), master->data() + 79 * kib + 16);
    EXPECT_EQ(zone->get_size(), 95 * kib);

    EXPECT_EQ(zone->get_free_slot("test"), 5056u);
    // The end is one past the highest slot given out, not the end of the pool's range.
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
    // The region is full with its 20 slots, and the 100 free ones of "general" are not lent to it.
    EXPECT_RAISES(MemoryError, slab->add_data(1, "test"));
    EXPECT_RAISES(KeyError, slab->add_data(1, "other"));
    EXPECT_RAISES(IndexError, slab->get_zone_from_index(120));
    slab->remove_data(105, 1);
    // The slab counts from its own start and a region from the region's, so slot 105 is 5 here.
    EXPECT_EQ(free_runs(slab->get_zone_from_index(119)), (Runs{{5, 1}}));
    EXPECT_EQ(slab->add_data(1, "test"), 105u);

    slab->remove_data(100, 20);
    EXPECT_TRUE(slab->check_empty());
    slab->remove_from_buffer();
    EXPECT_TRUE(master->check_empty());
}

// Callers in other modules are told by the traceback which store failed, and in which operation.
TEST(Stores, AFailedOperationNamesItselfAndWhatFailedUnderIt) {
    const std::string memory = "plovix_core.memory_handlers.";
    const std::string add_data = memory + "bytestore.Buffer.add_data";
    const std::string carve_block = memory + "block.MemoryBlock.allocate_memory_with_buffer";
    const std::string pool_slot = memory + "pool.MemoryPool.get_free_slot";
    const std::string pool_block = memory + "pool.MemoryPool.get_memory_block_from_index";
    const std::string zone_ = memory + "zone.MemoryZone.";
    const std::string slab_ = memory + "regionslab.RegionSlab.";

    const auto master = master_of(8 * kib);
    const auto full = master_of(16);
    full->add_data(16);
    const auto pool = py::make<MemoryPool>(1u, *master, 512u, 1u);
    // A count of 1 still gives two slots of 512 bytes, so both must go before the pool is full;
    // the zone below needs two calls for the same reason.
    take(*pool, pool->count());
    const auto zone = py::make<MemoryZone>(1u, *master, 512u, ReserveSpec{{"a", 1}});
    zone->get_free_slot("a");
    zone->get_free_slot("a");
    const auto indexed =
        py::make<IndexedMemoryZone>(*master, 1u, 16u, ReserveSpec{{"a", 1}}, py::class_of<MemComponent>());
    const auto slab = py::make<RegionSlab>(16u, ReserveSpec{{"a", 1}});
    slab->allocate_memory_with_buffer(*master);
    slab->add_data(1, "a");

    using Entries = std::vector<std::string>;
    // The bodies refer to the stores above, which must stay full until the loop has run them.
    // Entries are listed outermost first.
    const std::vector<std::tuple<const char*, std::function<void()>, Entries>> cases = {
        {"full buffer", [&] { full->add_data(1); }, {add_data}},
        {"block in a full buffer",
         [&] { py::make<MemoryBlock>(1u, 1u, 1u)->allocate_memory_with_buffer(*full); },
         {carve_block, add_data}},
        {"full pool", [&] { pool->get_free_slot(); }, {pool_slot}},
        {"slot past a pool",
         [&] { pool->get_pointer(pool->count()); },
         {memory + "pool.MemoryPool.get_pointer", pool_block}},
        {"full zone", [&] { zone->get_free_slot("a"); }, {zone_ + "get_free_slot", pool_slot}},
        {"unknown zone", [&] { zone->get_free_slot("b"); }, {zone_ + "get_free_slot"}},
        {"slot past a zone", [&] { zone->free_slot(zone->count()); }, {zone_ + "free_slot"}},
        {"no such pool", [&] { zone->get_pool_from_pool_index(1); }, {zone_ + "get_pool_from_pool_index"}},
        {"no such range", [&] { zone->get_pool_range(1); }, {zone_ + "get_pool_range"}},
        {"record past a zone", [&] { zone->get_pointer(zone->count()); }, {zone_ + "get_pointer"}},
        {"block past a zone",
         [&] { zone->get_memory_block_from_index(zone->count()); },
         {zone_ + "get_memory_block_from_index"}},
        {"place past a zone",
         [&] { zone->get_pool_block_slot_indices(zone->count()); },
         {zone_ + "get_pool_block_slot_indices"}},
        {"record past an indexed zone",
         [&] { indexed->get_pointer(indexed->memory_zone().count()); },
         {memory + "indexing.IndexedMemoryZone.get_pointer", zone_ + "get_pointer"}},
        {"slab in a full buffer",
         [&] {
             // The slab gets its memory through a MemoryBlock, so a full buffer leaves three
             // entries.
             py::make<RegionSlab>(1u, ReserveSpec{{"a", 1}})->allocate_memory_with_buffer(*full);
         },
         {slab_ + "allocate_memory_with_buffer", carve_block, add_data}},
        {"full region",
         [&] { slab->add_data(1, "a"); },
         {slab_ + "add_data", memory + "regionslab.BlockZone.add_data"}},
        {"unknown region", [&] { slab->add_data(1, "b"); }, {slab_ + "add_data"}},
        {"slot past a slab", [&] { slab->get_zone_from_index(1); }, {slab_ + "get_zone_from_index"}},
    };
    for (const auto& [name, body, entries] : cases) {
        EXPECT_EQ(entries_of(body), entries) << name;
    }
}

}  // namespace
}  // namespace plovix
