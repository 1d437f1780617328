#pragma once

#include <deque>

#include "memory/block.hpp"
#include "python/error.hpp"

namespace plovix {

/// Slots of one size in equal blocks, all carved at construction. A slot's index runs across the blocks.
/// Blocks serve in the order in which a slot of theirs was freed, each until it is full.
class MemoryPool : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.memory_handlers.pool";

    /// How a pool is cut. It always has one block more than `desired_count` slots fill.
    struct Shape {
        Shape(u32 block_size_in_kb, u32 type_size, u32 desired_count);

        u32 block_size;
        u32 slots_per_block;
        u32 block_count;
    };

    /// The slots start zeroed.
    MemoryPool(u32 block_size_in_kb, Buffer& master_buffer, u32 type_size, u32 desired_count);

    u32 get_block_from_index(u32 index) const { return index / shape_.slots_per_block; }
    u32 get_slot_index_from_index(u32 index) const { return index % shape_.slots_per_block; }
    MemoryBlock& get_memory_block_from_index(u32 index) const;
    u32 get_index_from_slot_block_index(u32 slot, u32 block) const { return slot + block * shape_.slots_per_block; }
    std::byte* get_pointer(u32 index) const {
        return py::traced("plovix_core.memory_handlers.pool.MemoryPool.get_pointer", [&] {
            return get_memory_block_from_index(index).get_pointer(get_slot_index_from_index(index));
        });
    }
    /// Throws `std::bad_alloc` when the pool is full.
    u32 get_free_slot();
    /// Refuses a slot that is not in use.
    void free_slot(u32 index);
    void clear();
    /// In bytes.
    u32 get_size() const { return master_block_->real_size(); }

    bool is_in_use(u32 index) const { return index < count() && in_use_[index]; }
    u32 count() const { return static_cast<u32>(in_use_.size()); }
    const std::vector<py::Ref<MemoryBlock>>& memory_blocks() const { return memory_blocks_; }
    /// The high-water mark: no slot from here on was handed out since the pool was last empty.
    u32 used() const { return used_; }
    u32 block_count() const { return shape_.block_count; }
    u32 slots_per_block() const { return shape_.slots_per_block; }

    void references(py::Visitor& visit) override { visit(std::as_const(memory_blocks_), std::as_const(master_block_)); }

private:
    Shape shape_;
    std::vector<py::Ref<MemoryBlock>> memory_blocks_;
    std::deque<u32> blocks_with_free_space_;
    std::vector<bool> is_listed_;  // by block: whether it is among `blocks_with_free_space_`
    std::vector<bool> in_use_;     // by slot
    u32 used_ = 0;
    u32 free_count_ = 0;
    py::Ref<MemoryBlock> master_block_;
};

}  // namespace plovix
