/*
 * Gives a free list of block indexes an area of real bytes. Construction only fixes the sizes, and
 * the heap is touched by one later call, after which indexes can be turned into addresses. Whether
 * the buffer took the area itself decides if it is freed at the end.
 */
#include "memory/buffer.hpp"

#include <cstdlib>

#include "memory/sanitizer.hpp"
#include "python/error.hpp"

namespace plovix {

// The base is built first, so its checked product throws on overflow before `real_size_` repeats
// the multiplication unchecked. Three blocks of 100 bytes with a `type_size` of 20 give 15
// elements.
Buffer::Buffer(u32 size_in_blocks, u32 type_size, u32 master_block_size)
    : FreeList(checked_quotient(checked_product(size_in_blocks, master_block_size), type_size)),
      type_size_(type_size),
      real_size_(size_in_blocks * master_block_size),
      size_in_blocks_(size_in_blocks) {}

u32 Buffer::add_data(u32 count) {
    return py::traced("plovix_core.memory_handlers.bytestore.Buffer.add_data",
                      [&] { return FreeList::add_data(count); });
}

std::byte* Buffer::allocate_memory() {
    return py::traced("plovix_core.memory_handlers.bytestore.Buffer.allocate_memory", [this] {
        if (data_) {
            throw std::invalid_argument("the buffer has its memory already");
        }
        // At least 1 byte, since `calloc` may return null for 0, which would look like a failure.
        data_ = static_cast<std::byte*>(std::calloc(std::max(real_size_, 1u), 1));
        if (!data_) {
            throw std::bad_alloc();
        }
        owns_data_ = true;
        mark_out_of_use(data_, real_size_);
        return data_;
    });
}

void Buffer::deallocate_memory() {
    // A derived block points `data_` into its master's area and leaves the flag false, so that
    // area is not freed here.
    if (owns_data_) {
        std::free(data_);
    }
}

void Buffer::raise_no_such_block() const {
    if (!data_) {
        throw std::invalid_argument("the store has no memory");
    }
    throw std::out_of_range("block index out of range");
}

}  // namespace plovix
