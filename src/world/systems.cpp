/*
 * Runs the systems' updates each frame, and takes systems and child widgets into and out of a
 * world. A system is known by its `system_id`: it waits in `systems_to_add` while the registry is
 * not initialised and goes straight into the registry afterwards. A `CompHost` added as a widget
 * is also put forward as a system, and deleting a system takes its widget out of its parent.
 */
#include "entities/comp_host.hpp"
#include "widgets/child_placement.hpp"
#include "world/arena_core.hpp"

namespace plovix {
namespace {

void trace(const char* line) {
    if (world::debug.get().truthy()) {
        world::Logger.call("debug"_name, line);
    }
}

bool is_registered_or_queued(const ArenaCore& world, const CompHost& system) {
    const py::Object queue = world.attr("systems_to_add"_name);
    // The queue is None once `allocate` has emptied it into the registry, so that is ruled out
    // before the search.
    return world.host_registry()->find_system_index(system.attr("system_id"_name)) ||
           (!queue.is_none() && queue.contains(system));
}

}  // namespace

void ArenaCore::update(const py::Object& dt) const {
    const auto registry = host_registry();
    // A system's update may add to this list, take from it, or delete a system that is still in it.
    const py::List order = registry->update_order();
    // The size is read at each pass: an entry appended by an update is reached in the same frame,
    // and a shortened list is not read past its end.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const py::Object system = registry->system_at(order.item(i).as<u32>());
        if (!system.is_none() && system.attr("updateable"_name).truthy() && !system.attr("paused"_name).truthy()) {
            system.call("_update"_name, dt);
        }
    }
    trace("Plovix: Frame Update done, removing entities");
    call_method("remove_entities"_name);
    trace("Plovix: Frame Update Finished");
}

void ArenaCore::add_system(const py::Object& widget) const {
    const py::Object system = py::unproxy(widget);
    const py::Object system_id = system.attr("system_id"_name);
    const auto registry = host_registry();
    // A known id is ignored and its `on_add_system` does not run again. The queue is searched only
    // before initialisation, while it is still a list.
    if (registry->find_system_index(system_id) ||
        (!registry->initialized() && queued_system_ids().contains(system_id))) {
        return;
    }
    if (registry->initialized()) {
        registry->add_system(system_id, system);
    } else {
        attr("systems_to_add"_name).call("append"_name, system);
    }
    system.call("on_add_system"_name);
}

void ArenaCore::delete_system(const py::Name& system_id) const {
    const auto registry = host_registry();
    const py::Object system = registry->get_system(system_id);
    system.call("on_delete_system"_name);

    // Read before `remove_system`, because the index is found through the registration and
    // `clear_column` needs it afterwards.
    const u32 system_index = registry->get_system_index(system_id);
    // Read straight from the attribute, as `id_ledger()` would raise in a world that is not
    // allocated; here such a world just has no column to clear.
    const auto ledger = attr("id_ledger"_name).as<py::Ref<IdLedger>>();
    registry->remove_system(system_id);
    if (const auto host = py::try_cast<CompHost>(system)) {
        host->leave_world();
    }
    if (ledger) {
        ledger->clear_column(system_index);
    }

    const py::Object parent = system.attr("parent"_name);
    (parent.is_none() ? self() : parent).call("remove_widget"_name, system);
}

void ArenaCore::add_widget(const py::Object& widget, const py::Object& index, const py::Object& canvas) const {
    // A frame later, because a layout file sets a child's id only after it has added the child.
    if (const auto system = py::try_cast<CompHost>(widget); system && !is_registered_or_queued(*this, *system)) {
        system->add_system_later(self(), world::Clock);
    }
    place_child(self(), widget, index, canvas, {world::Widget, world::WidgetException});
}

void ArenaCore::remove_widget(const py::Object& widget) const {
    if (const auto system = py::try_cast<CompHost>(widget)) {
        system->call_method("on_remove_system"_name);
    }
    base().call("remove_widget"_name, py::unproxy(widget));
}

}  // namespace plovix
