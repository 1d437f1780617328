/*
 * Builds two Python classes: a plain component object that takes attributes freely, and the widget
 * class that systems derive from. The hooks without default work are bound to empty functions, so
 * a subclass that leaves one out still has it to call. Hooks with real defaults, such as
 * `init_component`, are bound to methods of `CompHost`. The finished system class is then handed
 * to Kivy's factory.
 */
#include "entities/comp_host.hpp"
#include "framework/kivy.hpp"
#include "python/bind.hpp"

namespace plovix::modules {
namespace {

// Only names a module and an attribute. Being `constinit`, it is set up without running any code
// at load time, when Python may not be ready.
constinit const py::Global world_debug{"plovix_core.arenacore", "debug"};

// A new component belongs to nobody: `no_index` stands in `entity_id` until an owner is written
// there.
void init_component_object(const py::Object& self, const py::Object& component_id) {
    self.set_attr("_id"_name, component_id);
    self.set_attr("entity_id"_name, no_index);
}

// There is one empty function for each parameter list, since a hook's binding takes its arguments
// from the function's signature.
void do_nothing(CompHost&) {}
void ignore_value(CompHost&, const py::Object&) {}
void ignore_allocation(CompHost&, const py::Ref<Buffer>&, const std::optional<py::Dict>&) {}

}  // namespace

void comphost(py::Module& module) {
    module.loads({"plovix_core.managers.host_registry", "plovix_core.managers.id_ledger",
                  "plovix_core.memory_handlers.indexing", "plovix_core.uix.panelnode"});
    module.imports(world_debug).imports(kivy::Logger);

    // Its instances must take any attribute, because the default `init_component` turns each item
    // of `args` into one.
    py::PythonClass(module, "Component", "A plain system's component. It takes any attribute.")
        .def("__init__", init_component_object, {"component_id"})
        .create();

    py::Class<CompHost, PanelNode> system(
        module, "CompHost",
        "The base of every system. Subclass it, set `system_id`, `arenacore` and `updateable`, and override `update`.");
    // The registry writes `system_index` only for a system with components, so it stays None for
    // one whose `do_components` is False. With the default `update_time` of 1/60 and nothing left
    // over, a `dt` of 0.04 makes two steps and leaves about 0.0067 seconds.
    system.attribute("system_id", kivy::StringProperty(py::none(), "allownone"_kw = true))
        .attribute("system_index", kivy::NumericProperty(py::none()))
        .attribute("updateable", kivy::BooleanProperty(false))
        .attribute("paused", kivy::BooleanProperty(false))
        .attribute("arenacore", kivy::ObjectProperty(py::none()))
        .attribute("camerarig", kivy::StringProperty(py::none(), "allownone"_kw = true))
        .attribute("update_time", kivy::NumericProperty(1.0 / 60.0))
        .attribute("do_allocation", kivy::BooleanProperty(false))
        .attribute("do_components", kivy::BooleanProperty(true))
        .attribute("zones", kivy::ListProperty(py::List()))
        .field("frame_time", &CompHost::frame_time, "The seconds that earlier ticks left over.")
        .readonly("components", &CompHost::components, "The components by index, with None where one was removed.")
        .def("__init__", &CompHost::init)
        .def("allocate", ignore_allocation, {"master_buffer", "reserve_spec"},
             "Hook: takes the system's memory, if `do_allocation` is true.")
        .def("update", ignore_value, {"dt", "/"}, "Hook: one fixed step of `update_time` seconds.")
        .def("_update", &CompHost::_update, {"dt", "/"}, "Runs `update` for each whole step that has passed.")
        .def("get_component", &CompHost::get_component, {"zone", "/"}, "Takes a slot and returns its index.")
        .def("create_component", &CompHost::create_component, {"entity_id", "zone", "args"},
             "Gives a live entity that has none here a component and returns its index.")
        .def("init_component", &CompHost::init_component, {"component_index", "entity_id", "zone", "args"},
             "Hook: fills a new component. By default each item of the dict `args` becomes an attribute.")
        .def("clear_component", ignore_value, {"component_index", "/"}, "Hook: runs before a slot is freed.")
        .def("remove_component", &CompHost::remove_component, {"component_index", "/"}, "Clears and frees a slot.")
        .def("on_add_system", do_nothing, "Hook: the world has queued or registered the system.")
        .def("on_remove_system", do_nothing, "Hook: the system is about to leave its parent widget.")
        .def("on_delete_system", do_nothing, "Hook: the world is about to unregister the system.")
        .def("on_camerarig", &CompHost::on_camerarig, {"instance", "value"},
             "Moves the system under the camera of that id, or for None under the world.");
    // The factory lets kv rules name the class. It needs the finished class object, so this
    // follows the last binding.
    kivy::register_with_factory(system.object());
}

}  // namespace plovix::modules
