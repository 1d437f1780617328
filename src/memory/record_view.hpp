#pragma once

#include "memory/block.hpp"

namespace plovix {

/// What every Python object that stands for one record is made of: the record's address and its index.
/// It follows the slot, whoever holds that at the time, and keeps the memory under it alive.
class RecordView : public py::Native {
public:
    /// `offset` is the index, in the whole store, of the block's first slot.
    RecordView(MemoryBlock& memory_block, u32 index, u32 offset);

    std::byte* pointer() const { return pointer_; }
    u32 id() const { return id_; }

private:
    std::byte* pointer_;
    // Not shown to the collector: views are far too many to track, and a buffer refers to none of them.
    py::Ref<Buffer> memory_;
    u32 id_;
};

/// The base of every component view, and of `Entity`.
class MemComponent : public RecordView {
public:
    static constexpr const char* python_module = "plovix_core.systems.pooledcomphost";

    using RecordView::RecordView;
};

/// A view whose record is a `Record`. It cannot be made over a block of any other kind, nor over one that holds
/// no records, such as a batch's frames.
template <class Record, class Base = MemComponent>
class ViewOf : public Base {
public:
    ViewOf(MemoryBlock& memory_block, u32 index, u32 offset) : Base(memory_block, index, offset) {
        memory_block.require_records(RecordKind::of<Record>());
    }

    Record& record() const { return *reinterpret_cast<Record*>(this->pointer()); }
};

}  // namespace plovix
