#pragma once

// One Python view for every slot, made once, so that reaching a record from Python never makes an object.

#include "memory/zone.hpp"

namespace plovix {

/// The views of one block's slots.
class BlockIndex : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.memory_handlers.indexing";

    /// Each view is `view_class.__new__(view_class, memory_block, slot, offset)`; no `__init__` runs.
    BlockIndex(MemoryBlock& memory_block, u32 offset, const py::Object& view_class);

    const py::List& blocks() const { return block_objects_; }

    void references(py::Visitor& visit) override { visit(block_objects_); }

private:
    py::List block_objects_;
};

/// A `BlockIndex` for each block of a pool.
class PoolIndex : public py::Native {
public:
    static constexpr const char* python_module = BlockIndex::python_module;

    PoolIndex(MemoryPool& memory_pool, u32 offset, const py::Object& view_class);

    const py::List& block_indices() const { return block_indices_; }

    void references(py::Visitor& visit) override { visit(block_indices_); }

private:
    py::List block_indices_;
};

/// A `PoolIndex` for each pool of a zone.
class ZoneIndex : public py::Native {
public:
    static constexpr const char* python_module = BlockIndex::python_module;

    ZoneIndex(MemoryZone& memory_zone, const py::Object& view_class);

    const py::Dict& pool_indices() const { return pool_indices_; }
    const py::Object& get_component_from_index(u32 index) const {
        if (index >= views_.size()) [[unlikely]] {
            throw std::out_of_range("slot index out of range");
        }
        return views_[index];
    }

    void references(py::Visitor& visit) override { visit(pool_indices_, views_); }

private:
    py::Dict pool_indices_;
    // The same views by zone index: found in one step, and out of reach of whoever changes the lists above.
    std::vector<py::Object> views_;
};

/// The store of a system's components or of the entity table: a `MemoryZone` and the views of its slots.
class IndexedMemoryZone : public py::Native {
public:
    static constexpr const char* python_module = BlockIndex::python_module;

    IndexedMemoryZone(Buffer& master_buffer, u32 block_size, u32 component_size, const ReserveSpec& reserved_spec,
                      const py::Object& view_class);

    std::byte* get_pointer(u32 index) const {
        return py::traced("plovix_core.memory_handlers.indexing.IndexedMemoryZone.get_pointer",
                          [&] { return memory_zone_->get_pointer(index); });
    }
    u32 get_size() const { return memory_zone_->get_size(); }

    const py::Object& view(u32 index) const { return zone_index_->get_component_from_index(index); }
    /// One view, or for a slice a list of them, by the rules of `range`.
    py::Object get_item(const py::Object& key) const;

    MemoryZone& memory_zone() const { return *memory_zone_; }
    ZoneIndex& zone_index() const { return *zone_index_; }

    void references(py::Visitor& visit) override { visit(memory_zone_, zone_index_); }

private:
    const py::Ref<MemoryZone> memory_zone_;
    const py::Ref<ZoneIndex> zone_index_;
};

}  // namespace plovix
