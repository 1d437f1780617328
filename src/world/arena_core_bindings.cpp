#include "framework/kivy.hpp"
#include "python/bind.hpp"
#include "world/arena_core.hpp"

namespace plovix::modules {

void arenacore(py::Module& module) {
    module.loads({"plovix_core.managers.asset_depots", "plovix_core.systems.placement_units",
                  "plovix_core.memory_handlers.utils"});
    const py::Object none;
    module.imports(kivy::Widget)
        .imports(kivy::WidgetException)
        .imports_from("kivy.properties", {"StringProperty", "ObjectProperty", "DictProperty", "NumericProperty"})
        .imports(kivy::Clock)
        .imports(kivy::RenderContext)
        .imports(kivy::Logger)
        .attribute("debug", false)
        .def("test_arenacore", test_arenacore, "Builds a small world by hand and prints its entities.")
        .exception(ArenaCoreOutOfSpaceError,
                   "A system needs more memory than is left of the world's size_of_arenacore.");

    py::PythonClass(module, "ArenaCore",
                    "The world: the parent of a game's systems, and the owner of its entities and its memory.",
                    kivy::Widget)
        .attribute("state", kivy::StringProperty("initial"))
        .attribute("gamescreenmanager", kivy::ObjectProperty(none))
        .attribute("zones", kivy::DictProperty(py::Dict()))
        .attribute("size_of_arenacore", kivy::NumericProperty(1024))
        .attribute("size_of_entity_block", kivy::NumericProperty(16))
        .attribute("update_time", kivy::NumericProperty(1.0 / 60.0))
        .attribute("system_count", kivy::NumericProperty(static_cast<i32>(DEFAULT_SYSTEM_COUNT)))
        .attribute("model_format_allocations", kivy::DictProperty(py::Dict()))
        .def("__init__", &ArenaCore::init)
        .def("ensure_startup", &ArenaCore::ensure_startup, {"list_of_systems"},
             "Whether a system is queued for each of these ids. Logs the first that is not.")
        .def("allocate", &ArenaCore::allocate,
             "Takes `size_of_arenacore` KiB, once, and shares them among the entities, the systems and the models.")
        .def("init_arenacore", &ArenaCore::init_arenacore, {"list_of_systems", {"callback", none}},
             "Waits for the listed systems, allocates, starts the updates and then calls `callback()`.")
        .def("add_state", &ArenaCore::add_state,
             {"state_name",
              {"screenmanager_screen", none},
              {"systems_added", none},
              {"systems_removed", none},
              {"systems_paused", none},
              {"systems_unpaused", none},
              {"on_change_callback", none}},
             "Declares what happens when `state` is set to this name. The callback gets the new name and the last.")
        .def("on_state", &ArenaCore::on_state, {"instance", "value"}, "Applies a state.")
        .def("get_entity", &ArenaCore::get_entity, {"zone"}, "Takes a row without components and returns its id.")
        .def("init_entity", &ArenaCore::init_entity, {"components_to_use", "component_order", {"zone", "general"}},
             "Creates an entity and returns its id. Each system in the list `component_order` makes its component, "
             "in that order, from its item of the dict `components_to_use`.")
        .def("timed_remove_entity", &ArenaCore::timed_remove_entity, {"entity_id", "dt"},
             "Queues an entity to be removed at the end of the update. `dt` is ignored, so that a clock can call this.")
        .def("remove_entity", &ArenaCore::remove_entity, {"entity_id"}, "Removes an entity and its components at once.")
        .def("update", &ArenaCore::update, {"dt"}, "Updates each running system, then removes the queued entities.")
        .def("remove_entities", &ArenaCore::remove_entities, "Removes the entities in `entities_to_remove`.")
        .def("clear_entities", &ArenaCore::clear_entities, "Removes every entity at once.")
        .def("delete_system", &ArenaCore::delete_system, {"system_id"},
             "Unregisters a system and takes it from its parent. Entities live on without their component in it.")
        .def("add_system", &ArenaCore::add_system, {"widget"},
             "Queues a system for `allocate` or, after that, registers it without memory.")
        .def("add_widget", &ArenaCore::add_widget, {"widget", {"index", 0}, {"canvas", none}},
             "Adds a widget or a system. A new system goes to `add_system` on the next frame.")
        .def("remove_widget", &ArenaCore::remove_widget, {"widget"}, "Removes a child. A system stays registered.")
        .create();
}

}  // namespace plovix::modules
