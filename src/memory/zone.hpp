#pragma once

#include "memory/pool.hpp"
#include "memory/reserve_spec.hpp"

namespace plovix {

/// Records of one size in named zones, a pool for each. The pools' slots are numbered back to back;
/// an index beyond the last is an IndexError, and an unknown name a ValueError.
class MemoryZone : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.memory_handlers.zone";

    /// Both ends belong to it.
    struct Range {
        u32 start;
        u32 end;
        bool operator==(const Range&) const = default;
    };

    struct Location {
        u32 pool;
        u32 block;
        u32 slot;
        bool operator==(const Location&) const = default;
    };

    MemoryZone(u32 block_size_in_kb, Buffer& master_buffer, u32 type_size, const ReserveSpec& desired_counts);

    u32 get_pool_index_from_index(u32 index) const;
    u32 remove_pool_offset(u32 index, u32 pool_index) const { return index - get_pool_offset(pool_index); }
    u32 add_pool_offset(u32 index, u32 pool_index) const { return index + get_pool_offset(pool_index); }
    MemoryPool& get_pool_from_pool_index(u32 pool_index) const {
        return py::traced("plovix_core.memory_handlers.zone.MemoryZone.get_pool_from_pool_index",
                          [&]() -> MemoryPool& { return *memory_pools_.at(pool_index); });
    }
    u32 get_block_from_index(u32 index) const { return get_pool_block_slot_indices(index).block; }
    u32 get_slot_index_from_index(u32 index) const { return get_pool_block_slot_indices(index).slot; }
    MemoryBlock& get_memory_block_from_index(u32 index) const;
    u32 get_index_from_slot_block_pool_index(u32 slot_index, u32 block_index, u32 pool_index) const;
    Location get_pool_block_slot_indices(u32 index) const;
    /// Throws `std::bad_alloc` when the zone is full. The record's bytes are left as they are.
    u32 get_free_slot(const py::Name& zone_name);
    /// Refuses a slot that is not in use.
    void free_slot(u32 index);
    std::byte* get_pointer(u32 index) const;
    /// The first index of the pool that lies above its high-water mark.
    u32 get_pool_end_from_pool_index(u32 pool_index) const;
    Range get_pool_range(u32 pool_index) const {
        return py::traced("plovix_core.memory_handlers.zone.MemoryZone.get_pool_range",
                          [&] { return reserved_ranges_.at(pool_index); });
    }
    u32 get_pool_index_from_name(const py::Name& zone_name) const;
    u32 get_pool_offset(u32 pool_index) const { return reserved_ranges_.at(pool_index).start; }
    /// In bytes.
    u32 get_size() const;

    bool is_in_use(u32 index) const;
    /// Raises as `free_slot` would.
    void require_in_use(u32 index) const;

    /// Declares what every block holds; see `MemoryBlock::hold_records`.
    void hold_records(const RecordKind& kind);
    /// Whether the records are of this kind, as declared by their system or by their views.
    bool holds_records(const RecordKind& kind) const;

    const std::vector<py::Ref<MemoryPool>>& memory_pools() const { return memory_pools_; }
    u32 count() const { return reserved_ranges_.empty() ? 0 : reserved_ranges_.back().end + 1; }
    u32 reserved_count() const { return static_cast<u32>(memory_pools_.size()); }
    u32 type_size() const { return type_size_; }

    void references(py::Visitor& visit) override { visit(std::as_const(memory_pools_)); }

private:
    /// A zone index as a pool and its own index for that slot.
    std::pair<MemoryPool&, u32> locate(u32 index) const;

    std::vector<py::Ref<MemoryPool>> memory_pools_;
    std::vector<Range> reserved_ranges_;
    std::vector<py::Name> reserved_names_;
    u32 type_size_;
};

}  // namespace plovix
