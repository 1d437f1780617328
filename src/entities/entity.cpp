/*
 * Turns an attribute name on an entity into the component behind it. The registry gives the
 * system's index for the name, the entity's row gives the component's index for the system, and
 * the system's `components` gives the object.
 */
#include "entities/entity.hpp"

#include "memory/indexing.hpp"

namespace plovix {

u32 Entity::system_index_of(const py::Object& name) const {
    // A row that no world has used yet has no registry to ask.
    if (!host_registry) {
        py::raise(py::AttributeError, "Entity {} was never created by a world, so it has no {!r}", id(), name);
    }
    const std::optional<u32> index = host_registry->find_system_index(name);
    if (!index) {
        py::raise(py::AttributeError, "Entity has no attribute {!r}, and no system has that id", name);
    }
    return *index;
}

py::Object Entity::get_component(const py::Name& name) const {
    const u32 system_index = system_index_of(name);
    const u32 component_index = row().component(system_index);
    if (component_index == no_index) {
        py::raise(NoComponentActiveError, "Entity {} have no componentactive for {}", id(), name);
    }
    const py::Object components = host_registry->system_at(system_index).attr("components"_name);
    // Pooled records are reached through a view; other containers are indexed like a list.
    if (components.type().is(py::class_of<IndexedMemoryZone>())) {
        return components.as<IndexedMemoryZone>()->view(component_index);
    }
    return components.item(component_index);
}

py::Object Entity::load_order() {
    // An order set to None counts as set and is returned as None; only a reset one becomes a new
    // list.
    if (!load_order_) {
        load_order_ = py::List();
    }
    return *load_order_;
}

}  // namespace plovix
