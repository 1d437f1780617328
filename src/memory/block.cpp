/*
 * Ties a block to a run of its master's area, and guards what may be written there. A block first
 * reserves its run, then may be given a kind of record, which later stores and views are checked
 * against. Giving the run back drops the memory but not the declared kind.
 */
#include "memory/block.hpp"

#include "memory/sanitizer.hpp"
#include "python/error.hpp"

namespace plovix {

std::byte* MemoryBlock::allocate_memory_with_buffer(Buffer& master) {
    return py::traced("plovix_core.memory_handlers.block.MemoryBlock.allocate_memory_with_buffer", [&] {
        if (data_) {
            throw std::invalid_argument("the block has its memory already");
        }
        if (!master.data()) {
            throw std::invalid_argument("the master buffer has no memory");
        }
        if (!master.lends_runs()) {
            throw std::invalid_argument("the master is a block that its owner uses whole");
        }
        // Ten blocks said to be 16 bytes hold twenty elements of 8, or 160 bytes. If the master's
        // blocks are really 8 bytes, the run has only 80, and the last elements would lie in a
        // neighbour's run.
        if (u64{size()} * type_size() > u64{size_in_blocks()} * master.type_size()) {
            throw std::invalid_argument("the master's blocks are smaller than master_block_size");
        }
        // The last step that can fail for want of room, and it comes before any member changes.
        // The checks above have made sure that the master has memory for `get_pointer`.
        master_index_ = master.add_data(size_in_blocks());
        master_buffer_ = master;
        data_ = master.get_pointer(master_index_);
        mark_in_use(data_, held_bytes());
        return data_;
    });
}

void MemoryBlock::remove_from_buffer() {
    if (!master_buffer_) {
        return;
    }
    master_buffer_->remove_data(master_index_, size_in_blocks());
    // Must come before the master is let go, since `held_bytes` asks it for its block size and
    // gives 0 without it.
    mark_out_of_use(data_, held_bytes());
    data_ = nullptr;
    master_index_ = 0;
    master_buffer_.reset();
}

void MemoryBlock::hold_records(const RecordKind& kind) {
    if (record_kind_) {
        if (*record_kind_ != kind) {
            py::raise(py::TypeError, "a store of {} cannot hold {}", record_kind_->name(), kind.name());
        }
        return;
    }
    // A block without records has none to misplace, and a lone record has no neighbour, so only the end of the
    // block limits it.
    if (size() > 1 || (size() == 1 && held_bytes() < kind.size())) {
        kind.require_stride(type_size());
    }
    // An empty block has no first element to test. A block with elements must have its memory by
    // now, or `get_pointer` raises.
    if (size() > 0 && reinterpret_cast<std::uintptr_t>(get_pointer(0)) % kind.alignment() != 0) {
        py::raise(py::ValueError, "the block is not aligned for {}", kind.name());
    }
    // Set after all the checks, so a refused kind leaves the block undeclared.
    record_kind_ = kind;
}

void MemoryBlock::require_records(const RecordKind& kind) {
    if (!record_kind_ && !open_to_views_) {
        py::raise(py::TypeError, "the block holds no records of {}", kind.name());
    }
    // For a block with a kind this only compares. For an open one without a kind it declares this
    // kind, if the stride and alignment suit it.
    hold_records(kind);
}

void MemoryBlock::take_for_bank() {
    if (!data_) {
        return;
    }
    if (bank_ != Bank::offered) {
        py::raise(py::ValueError, "the block is not the data of a GL buffer, or is another buffer's");
    }
    // A second buffer then finds `taken` instead of `offered` and is refused.
    bank_ = Bank::taken;
}

u64 MemoryBlock::held_bytes() const {
    return master_buffer_ ? std::min<u64>(real_size(), u64{size_in_blocks()} * master_buffer_->type_size()) : 0;
}

py::Ref<MemoryBlock> carve(Buffer& master, u32 count, u32 type_size) {
    // The master's blocks count as 1 byte: 10 elements of 12 bytes reserve 120 blocks, and the new
    // block has a size of 10.
    auto block = py::make<MemoryBlock>(checked_product(count, type_size), type_size, 1u);
    block->allocate_memory_with_buffer(master);
    return block;
}

py::Ref<MemoryBlock> carve_lender(Buffer& master, u32 count, u32 type_size) {
    auto block = carve(master, count, type_size);
    block->lend_runs();
    return block;
}

}  // namespace plovix
