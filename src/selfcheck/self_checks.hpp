#pragma once

// Routines that build the memory handlers with sample data and read it back. The engine never calls them.
// Each `size_in_kb` is in fact the root buffer's size in bytes.

#include "memory/record_view.hpp"

namespace plovix::selfcheck {

inline constexpr const char* module_name = "plovix_core.memory_handlers.tests";

struct TestStruct {
    float x;
    float y;
};
static_assert(sizeof(TestStruct) == 8);

class TestComponent : public ViewOf<TestStruct, RecordView> {
public:
    static constexpr const char* python_module = module_name;

    using ViewOf::ViewOf;
};

void test_buffer_allocations(const py::Object& unused, const py::Object& tmin, const py::Object& tmax);
py::List test_multi_buffer(const py::Object& unused, const py::Object& num_buffers, u32 size_in_kb);
void test_buffer(u32 size_in_kb);
void test_block_index(u32 size_in_kb, u32 block_size);
void test_block_read(const py::Ref<MemoryBlock>& mem_block, float block_index);
py::Ref<MemoryBlock> test_block(const py::Object& master_buffer, float block_index);
void test_pool(u32 size_in_kb, u32 size_of_pool);
void test_zone(u32 size_in_kb, u32 pool_block_size, const py::Object& general_count, const py::Object& test_count);
void test_zone_index(u32 size_in_kb, u32 pool_block_size, const py::Object& general_count,
                     const py::Object& test_count);
void test_indexed_memory_zone(u32 size_in_kb, u32 pool_block_size, i32 general_count, i32 test_count);

}  // namespace plovix::selfcheck
