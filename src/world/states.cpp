#include "world/arena_core.hpp"

namespace plovix {
namespace {

/// What a system is drawn under: its camera system, or the world.
py::Object home_of(const py::Object& system, const ArenaCore& world) {
    const py::Object camera_id = system.attr("camerarig"_name);
    return camera_id.is_none() ? world.self() : world.host_registry()->get_system(camera_id.as<py::Name>());
}

bool is_child(const py::Object& widget, const py::Object& parent) {
    return parent.attr("children"_name).contains(widget);
}

}  // namespace

void ArenaCore::add_state(const py::Object& state_name, const py::Object& screenmanager_screen,
                          const py::Object& systems_added, const py::Object& systems_removed,
                          const py::Object& systems_paused, const py::Object& systems_unpaused,
                          const py::Object& on_change_callback) const {
    const py::Dict state;
    const auto list_systems = [&](const char* key, const py::Object& system_ids) {
        state.set_item(key, system_ids.is_none() ? py::List() : system_ids);
    };
    list_systems("systems_added", systems_added);
    list_systems("systems_removed", systems_removed);
    list_systems("systems_paused", systems_paused);
    list_systems("systems_unpaused", systems_unpaused);

    attr("states"_name).set_item(state_name, state);
    attr("gamescreenmanager"_name).attr("states"_name).set_item(state_name, screenmanager_screen);
    attr("state_callbacks"_name).set_item(state_name, on_change_callback);
}

void ArenaCore::on_state(const py::Object& /*instance*/, const py::Object& value) const {
    if (!attr("states"_name).contains(value)) {
        set_attr("state"_name, "initial");
        set_attr("_last_state"_name, "initial");
        py::print("State does not exist, resetting to initial");
        return;
    }
    const py::Object state = attr("states"_name)[value];
    // Every id is looked up before anything changes, so that a state that names an unknown system changes nothing.
    const auto systems_in = [&](const char* key) {
        std::vector<py::Object> systems;
        for (const py::Object& system_id : state[key]) {
            systems.push_back(host_registry()->get_system(system_id.as<py::Name>()));
        }
        return systems;
    };
    const auto added_systems = systems_in("systems_added"), removed_systems = systems_in("systems_removed");
    const auto paused = systems_in("systems_paused"), unpaused = systems_in("systems_unpaused");

    attr("gamescreenmanager"_name).set_attr("state"_name, value);
    // Homes are read only now: what the screen change runs (a binding, a screen's events) may have moved a system.
    // A system that is under the world already is not added, and its camera is not asked for.
    const auto with_homes = [&](const std::vector<py::Object>& systems, bool unless_under_world) {
        std::vector<std::pair<py::Object, py::Object>> placements;
        for (const py::Object& system : systems) {
            if (!unless_under_world || !is_child(system, self())) {
                placements.emplace_back(system, home_of(system, *this));
            }
        }
        return placements;
    };
    const auto added = with_homes(added_systems, true), removed = with_homes(removed_systems, false);
    for (const auto& [system, home] : added) {
        if (!is_child(system, home)) {
            home.call("add_widget"_name, system);
        }
    }
    for (const auto& [system, home] : removed) {
        // A camera is told even when the system is not under it.
        if (!home.is(self()) || is_child(system, home)) {
            home.call("remove_widget"_name, system);
        }
    }
    for (const py::Object& system : paused) {
        system.set_attr("paused"_name, true);
    }
    for (const py::Object& system : unpaused) {
        system.set_attr("paused"_name, false);
    }

    if (const py::Object callback = attr("state_callbacks"_name)[value]; !callback.is_none()) {
        callback(value, attr("_last_state"_name));
    }
    set_attr("_last_state"_name, value);
}

}  // namespace plovix
