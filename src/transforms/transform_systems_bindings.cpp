/*
 * Publishes four pairs of Python classes, each a system and the view through which scripts read
 * one of its records. Each of the four functions at the end adds one pair to the module it is
 * given: it loads the pool host's module, hands a description to `bind_transform`, and continues
 * the returned view with that record's own members. `bind_transform` does what the pairs share, so
 * the system is already bound and registered when those members are added.
 */
#include "framework/kivy.hpp"
#include "memory/record_view_bindings.hpp"
#include "transforms/transform_systems.hpp"

namespace plovix::modules {
namespace {

// The strings that differ between the systems. `value_parameter` is the Python name of the last
// argument of `init_component`; only the rotation replaces the default, with `r`.
struct SystemDescription {
    const char* name;
    const char* system_id;
    const char* doc;
    const char* value_parameter = "args";
};

/// Binds a system and its view, and gives the view's table to be continued.
template <class System, class View>
py::Class<View, MemComponent> bind_transform(py::Module& module, const char* view_name, const char* view_doc,
                                             const SystemDescription& description) {
    using Record = std::remove_reference_t<decltype(std::declval<View>().record())>;
    module.imports(kivy::Factory)
        .imports_from("kivy.properties", {"ObjectProperty", "NumericProperty", "StringProperty"});
    // The view comes first because the system's `component_type` below refers to its class object.
    auto view = bind_view<View>(module, view_name, view_doc);
    view.readonly("entity_id", &Record::entity_id, "The entity that has the slot now, or 4294967295.");

    py::Class<System, PooledCompHost> system(module, description.name, description.doc);
    // `type_size` measures the struct that `View::record()` refers to, so a member added to that
    // struct changes the value in Python by itself.
    system.attribute("system_id", kivy::StringProperty(description.system_id))
        .attribute("type_size", kivy::NumericProperty(static_cast<i32>(sizeof(Record))))
        .attribute("component_type", kivy::ObjectProperty(view.object()))
        .def("init_component", &System::init_component,
             {"component_index", "entity_id", "zone", description.value_parameter}, "Fills a new record.")
        .def("clear_component", &System::clear_component, {"component_index", "/"}, "Resets a record.");
    kivy::register_with_factory(system.object());
    return view;
}

}  // namespace

void placement_units(py::Module& module) {
    module.loads({"plovix_core.systems.pooledcomphost"});
    // x and y are bound straight to members of the struct, whereas `pos` goes through a getter and
    // a setter of the view.
    bind_transform<PositionSystem2D, PositionComponent2D>(
        module, "PositionComponent2D", "Where an entity's centre is.",
        {"PositionSystem2D", "position", "Gives entities a position. Create one with (x, y)."})
        .field("x", &PositionStruct2D::x)
        .field("y", &PositionStruct2D::y)
        .property("pos", &PositionComponent2D::pos, &PositionComponent2D::set_pos, "The tuple (x, y).", "new_pos");
}

void turn_units(py::Module& module) {
    module.loads({"plovix_core.systems.pooledcomphost"});
    bind_transform<RotateSystem2D, RotateComponent2D>(
        module, "RotateComponent2D", "How an entity is turned about its centre.",
        {"RotateSystem2D", "rotate", "Gives entities a rotation. Create one with an angle in degrees.", "r"})
        .field("r", &RotateStruct2D::r, "In degrees.");
}

void size_units(py::Module& module) {
    module.loads({"plovix_core.systems.pooledcomphost"});
    bind_transform<ScaleSystem2D, ScaleComponent2D>(
        module, "ScaleComponent2D", "How an entity is scaled.",
        {"ScaleSystem2D", "scale", "Gives entities a scale. Create one with a number, or with the tuple (sx, sy)."})
        .field("sx", &ScaleStruct2D::sx)
        .field("sy", &ScaleStruct2D::sy)
        .property("s", &ScaleComponent2D::s, &ScaleComponent2D::set_s, "Reads the mean of sx and sy, and sets both.");
}

void tint_units(py::Module& module) {
    module.loads({"plovix_core.systems.pooledcomphost"});
    // The channels use accessor pairs instead of plain fields; the template argument picks the
    // channel, 0 to 3 for r, g, b and a.
    bind_transform<ColorSystem, ColorComponent>(
        module, "ColorComponent", "An entity's colour. Each channel is an integer from 0 to 255.",
        {"ColorSystem", "color", "Gives entities a colour. Create one with (r, g, b, a), each from 0 to 255."})
        .property("r", &ColorComponent::channel<0>, &ColorComponent::set_channel<0>)
        .property("g", &ColorComponent::channel<1>, &ColorComponent::set_channel<1>)
        .property("b", &ColorComponent::channel<2>, &ColorComponent::set_channel<2>)
        .property("a", &ColorComponent::channel<3>, &ColorComponent::set_channel<3>);
}

}  // namespace plovix::modules
