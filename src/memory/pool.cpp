/*
 * Cuts one run of memory into equal blocks and hands out single slots by an index that runs across
 * them. get_free_slot first refills blocks that free_slot has queued, and otherwise takes the
 * untouched slot at used_. Each slot below used_ is either in use or counted in free_count_, and a
 * block with freed slots stays queued until it is full.
 */
#include "memory/pool.hpp"

namespace plovix {

// Each member needs the one before it. Blocks of 1024 bytes with slots of 64 hold 16, so 40
// desired slots give 40 / 16 + 1 = 3 blocks, or 48 slots.
MemoryPool::Shape::Shape(u32 block_size_in_kb, u32 type_size, u32 desired_count)
    : block_size(checked_product(block_size_in_kb, kib)),
      slots_per_block(checked_quotient(block_size, type_size)),
      block_count(checked_sum(checked_quotient(desired_count, slots_per_block), 1)) {}

MemoryPool::MemoryPool(u32 block_size_in_kb, Buffer& master_buffer, u32 type_size, u32 desired_count)
    : shape_(block_size_in_kb, type_size, desired_count),
      master_block_(carve_lender(master_buffer, shape_.block_count, shape_.block_size)) {
    // The run may have been used before, and a record's stale bytes could be taken for a pointer.
    std::memset(master_block_->data(), 0, master_block_->real_size());
    for (u32 i = 0; i < shape_.block_count; ++i) {
        auto& block = memory_blocks_.emplace_back(py::make<MemoryBlock>(1u, type_size, shape_.block_size));
        block->allocate_memory_with_buffer(*master_block_);
        block->open_to_views();
    }
    is_listed_.resize(shape_.block_count);
    in_use_.resize(shape_.block_count * shape_.slots_per_block);
}

MemoryBlock& MemoryPool::get_memory_block_from_index(u32 index) const {
    return py::traced("plovix_core.memory_handlers.pool.MemoryPool.get_memory_block_from_index", [&]() -> MemoryBlock& {
        if (index >= count()) {
            throw std::out_of_range("slot index out of range");
        }
        return *memory_blocks_[get_block_from_index(index)];
    });
}

u32 MemoryPool::get_free_slot() {
    return py::traced("plovix_core.memory_handlers.pool.MemoryPool.get_free_slot", [this] {
        const bool any_listed = !blocks_with_free_space_.empty();
        if (!any_listed && used_ == count()) {
            throw std::bad_alloc();
        }
        // With nothing queued, the blocks before this one are full: at 16 slots a block, a used_
        // of 16 leads to slot 0 of block 1.
        const u32 block_number = any_listed ? blocks_with_free_space_.front() : get_block_from_index(used_);
        MemoryBlock& block = *memory_blocks_[block_number];
        const u32 index = get_index_from_slot_block_index(block.add_data(1), block_number);
        // A queued block can also give a slot from its untouched tail, so the index, not the
        // queue, tells which count changes.
        if (index >= used_) {
            ++used_;
        } else {
            --free_count_;
        }
        if (any_listed && !block.can_fit_data(1)) {
            blocks_with_free_space_.pop_front();
            is_listed_[block_number] = false;
        }
        in_use_[index] = true;
        return index;
    });
}

void MemoryPool::free_slot(u32 index) {
    MemoryBlock& block = get_memory_block_from_index(index);
    // Checked before anything changes, so freeing a slot twice throws and leaves the counts as
    // they were.
    if (!in_use_[index]) {
        throw std::invalid_argument("the slot is not in use");
    }
    block.remove_data(get_slot_index_from_index(index), 1);
    in_use_[index] = false;
    if (const u32 block_number = get_block_from_index(index); !is_listed_[block_number]) {
        blocks_with_free_space_.push_back(block_number);
        is_listed_[block_number] = true;
    }
    // Once all slots handed out are back, the pool starts again from index 0.
    if (++free_count_ >= used_) {
        clear();
    }
}

// Costs what was used, not what was reserved: a pool with one short-lived record is cleared at every removal.
void MemoryPool::clear() {
    // One step for each block touched: at 16 slots a block, a used_ of 18 clears blocks 0 and 1.
    for (u32 first = 0; first < used_; first += shape_.slots_per_block) {
        memory_blocks_[get_block_from_index(first)]->clear();
        is_listed_[get_block_from_index(first)] = false;
    }
    std::fill_n(in_use_.begin(), used_, false);
    blocks_with_free_space_.clear();
    used_ = 0;
    free_count_ = 0;
}

}  // namespace plovix
