/*
 * Maps one unbroken range of slot indices onto several pools, one for each named zone. The
 * constructor fills three parallel vectors with pools, ranges and names, so one position stands
 * for the same zone in all of them. Calls that take a zone index use locate to find the pool and
 * subtract its start, and indices that come from a pool have that start added again. Names serve
 * only to pick the pool from which a slot is taken.
 */
#include "memory/zone.hpp"

#include "python/error.hpp"

namespace plovix {

MemoryZone::MemoryZone(u32 block_size_in_kb, Buffer& master_buffer, u32 type_size, const ReserveSpec& desired_counts)
    : type_size_(type_size) {
    for (const auto& [name, desired_count] : desired_counts) {
        auto pool = py::make<MemoryPool>(block_size_in_kb, master_buffer, type_size, desired_count);
        // count() reads the last range stored, so before this push it is still the total of the
        // earlier pools and thus the new start. Pools of 10 and 5 slots get 0 to 9 and 10 to 14.
        // The pool's own count is used, not the desired one, because the range has to match the
        // slots that exist.
        reserved_ranges_.push_back({count(), checked_sum(count(), pool->count()) - 1});
        reserved_names_.push_back(name);
        memory_pools_.push_back(std::move(pool));
    }
}

// The ranges ascend and touch, so comparing with the end is enough: with 0 to 9 and 10 to 14,
// index 10 fails the first test and passes the second.
u32 MemoryZone::get_pool_index_from_index(u32 index) const {
    for (u32 pool_index = 0; pool_index < reserved_ranges_.size(); ++pool_index) {
        if (index <= reserved_ranges_[pool_index].end) {
            return pool_index;
        }
    }
    throw std::out_of_range("slot index out of range");
}

// With those ranges, index 12 becomes pool 1 and local index 2.
std::pair<MemoryPool&, u32> MemoryZone::locate(u32 index) const {
    const u32 pool_index = get_pool_index_from_index(index);
    return {*memory_pools_[pool_index], index - reserved_ranges_[pool_index].start};
}

MemoryBlock& MemoryZone::get_memory_block_from_index(u32 index) const {
    return py::traced("plovix_core.memory_handlers.zone.MemoryZone.get_memory_block_from_index", [&]() -> MemoryBlock& {
        const auto [pool, local] = locate(index);
        return pool.get_memory_block_from_index(local);
    });
}

// The reverse of get_pool_block_slot_indices. A bad pool_index fails in the look-up, before any
// arithmetic.
u32 MemoryZone::get_index_from_slot_block_pool_index(u32 slot_index, u32 block_index, u32 pool_index) const {
    const MemoryPool& pool = get_pool_from_pool_index(pool_index);
    return add_pool_offset(pool.get_index_from_slot_block_index(slot_index, block_index), pool_index);
}

MemoryZone::Location MemoryZone::get_pool_block_slot_indices(u32 index) const {
    return py::traced("plovix_core.memory_handlers.zone.MemoryZone.get_pool_block_slot_indices", [&] {
        const auto [pool, local] = locate(index);
        // The pool's number is searched for again, since locate gives the pool but not its
        // position.
        return Location{get_pool_index_from_index(index), pool.get_block_from_index(local),
                        pool.get_slot_index_from_index(local)};
    });
}

// Zones do not lend to each other: a full one fails even while another has free slots.
u32 MemoryZone::get_free_slot(const py::Name& zone_name) {
    return py::traced("plovix_core.memory_handlers.zone.MemoryZone.get_free_slot", [&] {
        const u32 pool_index = get_pool_index_from_name(zone_name);
        return add_pool_offset(get_pool_from_pool_index(pool_index).get_free_slot(), pool_index);
    });
}

void MemoryZone::free_slot(u32 index) {
    py::traced("plovix_core.memory_handlers.zone.MemoryZone.free_slot", [&] {
        // Checked first, so that the pool is only asked to free a slot that it counts as in use.
        require_in_use(index);
        const auto [pool, local] = locate(index);
        pool.free_slot(local);
    });
}

std::byte* MemoryZone::get_pointer(u32 index) const {
    return py::traced("plovix_core.memory_handlers.zone.MemoryZone.get_pointer", [&] {
        const auto [pool, local] = locate(index);
        return pool.get_pointer(local);
    });
}

// A bound to stop before: for a full pool it is the start of the next one.
u32 MemoryZone::get_pool_end_from_pool_index(u32 pool_index) const {
    return add_pool_offset(get_pool_from_pool_index(pool_index).used(), pool_index);
}

u32 MemoryZone::get_pool_index_from_name(const py::Name& zone_name) const {
    const auto found =
        std::ranges::find_if(reserved_names_, [&](const py::Name& name) { return name.equals(zone_name); });
    if (found == reserved_names_.end()) {
        py::raise(py::ValueError, "{!r} is not in list", zone_name);  // as the names' list says it
    }
    return static_cast<u32>(found - reserved_names_.begin());
}

u32 MemoryZone::get_size() const {
    u32 size = 0;
    for (const auto& pool : memory_pools_) {
        size = checked_sum(size, pool->get_size());
    }
    return size;
}

// An index past the end is simply not in use here, while require_in_use lets the exception from
// locate through.
bool MemoryZone::is_in_use(u32 index) const {
    if (index >= count()) {
        return false;
    }
    const auto [pool, local] = locate(index);
    return pool.is_in_use(local);
}

void MemoryZone::require_in_use(u32 index) const {
    if (const auto [pool, local] = locate(index); !pool.is_in_use(local)) {
        py::raise(py::ValueError, "slot {} is not in use", index);
    }
}

void MemoryZone::hold_records(const RecordKind& kind) {
    for (const auto& pool : memory_pools_) {
        for (const auto& block : pool->memory_blocks()) {
            block->hold_records(kind);
        }
    }
}

bool MemoryZone::holds_records(const RecordKind& kind) const {
    // The block of slot 0 speaks for all, as hold_records declares one kind for every block. The
    // count is tested first because a zone without slots has no index 0 to look up.
    return count() > 0 && get_memory_block_from_index(0).record_kind() == kind;
}

}  // namespace plovix
