/*
 * Carves zeroed, aligned blocks out of a buffer, and moves the elements to a new block when their
 * count changes.
 */
#include "models/model_store.hpp"

namespace plovix {

ModelStore::ModelStore(Buffer& buffer, u32 count, u32 element_size, u32 alignment)
    : count_(count),
      element_size_(element_size),
      alignment_(alignment),
      buffer_(buffer),
      block_(carve_zeroed(count)),
      data_(block_->data()) {}

void ModelStore::resize(u32 count) {
    if (count == count_) {
        return;
    }
    const py::Ref<MemoryBlock> block = carve_zeroed(count);
    // Going from 4 elements to 6 copies 4 and leaves 2 zeroed; from 6 to 4 it copies 4.
    std::memcpy(block->data(), data_, std::size_t{std::min(count, count_)} * element_size_);
    release();
    data_ = block->data();
    count_ = count;
    block_ = block;
}

py::Ref<MemoryBlock> ModelStore::carve_zeroed(u32 count) const {
    py::Ref<MemoryBlock> block = carve(*buffer_, count, element_size_);
    if (reinterpret_cast<std::uintptr_t>(block->data()) % alignment_ != 0) {
        // No store owns this block yet, so it must be given back before the throw.
        block->remove_from_buffer();
        throw std::invalid_argument("the buffer's free space is not aligned for the model");
    }
    std::memset(block->data(), 0, block->real_size());
    return block;
}

}  // namespace plovix
