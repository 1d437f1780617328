#pragma once

#include "memory/free_list.hpp"
#include "python/native.hpp"

namespace plovix {

/// One area of bytes, handed out in runs of `type_size`-byte blocks. A root buffer is the only thing in the
/// engine that takes memory for records, vertices or indices from the heap.
class Buffer : public py::Native, public FreeList {
public:
    static constexpr const char* python_module = "plovix_core.memory_handlers.bytestore";

    /// Spans `size_in_blocks` times `master_block_size` bytes, but takes no memory yet.
    Buffer(u32 size_in_blocks, u32 type_size, u32 master_block_size);
    ~Buffer() override { deallocate_memory(); }

    /// The address of a block, or of the end of the last. Raises when the store has no memory.
    std::byte* get_pointer(u32 index) const {
        if (!data_ || index > size()) [[unlikely]] {
            raise_no_such_block();
        }
        return data_ + std::size_t{index} * type_size_;
    }
    /// As `FreeList::add_data`, under the buffer's own name in a traceback.
    u32 add_data(u32 count);
    /// Takes the area from the heap, zeroed, once.
    std::byte* allocate_memory();
    u32 get_offset(u32 index) const { return checked_product(index, type_size_); }

    /// Null while the store has no memory.
    std::byte* data() const { return data_; }
    u32 type_size() const { return type_size_; }
    u32 real_size() const { return real_size_; }
    u32 size_in_blocks() const { return size_in_blocks_; }

    /// The buffer that owns the heap memory under this one. Holding it keeps every address in this one valid.
    virtual Buffer& root() { return *this; }
    /// Whether a `MemoryBlock` may take a run of it.
    virtual bool lends_runs() const { return true; }

protected:
    std::byte* data_ = nullptr;

private:
    void deallocate_memory();
    [[noreturn]] void raise_no_such_block() const;

    u32 type_size_;
    u32 real_size_;
    u32 size_in_blocks_;
    bool owns_data_ = false;
};

}  // namespace plovix
