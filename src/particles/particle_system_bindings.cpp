/*
 * Gives Python two classes: a view of one particle's record, and the system that owns and moves
 * the records. The view is bound first because its type becomes the default of the system's
 * `component_type`. The system's settings are Kivy properties on the class, which games can
 * override, and the C++ side reads `system_names`, `renderer_name` and `particle_zone` back by
 * name.
 */
#include "framework/kivy.hpp"
#include "memory/record_view_bindings.hpp"
#include "particles/field_access.hpp"
#include "particles/particle_system.hpp"
#include "transforms/transform_systems.hpp"

namespace plovix::modules {
namespace {

// The member pointer is a template argument, so each instantiation is a plain function that
// `property` can wrap. The record is fetched anew at every access.
template <auto field>
py::Object get_list(const ParticleComponent& view) {
    return read_field(view.record().*field);
}

template <auto field>
void set_list(ParticleComponent& view, const py::Object& value) {
    write_field(view.record().*field, value);
}

py::Object bind_component(py::Module& module) {
    using P = ParticleStruct;
    auto view = bind_view<ParticleComponent>(module, "ParticleComponent", "One particle. Each delta is per second.");
    // `entity_id` and `emitter` have no setter because update relies on them: it passes the first
    // to remove_entity and dereferences the second, which holds_ has to keep alive.
    view.readonly("entity_id", &P::entity_id, "The entity that has the slot now, or 4294967295.", py::undeletable)
        .field("current_time", &P::current_time, "The seconds that it has lived.")
        .field("total_time", &P::total_time, "The seconds after which it ends.")
        .property("start_pos", get_list<&P::start_pos>, set_list<&P::start_pos>, "Where its emitter was, as [x, y].")
        .property("velocity", get_list<&P::velocity>, set_list<&P::velocity>, "As [x, y].")
        .field("radial_acceleration", &P::radial_acceleration, "Away from `start_pos`.")
        .field("tangential_acceleration", &P::tangential_acceleration, "Anticlockwise around `start_pos`.")
        .field("emit_radius", &P::emit_radius, "The distance from a radial emitter.")
        .field("emit_radius_delta", &P::emit_radius_delta, "By how much `emit_radius` shrinks.")
        .field("rotation_delta", &P::rotation_delta, "In radians.")
        .field("scale_delta", &P::scale_delta)
        .readonly("emitter", &ParticleComponent::emitter, "The ParticleEmitter that it came from, or None.",
                  py::undeletable)
        .property("color_delta", get_list<&P::color_delta>, set_list<&P::color_delta>, "As [r, g, b, a].");
    // These name the single axes of the same stored pair: after `start_pos = [3, 4]`, `start_x`
    // reads 3 and `start_y` reads 4.
    bind_axes<&P::start_pos>(view, "start_x", "start_y");
    bind_axes<&P::velocity>(view, "velocity_x", "velocity_y");
    return view.object();
}

}  // namespace

void particle(py::Module& module) {
    // Comes before the binding of the system, since a class can only be bound on a base that is
    // bound already.
    module.loads({"plovix_particles.emitter", "plovix_core.systems.size_units", "plovix_core.systems.tint_units"});
    const py::Object component_type = bind_component(module);
    // The Python base is PooledCompHost, although the direct C++ base is EffectHost; Class only
    // requires that the named base be some C++ ancestor.
    py::Class<ParticleSystem, PooledCompHost> system(
        module, "ParticleSystem",
        "Moves particles and ends them. It, the other `system_names` and the renderer all need the `particle_zone`.");
    // The order of `system_names` is a contract with make_particle, which reads it by index: 0 is
    // this system, then position, rotation, scale and colour. Swapping "rotate" and "scale" would
    // raise no error there, but hand each system the other's value. The first name also has to
    // match `system_id`, so a game that renames the system changes both.
    system.attribute("system_id", kivy::StringProperty("particles"))
        .attribute("updateable", kivy::BooleanProperty(true))
        .attribute("type_size", kivy::NumericProperty(static_cast<i32>(sizeof(ParticleStruct))))
        .attribute("component_type", kivy::ObjectProperty(component_type))
        .attribute("processor", kivy::BooleanProperty(true))
        .attribute("system_names", kivy::ListProperty(py::list("particles", "position", "rotate", "scale", "color")))
        .attribute("renderer_name", kivy::StringProperty("particle_renderer"))
        .attribute("particle_zone", kivy::StringProperty("particles"))
        .def("__init__", &ParticleSystem::init)
        .def("on_system_names", &ParticleSystem::on_system_names, {"instance", "value"})
        .def("init_component", &ParticleSystem::init_component, {"component_index", "entity_id", "zone", "emitter"},
             "Draws a new particle's values from its emitter.")
        .def("clear_component", &ParticleSystem::clear_component, {"component_index"}, "Resets a record.")
        .def("remove_component", &ParticleSystem::remove_initialised_component, {"component_index"},
             "Frees a particle's slot, and lets its emitter make another.")
        .def("update", &ParticleSystem::update, {"dt"}, "Moves every particle, and removes those whose life is over.");
    // Lets kv rules create the system by its class name, through Kivy's Factory.
    kivy::register_with_factory(system.object());
}

}  // namespace plovix::modules
