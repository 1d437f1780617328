/*
 * Publishes the map class to Python with its Kivy properties and their defaults. A change of the
 * map's size or of the widget's own size leads through the `on_` handlers to a new computation of
 * the margins.
 */
#include "framework/kivy.hpp"
#include "python/bind.hpp"
#include "transforms/field_plan.hpp"

namespace plovix::modules {
namespace {

// Called by name, so that an override in a Python subclass runs.
void recheck_margins(FieldPlan& map, const py::Object&, const py::Object&) { map.call_method("check_margins"_name); }

}  // namespace

void fieldplan(py::Module& module) {
    module.loads({"plovix_core.systems.comphost"});
    // `check_margins` looks up `Window` in this module, so the import is needed even though
    // nothing below uses it.
    module.imports(kivy::Window)
        .imports_from("kivy.properties", {"StringProperty", "ListProperty", "BooleanProperty"})
        .imports(kivy::Factory);

    py::Class<FieldPlan, CompHost> map(module, "FieldPlan", "The map that bounds a camera: set it as `currentmap`.");
    map.attribute("system_id", kivy::StringProperty("default_map"))
        .attribute("map_size", kivy::ListProperty(py::tuple(2000.0, 2000.0)))
        .attribute("window_size", kivy::ListProperty(py::tuple(0.0, 0.0)))
        .attribute("margins", kivy::ListProperty(py::tuple(0.0, 0.0)))
        .attribute("map_color", kivy::ListProperty(py::tuple(1.0, 1.0, 1.0, 1.0)))
        .attribute("do_components", kivy::BooleanProperty(false))
        .attribute("default_margins", kivy::ListProperty(py::tuple(0.0, 0.0)))
        .def("check_margins", &FieldPlan::check_margins, "Computes `margins` from the sizes of the map and the window.")
        .def("on_map_size", recheck_margins, {"instance", "value"})
        .def("on_size", recheck_margins, {"instance", "value"});
    // Lets kv rules and `Factory` refer to the class by name.
    kivy::register_with_factory(map.object());
}

}  // namespace plovix::modules
