/*
 * Lays out the entity table in zoned memory and hands out its rows. The zone tracks which slots
 * are taken, while the first entry of a row holds its own id or `no_index`, so both must change
 * together.
 */
#include "entities/id_ledger.hpp"

namespace plovix {

// One entry more than there are systems, for the id: 8 systems make rows of 9 entries, or 36
// bytes. `row_length_` is declared first, so it is ready when the record size is computed.
IdLedger::IdLedger(Buffer& master_buffer, u32 pool_block_size, const ReserveSpec& reserve_spec, u32 system_count)
    : row_length_(checked_sum(system_count, 1)),
      memory_index_(py::make<IndexedMemoryZone>(master_buffer, pool_block_size,
                                                checked_product(row_length_, sizeof(u32)), reserve_spec,
                                                py::class_of<Entity>())) {
    // Raw memory could pass for active rows: a zero would read as entity 0 or component 0.
    for (u32 entity_id = 0; entity_id < memory_index_->memory_zone().count(); ++entity_id) {
        clear_entity(entity_id);
    }
}

u32 IdLedger::generate_entity(const py::Name& zone) {
    return py::traced("plovix_core.managers.id_ledger.IdLedger.generate_entity", [&] {
        const u32 entity_id = memory_index_->memory_zone().get_free_slot(zone);
        // Clearing wipes the id as well, so activation has to follow it.
        clear_entity(entity_id);
        set_entity_active(entity_id);
        return entity_id;
    });
}

void IdLedger::remove_entity(u32 entity_id) {
    // Freed first, because this refuses a row that is not in use, and the row is then left
    // untouched.
    memory_index_->memory_zone().free_slot(entity_id);
    clear_entity(entity_id);
}

void IdLedger::require_active(u32 entity_id) const {
    if (!row(entity_id).is_active()) {
        py::raise(py::ValueError, "Entity {} is not active", entity_id);
    }
}

void IdLedger::clear_column(u32 system_index) {
    for (u32 entity_id = 0; entity_id < memory_index_->memory_zone().count(); ++entity_id) {
        // Systems without components have no column, and `set_component` would throw for them.
        if (const EntityRow entity = row(entity_id); entity.has_column(system_index)) {
            entity.set_component(system_index, no_index);
        }
    }
}

}  // namespace plovix
