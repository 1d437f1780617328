#pragma once

#include "entities/entity.hpp"
#include "memory/indexing.hpp"

namespace plovix {

/// The entity table: an `EntityRow` for each entity, by zone. An id beyond the table is an IndexError.
class IdLedger : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.managers.id_ledger";

    /// Each row has room for `system_count` components.
    IdLedger(Buffer& master_buffer, u32 pool_block_size, const ReserveSpec& reserve_spec, u32 system_count);

    void clear_entity(u32 entity_id) { row(entity_id).clear(); }
    void set_component(u32 entity_id, u32 component_id, u32 system_index) {
        row(entity_id).set_component(system_index, component_id);
    }
    /// Takes a row of the zone, active and without components.
    u32 generate_entity(const py::Name& zone);
    /// Refuses a row that is not in use.
    void remove_entity(u32 entity_id);
    void set_entity_active(u32 entity_id) { row(entity_id).activate(entity_id); }
    /// In bytes.
    u32 get_size() const { return memory_index_->get_size(); }

    py::List get_entity_entry(u32 entity_id) const { return py::list_of(row(entity_id).entries()); }
    EntityRow row(u32 entity_id) const { return {memory_index_->get_pointer(entity_id), row_length_}; }
    bool is_active(u32 entity_id) const { return memory_index_->memory_zone().is_in_use(entity_id); }
    void require_active(u32 entity_id) const;
    /// Blanks every entity's entry for a system, so that its index can be given to another.
    void clear_column(u32 system_index);

    IndexedMemoryZone& memory_index() const { return *memory_index_; }

    void references(py::Visitor& visit) override { visit(memory_index_); }

private:
    u32 row_length_;
    const py::Ref<IndexedMemoryZone> memory_index_;
};

}  // namespace plovix
