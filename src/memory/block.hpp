#pragma once

#include "memory/buffer.hpp"
#include "memory/record_kind.hpp"

namespace plovix {

/// A `Buffer` whose area is a run of another. Only `remove_from_buffer` gives the run back; destruction does not.
class MemoryBlock : public Buffer {
public:
    static constexpr const char* python_module = "plovix_core.memory_handlers.block";

    using Buffer::Buffer;

    /// Reserves `size_in_blocks` of the master's blocks. If it throws, nothing has changed.
    std::byte* allocate_memory_with_buffer(Buffer& master);
    /// Leaves the block without memory; does nothing when it has none.
    void remove_from_buffer();

    const py::Ref<Buffer>& master_buffer() const { return master_buffer_; }
    u32 master_index() const { return master_index_; }
    Buffer& root() override { return master_buffer_ ? master_buffer_->root() : *this; }

    /// For the store that writes such records into it: declares what the block holds, for good. Raises if such
    /// records do not fit it, or if it holds another kind.
    void hold_records(const RecordKind& kind);
    /// For a view: raises unless the block holds such records. The slots of a new pool, which start zeroed, take
    /// the kind of their first view, until the index of their views is built.
    void require_records(const RecordKind& kind);
    const std::optional<RecordKind>& record_kind() const { return record_kind_; }
    void open_to_views() { open_to_views_ = true; }
    void close_to_views() { open_to_views_ = false; }

    /// For the store that hands out runs of the block: others may then take runs of it too. Any other block is
    /// used whole by its owner, or has its runs forgotten, so a run taken from it would be written over.
    void lend_runs() { lends_runs_ = true; }
    bool lends_runs() const override { return lends_runs_; }

    /// For the store that carves the block as the data of one GL buffer.
    void offer_to_bank() { bank_ = Bank::offered; }
    /// For that buffer, which clears the block's bookkeeping. Raises unless the block has no memory, or was offered
    /// and is not taken yet: the bookkeeping of any other block is a store's, or another buffer's.
    void take_for_bank();

    // The master is never taken away by the collector, since `data` points into it.
    void references(py::Visitor& visit) override { visit(std::as_const(master_buffer_)); }

private:
    /// Less than `real_size` when the master's blocks are smaller than they were said to be.
    u64 held_bytes() const;

    py::Ref<Buffer> master_buffer_;
    u32 master_index_ = 0;
    std::optional<RecordKind> record_kind_;
    bool open_to_views_ = false;
    bool lends_runs_ = false;
    enum class Bank : u8 { none, offered, taken } bank_ = Bank::none;
};

/// A block of `count` elements of `type_size` bytes, carved from a master that counts in bytes.
py::Ref<MemoryBlock> carve(Buffer& master, u32 count, u32 type_size);
/// The same, for a store that hands out runs of it.
py::Ref<MemoryBlock> carve_lender(Buffer& master, u32 count, u32 type_size);

}  // namespace plovix
