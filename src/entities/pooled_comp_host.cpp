/*
 * Stores a system's components as fixed-size records in zoned memory and, if `processor` is true
 * at allocation, keeps an aggregator with a row of record addresses for each entity. `allocate`
 * builds both; until then the accessors raise NotAllocatedError. `get_component` takes a slot and
 * has it cleared, and `abandon_slot` gives one back, dropping the aggregator's row before the
 * record it points to is freed.
 */
#include "entities/pooled_comp_host.hpp"

#include <algorithm>
#include <cstring>
#include <span>

namespace plovix {
namespace {

/// As the owner's own `clear_component` leaves a record, so that `memrange` passes it by.
void mark_free(std::byte* record, u32 type_size) {
    // Four bytes of 0xFF read as `no_index` where the entity id stands. The minimum keeps a
    // shorter record from spilling into its neighbour: one of 2 bytes gets only 2.
    std::memset(record, 0xFF, std::min<std::size_t>(sizeof no_index, type_size));
}

}  // namespace

IndexedMemoryZone& PooledCompHost::imz_components() const {
    if (!imz_components_) [[unlikely]] {
        raise_not_allocated();
    }
    return *imz_components_;
}

ZonedAggregator& PooledCompHost::aggregator() const {
    if (!aggregator_) [[unlikely]] {
        // Tells two causes apart: nothing was allocated, or only the records were. Turning
        // `processor` on later does not make an aggregator; that takes another `allocate`.
        if (!imz_components_) {
            raise_not_allocated();
        }
        py::raise(NotAllocatedError, "{} has no aggregator: it was allocated while processor was False",
                  attr("system_id"_name));
    }
    return *aggregator_;
}

void PooledCompHost::raise_not_allocated() const {
    py::raise(NotAllocatedError, "{} has not been\n                    allocated yet", attr("system_id"_name));
}

bool PooledCompHost::is_in_use(u32 component_index) const {
    // Before allocation no slot is in use, so this answers false where the accessors would raise.
    return imz_components_ && allocated_zone().is_in_use(component_index);
}

void PooledCompHost::drop_row_of(u32 entity_id, const std::byte* record) const {
    if (!aggregator_ || entity_id == no_index || !aggregator_->contains(entity_id)) {
        return;
    }
    const std::span addresses(aggregator_->row_of(entity_id), aggregator_->count());
    // The row goes only if it holds this very address. It may point to another component of the
    // same entity, which must stay listed.
    if (std::ranges::find(addresses, record) != addresses.end()) {
        aggregator_->remove_entity(entity_id);
    }
}

u32 PooledCompHost::get_component(const py::Object& zone) {
    const py::Name zone_name(zone, "zone");
    // The reference keeps this store alive even if the hook below allocates the system anew.
    const py::Ref<MemoryZone> store = allocated_zone();
    const u32 index = store->get_free_slot(zone_name);
    try {
        // Called by name, so that a Python override of the hook runs.
        call_method("clear_component"_name, index);
    } catch (...) {
        // The hook may have freed the slot itself before it raised, and it must not be freed
        // twice.
        if (store->is_in_use(index)) {
            // Uncleared, it holds what it held before, or zeros, which name entity 0.
            mark_free(store->get_pointer(index), store->type_size());
            store->free_slot(index);
        }
        throw;
    }
    note_taken(index);
    return index;
}

void PooledCompHost::abandon_slot(u32 component_index) {
    // Found first, since a pool may start afresh once its last slot is free. The block stays the store's.
    const py::Ref<MemoryZone> store = allocated_zone();
    std::byte* const record = store->get_pointer(component_index);
    // The entity id is read from the record while it is still there, before the base class clears
    // and frees the slot.
    drop_row_of(entity_of(component_index), record);
    CompHost::abandon_slot(component_index);
    // A hook that ran meanwhile may have handed the slot out again.
    if (!store->is_in_use(component_index)) {
        mark_free(record, store->type_size());
    }
}

void PooledCompHost::allocate(Buffer& master_buffer, const ReserveSpec& reserve_spec) {
    const auto block_size = attr("size_of_component_block"_name).as<u32>();
    const auto type_size = attr("type_size"_name).as<u32>();
    const std::optional<RecordKind> kind = record_kind();
    if (kind) {
        // A stride that does not fit the record type is refused before any memory is taken.
        kind->require_stride(type_size);
    }
    auto store =
        py::make<IndexedMemoryZone>(master_buffer, block_size, type_size, reserve_spec, attr("component_type"_name));
    if (kind) {
        store->memory_zone().hold_records(*kind);
    }
    py::Ref<ZonedAggregator> aggregator;
    if (attr("processor"_name).truthy()) {
        aggregator = py::make<ZonedAggregator>(py::List::from(attr("system_names"_name)), reserve_spec,
                                               attr("arenacore"_name), master_buffer);
        prepare_aggregator(*aggregator);
    }
    // The new store and aggregator were built as locals, so a failure up to here leaves the old
    // ones in place. After the swaps the locals hold the old ones and release them on return. With
    // `processor` false the aggregator becomes null.
    disown_components();
    std::swap(imz_components_, store);
    std::swap(aggregator_, aggregator);
}

u32 PooledCompHost::get_system_size() const {
    const u32 records = imz_components().get_size();
    return attr("processor"_name).truthy() ? checked_sum(records, aggregator().get_size()) : records;
}

u32 PooledCompHost::get_size_estimate(const ReserveSpec& reserve_spec) const {
    const auto type_size = attr("type_size"_name).as<u32>();
    const auto block_size = attr("size_of_component_block"_name).as<u32>();
    checked_quotient(block_size, type_size);  // records of no size are refused even without a zone

    u32 estimate = 0;
    u32 slots = 0;
    for (const ZoneCount& zone : reserve_spec) {
        // Zones are counted in whole blocks. If a zone needs 3 blocks of 100 slots at a block size
        // of 16, it adds 48 to the estimate and 300 to the slots, even if fewer were asked for.
        const MemoryPool::Shape shape(block_size, type_size, zone.count);
        estimate = checked_sum(estimate, checked_product(shape.block_count, block_size));
        slots = checked_sum(slots, checked_product(shape.block_count, shape.slots_per_block));
    }
    if (attr("processor"_name).truthy()) {
        const u32 system_count = checked_size(attr("system_names"_name).size());
        // The aggregator's size comes in bytes and is brought to the KiB of the block sizes,
        // dropping the remainder: 5000 bytes count as 4. It is based on the slots that exist, not
        // on those requested.
        estimate = checked_sum(estimate, ComponentPointerAggregator::size_for(system_count, slots) / kib);
    }
    return estimate;
}

}  // namespace plovix
