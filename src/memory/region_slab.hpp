#pragma once

#include "memory/block.hpp"
#include "memory/reserve_spec.hpp"
#include "python/error.hpp"

namespace plovix {

/// One named region of a `RegionSlab`. It takes and gives slab indices, and keeps its free list in its own.
class BlockZone : public py::Native, public FreeList {
public:
    static constexpr const char* python_module = "plovix_core.memory_handlers.regionslab";

    BlockZone(py::Name name, u32 start, u32 total) : FreeList(total), start_(start), name_(std::move(name)) {}

    u32 add_data(u32 count) {
        return py::traced("plovix_core.memory_handlers.regionslab.BlockZone.add_data",
                          [&] { return start_ + FreeList::add_data(count); });
    }
    void remove_data(u32 index, u32 count) { FreeList::remove_data(index - start_, count); }

    u32 total() const { return size(); }
    u32 start() const { return start_; }
    const py::Name& name() const { return name_; }

private:
    u32 start_;
    py::Name name_;
};

/// Slots in named regions of exact counts with nothing between them, so that all can be walked as one array.
class RegionSlab : public py::Native {
public:
    static constexpr const char* python_module = BlockZone::python_module;

    /// Takes no memory yet.
    RegionSlab(u32 type_size, const ReserveSpec& zone_dict);

    bool check_empty() const;
    std::byte* allocate_memory_with_buffer(Buffer& master) {
        return py::traced("plovix_core.memory_handlers.regionslab.RegionSlab.allocate_memory_with_buffer",
                          [&] { return area_->allocate_memory_with_buffer(master); });
    }
    void remove_from_buffer() { area_->remove_from_buffer(); }
    /// An unknown region is a KeyError, and a full one throws `std::bad_alloc`: none spills into the next.
    u32 add_data(u32 count, const py::Name& zone_name);
    void remove_data(u32 index, u32 count);
    BlockZone& get_zone_from_index(u32 index) const;
    std::byte* get_pointer(u32 index) const { return area_->get_pointer(checked_product(index, type_size_)); }
    void clear();

    const std::vector<py::Ref<BlockZone>>& zones() const { return zones_; }
    /// In bytes.
    u32 size() const { return area_->real_size(); }
    u32 type_size() const { return type_size_; }
    u32 count() const { return count_; }
    std::byte* data() const { return area_->data(); }

    void references(py::Visitor& visit) override { visit(std::as_const(zones_), std::as_const(area_)); }

private:
    std::vector<py::Ref<BlockZone>> zones_;
    py::Ref<MemoryBlock> area_;
    u32 type_size_;
    u32 count_ = 0;
};

}  // namespace plovix
