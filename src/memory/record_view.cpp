/*
 * Ties a view to its slot's address and refuses the index one past the block's last slot.
 */
#include "memory/record_view.hpp"

namespace plovix {

RecordView::RecordView(MemoryBlock& memory_block, u32 index, u32 offset)
    : pointer_(memory_block.get_pointer(index)), memory_(memory_block.root()), id_(index + offset) {
    if (index == memory_block.size()) {
        throw std::out_of_range("block index out of range");
    }
}

}  // namespace plovix
