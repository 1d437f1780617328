/*
 * Exposes the entity view to Python, with its components as attributes. Python calls `__getattr__`
 * only when the ordinary lookup fails, so `entity_id` and `load_order` win over a system with the
 * same id.
 */
#include "entities/entity.hpp"
#include "memory/record_view_bindings.hpp"

namespace plovix::modules {

void entity(py::Module& module) {
    module.loads({"plovix_core.systems.pooledcomphost"});
    module.exception(NoComponentActiveError, "The entity has no component in the system that was asked for.");

    // Reading `load_order` after a reset makes the list and keeps it, so changes to it last.
    bind_view<Entity>(module, "Entity",
                      "One entity, as `world.entities[entity_id]` gives it. Each of its components is the attribute "
                      "that is named after the system's id: `entity.position.x`.")
        .readonly("entity_id", &Entity::id, "The entity's row in the entity table.")
        .property("load_order", &Entity::load_order, &Entity::set_load_order,
                  "The ids of its systems in the order of creation; they are removed in the reverse.")
        .def("__getattr__", &Entity::get_component, {"name"}, "The entity's component in the system of this id.");
}

}  // namespace plovix::modules
