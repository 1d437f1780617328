/*
 * Checks that aggregators give each added entity a row of record pointers, reuse rows that come
 * back and are left unchanged by a call that fails. The fixture's entities have an angle equal to
 * their x, so a walk over the rows shows both who is there and whether records of two entities got
 * mixed. Several failing calls are made twice, first for the exception type and then for the
 * operations in its traceback.
 */
#include "entities/aggregator.hpp"

#include "support/native.hpp"
#include "transforms/transform_systems.hpp"

namespace plovix {
namespace {

// GoogleTest builds a new fixture for each test, so a test may change `names` or fill `master`
// without touching the next.
class Aggregators : public testing::Test {
protected:
    /// An entity at x, which is also its angle if it has one.
    u32 create(float x, bool with_rotation = true) {
        const py::Dict arguments;
        arguments.set_item("position", py::tuple(x, 0));
        arguments.set_item("rotate", x);
        const py::List order = with_rotation ? py::list("position", "rotate") : py::list("position");
        return world.call("init_entity"_name, arguments, order).as<u32>();
    }

    template <class Rows>
    static std::vector<float> walk(const Rows& rows) {
        std::vector<float> seen;
        // The types follow the order of `names`, not the order in which create() lists the
        // components.
        rows->template for_each<RotateStruct2D, PositionStruct2D>([&](auto& rotation, auto& position) {
            EXPECT_EQ(rotation.r, position.x);
            seen.push_back(position.x);
        });
        return seen;
    }

    const py::Object world =
        py::import("support.world")
            .call("make_world"_name, py::class_of<PositionSystem2D>()(), py::class_of<RotateSystem2D>()());
    const py::List names = py::list("rotate", "position");
    const py::Ref<Buffer> master = master_of(8 * kib);
};

TEST_F(Aggregators, RowsLieZoneByZoneAndAreReused) {
    const auto rows = py::make<ZonedAggregator>(names, ReserveSpec{{"a", 2}, {"b", 1}}, world, *master);
    rows->expect_records<RotateStruct2D, PositionStruct2D>();
    const u32 first = create(1), second = create(2), third = create(3);
    // Zone a has rows 0 and 1 and zone b only row 2, so b is full after one entity while row 1 is
    // still free.
    EXPECT_EQ(rows->add_entity(first, "b"), 2u);
    EXPECT_EQ(rows->add_entity(second, "a"), 0u);
    EXPECT_RAISES(MemoryError, rows->add_entity(third, "b"));
    EXPECT_EQ(entries_of([&] { rows->add_entity(third, "b"); }),
              (std::vector<std::string>{"plovix_core.systems.pooledcomphost.ZonedAggregator.add_entity",
                                        "plovix_core.memory_handlers.regionslab.RegionSlab.add_data",
                                        "plovix_core.memory_handlers.regionslab.BlockZone.add_data"}));
    // Rows come by index, not by time of addition, and the empty row 1 is skipped.
    EXPECT_EQ(walk(rows), (std::vector<float>{2, 1}));

    rows->remove_entity(first);
    EXPECT_RAISES(KeyError, rows->remove_entity(first));
    EXPECT_EQ(entries_of([&] { rows->remove_entity(first); }),
              std::vector<std::string>{"plovix_core.systems.pooledcomphost.ZonedAggregator.remove_entity"});
    EXPECT_EQ(rows->row(2)[1], nullptr);
    EXPECT_EQ(rows->add_entity(third, "b"), 2u);
    EXPECT_EQ(walk(rows), (std::vector<float>{2, 3}));
}

TEST_F(Aggregators, AFailedAdditionLeavesNothing) {
    const auto rows = py::make<ComponentPointerAggregator>(names, 64u, world, *master);
    rows->expect_records<RotateStruct2D, PositionStruct2D>();
    // 64 rows of two 8-byte pointers fill 1024 bytes, and one block of 1 KiB is added: 2048 bytes,
    // or 128 rows.
    EXPECT_EQ(rows->get_size(), 2048u);
    const u32 whole = create(1);
    rows->add_entity(whole);
    EXPECT_RAISES(ValueError, rows->add_entity(whole));
    EXPECT_EQ(entries_of([&] { rows->add_entity(whole); }),
              std::vector<std::string>{"plovix_core.systems.pooledcomphost.ComponentPointerAggregator.add_entity"});
    EXPECT_EQ(entries_of([&] { rows->remove_entity(create(4)); }),
              std::vector<std::string>{"plovix_core.systems.pooledcomphost.ComponentPointerAggregator.remove_entity"});
    EXPECT_RAISES(NoComponentActiveError, rows->add_entity(create(2, false)));
    // The aggregator sees this change to the list, and now meets an angle where its second type is
    // a position.
    names.set_item(1, "rotate");
    EXPECT_RAISES(TypeError, rows->add_entity(create(3)));
    EXPECT_EQ(rows->memory_block().used_count(), 1u);
    EXPECT_EQ(walk(rows), std::vector<float>{1});

    EXPECT_RAISES(ValueError, rows->expect_records<RotateStruct2D>());
    // 2^28 rows of 16 bytes make 2^32 bytes, one more than a u32 can hold.
    EXPECT_RAISES(OverflowError, py::make<ComponentPointerAggregator>(names, 1u << 28, world, *master));
}

TEST_F(Aggregators, EveryRowStartsNullOnMemoryThatWasUsedBefore) {
    const auto used = py::make<MemoryBlock>(master->size_in_blocks(), 1u, 1u);
    // The whole master is dirtied and then given back, so the rows made next lie on 0xff bytes
    // unless they are cleared.
    std::fill_n(used->allocate_memory_with_buffer(*master), master->size_in_blocks(), std::byte{0xff});
    used->remove_from_buffer();

    // Two addresses a row, 64 rows asked for and 128 given; a zone of 3 rows is given 3.
    const auto unzoned = py::make<ComponentPointerAggregator>(names, 64u, world, *master);
    const auto zoned = py::make<ZonedAggregator>(names, ReserveSpec{{"a", 3}}, world, *master);
    for (u32 index = 0; index < 128; ++index) {
        EXPECT_EQ(unzoned->row(index)[0], nullptr);
        EXPECT_EQ(unzoned->row(index)[1], nullptr);
    }
    for (u32 index = 0; index < 3; ++index) {
        EXPECT_EQ(zoned->row(index)[1], nullptr);
    }
}

}  // namespace
}  // namespace plovix
