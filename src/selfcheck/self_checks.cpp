/*
 * Exercises buffers, blocks, pools and zones by writing known values into their records and
 * reading them back. A helper makes the root buffer, the routine carves its handler from it, and
 * the overloads of `fill` and `check_filled` reach a record either through its raw pointer or
 * through its Python view. A mismatch ends in an AssertionError, except in the indexed zone
 * routine, which prints what it finds and compares nothing.
 */
#include "selfcheck/self_checks.hpp"

#include "memory/memrange.hpp"
#include "python/python.hpp"

namespace plovix::selfcheck {
namespace {

// The routines call each other through the module, so that a developer can put another in the place of one.
constinit const py::Global check_buffer{module_name, "test_buffer"};
constinit const py::Global make_block{module_name, "test_block"};
constinit const py::Global read_block{module_name, "test_block_read"};

/// Python's `assert`, which the interpreter's -O switches off.
void check(bool holds) {
    // `__debug__` is looked up only after a check has failed, so checks that hold cost no lookup.
    if (!holds && py::builtin("__debug__"_name).truthy()) {
        py::raise(py::AssertionError);
    }
}

void fill(std::byte* record, float value) { *reinterpret_cast<TestStruct*>(record) = {value, value}; }

void check_filled(const std::byte* record, float value) {
    TestStruct sample;
    std::memcpy(&sample, record, sizeof sample);
    // Exact comparison of floats is right here, since the value was stored unchanged and not
    // computed.
    check(sample.x == value && sample.y == value);
}

// Goes through the view's Python attributes, so this overload exercises the setters as well as the
// memory behind them.
void fill(const py::Object& view, float value) {
    view.set_attr("x"_name, value);
    view.set_attr("y"_name, value);
}

void check_filled(const py::Object& view, float value) {
    check(view.attr("x"_name).equals(value) && view.attr("y"_name).equals(value));
}

// The buffer gets its memory here, because the callers carve from it at once.
py::Ref<Buffer> make_root(u32 size, u32 type_size = kib) {
    auto root = py::make<Buffer>(size, type_size, 1u);
    root->allocate_memory();
    return root;
}

py::Ref<MemoryZone> make_zone(u32 size_in_kb, u32 pool_block_size) {
    // Both zone names must be in this spec, since `check_slots` asks for slots of "general" and
    // "test" by name.
    return py::make<MemoryZone>(pool_block_size, *make_root(size_in_kb), u32{sizeof(TestStruct)},
                                ReserveSpec{{"test", 1000}, {"general", 5000}});
}

/// Takes slots from both zones and checks that each record, as `reach` gives it, keeps its own index.
template <class Reach>
void check_slots(MemoryZone& zone, const py::Object& general_count, const py::Object& test_count, Reach reach) {
    std::vector<u32> indices;
    const auto take = [&](const py::Name& name, const py::Object& count) {
        // As with Python's own range, a count of zero or less takes no slots.
        for ([[maybe_unused]] const py::Object& repetition : py::range(0, count)) {
            const u32 index = indices.emplace_back(zone.get_free_slot(name));
            // What `reach` returns selects the overload: a raw pointer is written directly, a
            // Python object through its attributes. The index is the value, which a float holds
            // exactly up to 2^24.
            fill(reach(index), static_cast<float>(index));
        }
    };
    take("general", general_count);
    take("test", test_count);
    // Reading starts only when both zones have been filled, so that a later write that ran into an
    // earlier record of another index shows up as a changed value.
    for (const u32 index : indices) {
        check_filled(reach(index), static_cast<float>(index));
    }
}

void print_creation(const IndexedMemoryZone& memory_index, u32 index, const char* label) {
    py::print(py::tuple(memory_index.view(index).as<TestComponent>()->id(), index, label));
}

void print_ids(const py::Object& views) {
    for (const py::Object& view : views) {
        py::print(view.as<TestComponent>()->id());
    }
}

}  // namespace

void test_buffer_allocations(const py::Object&, const py::Object& tmin, const py::Object& tmax) {
    // `tmax` itself is not tried, as in Python's range.
    for (const py::Object& size : py::range(tmin, tmax)) {
        try {
            check_buffer(size);
        } catch (const py::Error& error) {
            // Ordinary errors are printed beside the size that raised them and the loop goes on.
            // Those outside Exception, such as KeyboardInterrupt, end the run.
            if (!error.matches(py::Exception)) {
                throw;
            }
            py::print(py::tuple(size, error.instance()));
        }
    }
}

py::List test_multi_buffer(const py::Object&, const py::Object& num_buffers, u32 size_in_kb) {
    const py::List buffers;
    for ([[maybe_unused]] const py::Object& repetition : py::range(0, num_buffers)) {
        // The list holds a reference to each buffer, so the earlier ones still exist while the
        // later ones are allocated.
        buffers.append(make_root(size_in_kb, 1));
    }
    return buffers;
}

void test_buffer(u32 size_in_kb) {
    // Both bounds are inclusive: blocks 2, 3, 4 and 5 are replaced, which leaves two untouched on
    // either side.
    constexpr int count = 8, first_replaced = 2, last_replaced = 5;
    const auto master_buffer = make_root(size_in_kb);
    py::Object blocks[count];
    for (int i = 0; i < count; ++i) {
        blocks[i] = make_block(master_buffer, i);
    }
    // A loop of its own, so that all eight blocks have been written before the first is read.
    for (int i = 0; i < count; ++i) {
        read_block(blocks[i], i);
    }
    // All four are given back before any is carved again, so the buffer has several freed blocks
    // to choose from at once.
    for (int i = first_replaced; i <= last_replaced; ++i) {
        blocks[i].as<MemoryBlock>()->remove_from_buffer();
    }
    for (int i = first_replaced; i <= last_replaced; ++i) {
        // The new value differs from all earlier ones: block 2 held 2 and now gets 10, so data
        // left over from the first round would fail the check below.
        blocks[i] = make_block(master_buffer, i + count);
    }
    for (int i = first_replaced; i <= last_replaced; ++i) {
        read_block(blocks[i], i + count);
    }
}

void test_block_index(u32 size_in_kb, u32 block_size) {
    const auto master_buffer = make_root(size_in_kb);
    const auto block = py::make<MemoryBlock>(1u, block_size, u32{sizeof(TestStruct)});
    block->allocate_memory_with_buffer(*master_buffer);
    block->hold_records(RecordKind::of<TestStruct>());
    const py::List views = py::make<BlockIndex>(*block, 0u, py::class_of<TestComponent>())->blocks();
    const u32 count = block->size();
    for (u32 i = 0; i < count; ++i) {
        // Values fall as the index rises, and the loop below reads from the far end. With four
        // records, 4, 3, 2, 1 are written, then item 3 must hold 1 and item 0 must hold 4.
        fill(views.item(i), static_cast<float>(count - i));
    }
    for (u32 i = 1; i <= count; ++i) {
        check_filled(views.item(count - i), static_cast<float>(i));
    }
}

void test_block_read(const py::Ref<MemoryBlock>& mem_block, float block_index) {
    // None arrives as an empty reference. It is reported with the error that Python gives for
    // reading an attribute of None.
    if (!mem_block) {
        py::raise(py::AttributeError, "'NoneType' object has no attribute 'size'");
    }
    for (u32 i = 0; i < mem_block->size(); ++i) {
        // A block of records of another size must be refused before its memory is read as
        // `TestStruct`. As this stands inside the loop, a block without records passes whatever
        // its record size.
        RecordKind::of<TestStruct>().require_stride(mem_block->type_size());
        check_filled(mem_block->get_pointer(i), block_index);
    }
}

py::Ref<MemoryBlock> test_block(const py::Object& master_buffer, float block_index) {
    auto block = py::make<MemoryBlock>(1u, 16u, u32{sizeof(TestStruct)});
    // The block must have its place in the master buffer before the loop below writes through its
    // pointers.
    block->allocate_memory_with_buffer(*master_buffer.as<Buffer>());
    block->hold_records(RecordKind::of<TestStruct>());
    // The bound is the size that the block itself reports after allocation, and `test_block_read`
    // walks the same range.
    for (u32 i = 0; i < block->size(); ++i) {
        fill(block->get_pointer(i), block_index);
    }
    return block;
}

void test_pool(u32 size_in_kb, u32 size_of_pool) {
    constexpr u32 taken = 600, retaken = 350;
    const auto pool = py::make<MemoryPool>(size_of_pool, *make_root(size_in_kb), u32{sizeof(TestStruct)}, 10000u);
    // Each slot taken is marked with its own index, so the final check needs no separate table of
    // expected values.
    const auto take = [&] {
        const u32 index = pool->get_free_slot();
        fill(pool->get_pointer(index), static_cast<float>(index));
        return index;
    };
    std::vector<u32> indices(taken);
    std::ranges::generate(indices, take);
    // Frees by slot number and not through `indices`, which relies on 0 to 349 being among the 600
    // numbers that a new pool hands out.
    for (u32 index = 0; index < retaken; ++index) {
        pool->free_slot(index);
    }
    // The returned indices are dropped. A slot that is handed out again receives the same value as
    // before, its own index, so the list from the first round still describes what to expect.
    for (u32 i = 0; i < retaken; ++i) {
        take();
    }
    for (const u32 index : indices) {
        check_filled(pool->get_pointer(index), static_cast<float>(index));
    }
}

void test_zone(u32 size_in_kb, u32 pool_block_size, const py::Object& general_count, const py::Object& test_count) {
    const auto zone = make_zone(size_in_kb, pool_block_size);
    // Raw pointers here, so the zone's memory is tested without any view in between.
    check_slots(*zone, general_count, test_count, [&](u32 index) { return zone->get_pointer(index); });
}

void test_zone_index(u32 size_in_kb, u32 pool_block_size, const py::Object& general_count,
                     const py::Object& test_count) {
    const auto zone = make_zone(size_in_kb, pool_block_size);
    const auto zone_index = py::make<ZoneIndex>(*zone, py::class_of<TestComponent>());
    // Slots are still taken from the zone itself; only the access to them goes through the index,
    // by its Python method name.
    check_slots(*zone, general_count, test_count,
                [&](u32 index) { return zone_index->call_method("get_component_from_index"_name, index); });
}

void test_indexed_memory_zone(u32 size_in_kb, u32 pool_block_size, i32 general_count, i32 test_count) {
    using Words = std::array<i32, 8>;
    const auto master_buffer = make_root(size_in_kb);
    const auto make_store = [&](u32 record_size, const ReserveSpec& spec) {
        return py::make<IndexedMemoryZone>(*master_buffer, pool_block_size, record_size, spec,
                                           py::class_of<TestComponent>());
    };
    // The two stores share one root buffer but differ in record size: eight 32-bit words make 32
    // bytes, against 8 for `TestStruct`.
    const auto first = make_store(sizeof(Words), {{"test", 200}, {"general", 200}});
    const auto second = make_store(sizeof(TestStruct), {{"general", 200}});

    for (i32 i = 0; i < test_count; ++i) {
        const u32 index = first->memory_zone().get_free_slot("test");
        // Nothing in this routine has written to the slot, so the eight words printed are what the
        // store left in it.
        for (const i32 word : *reinterpret_cast<const Words*>(first->get_pointer(index))) {
            py::print(word);
        }
        print_creation(*first, index, "in creation");
    }
    // Slots are taken from the two stores in turn, so that their use of the shared buffer is
    // interleaved.
    for (i32 i = 0; i < general_count; ++i) {
        const u32 first_index = first->memory_zone().get_free_slot("general");
        const u32 second_index = second->memory_zone().get_free_slot("general");
        print_creation(*first, first_index, "in creation");
        print_creation(*second, second_index, "in creation 2");
    }
    // First a walk that names no zone, then one that asks for "test" alone, so the two printed
    // lists can be compared.
    print_ids(py::class_of<memrange>()(first));
    print_ids(py::class_of<memrange>()(first, "zone"_kw = "test"));
}

}  // namespace plovix::selfcheck
