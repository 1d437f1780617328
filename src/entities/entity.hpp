#pragma once

#include "entities/creation.hpp"
#include "entities/entity_row.hpp"
#include "entities/host_registry.hpp"
#include "memory/record_view.hpp"

namespace plovix {

inline constinit const py::Global NoComponentActiveError{"plovix_core.entity", "NoComponentActiveError"};

/// The view of one row of the entity table. It serves each entity that takes the row in turn.
class Entity : public ViewOf<EntityRow::Head> {
public:
    static constexpr const char* python_module = "plovix_core.entity";

    Entity(MemoryBlock& memory_block, u32 index, u32 offset)
        : ViewOf(memory_block, index, offset), row_length_(memory_block.type_size() / sizeof(u32)) {}

    void set_component(u32 component_id, u32 system_index) { row().set_component(system_index, component_id); }
    /// `no_index` when the entity has no component in the system; an unknown name is an AttributeError.
    u32 get_component_index(const py::Object& name) const { return row().component(system_index_of(name)); }
    /// The view of the entity's component in a system: `entity.position`.
    py::Object get_component(const py::Name& name) const;

    /// The ids of its systems in the order of creation: the very list that it was created with, or None.
    py::Object load_order();
    void set_load_order(const std::optional<py::List>& order) { load_order_ = order ? py::Object(*order) : py::none(); }
    /// Leaves a new empty list, which is made only if somebody asks for it.
    void reset_load_order() { std::exchange(load_order_, std::nullopt); }

    EntityRow row() const { return {pointer(), row_length_}; }

    void references(py::Visitor& visit) override { visit(load_order_, host_registry); }

private:
    u32 system_index_of(const py::Object& name) const;

    u32 row_length_;
    std::optional<py::Object> load_order_;

public:
    /// Set by the world when the row is first used.
    py::Ref<HostRegistry> host_registry;
    /// Open while a creation of the entity runs, which holds its row: the entity cannot be removed meanwhile.
    Creation creation;
    // Held up while the world calls the entity's systems, whose hooks may try to remove it again.
    bool being_removed = false;
};

}  // namespace plovix
