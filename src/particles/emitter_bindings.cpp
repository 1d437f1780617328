#include "framework/kivy.hpp"
#include "memory/record_view_bindings.hpp"
#include "particles/emitter_system.hpp"
#include "particles/field_access.hpp"
#include "particles/particle_system.hpp"
#include "python/bytes.hpp"

namespace plovix::modules {
namespace {

void bind_emitter(py::Module& module) {
    py::Class<ParticleEmitter> emitter(module, "ParticleEmitter",
                                       "An effect's parameters, which may be changed while it is emitting.");
    emitter.constructor<py::Name>({"effect_name"})
        .def("calculate_emission_rate", &ParticleEmitter::calculate_emission_rate,
             "Makes it emit `number_of_particles` in each `life_span`. Setting either calls this.");
    for (const EffectParameter& parameter : effect_parameters()) {
        emitter.property(parameter.name, parameter.get, parameter.set, parameter.doc);
    }
    bind_axes<&ParticleEmitter::pos_offset>(emitter, "x_offset", "y_offset");
    bind_axes<&ParticleEmitter::gravity>(emitter, "gravity_x", "gravity_y");
    bind_axes<&ParticleEmitter::pos_variance>(emitter, "x_variance", "y_variance");
}

py::Object bind_component(py::Module& module) {
    return bind_view<EmitterComponent>(module, "EmitterComponent", "The emitters of one entity.")
        .readonly("entity_id", &EmitterStruct::entity_id, "The entity that has the slot now, or 4294967295.",
                  py::undeletable)
        .readonly("emitters", &EmitterComponent::emitters,
                  "A ParticleEmitter or None for each slot. Change it with `add_effect` and `remove_effect`.",
                  py::undeletable)
        .object();
}

void bind_system(py::Module& module, const py::Object& component_type) {
    using System = EmitterSystem;
    py::Class<System, PooledCompHost> system(
        module, "EmitterSystem",
        "Gives entities particle effects. Set `particle_system`, load the effects, and create an entity with a list "
        "of their names, after its position and its rotation.");
    system.attribute("system_id", kivy::StringProperty("emitters"))
        .attribute("type_size", kivy::NumericProperty(static_cast<i32>(sizeof(EmitterStruct))))
        .attribute("component_type", kivy::ObjectProperty(component_type))
        .attribute("updateable", kivy::BooleanProperty(true))
        .attribute("processor", kivy::BooleanProperty(true))
        .attribute("system_names", kivy::ListProperty(py::list("emitters", "position", "rotate")))
        .attribute("particle_system", kivy::ObjectProperty(py::none()))
        .readonly("loaded_effects", &System::loaded_effects, "A new list of the names of the loaded effects.")
        .readonly("editor_fields", &System::editor_fields, "For an editor: a slider or a choice for each parameter.")
        .readonly("panels", &System::panels, "For an editor: how the parameters are grouped.")
        .readonly("editor_type", &System::editor_type)
        .readonly("subobject_field", &System::subobject_field)
        .readonly("subobject_name_field", &System::subobject_name_field)
        .def("__init__", &System::init)
        .def("init_component", &System::init_component, {"component_index", "entity_id", "zone", "args"},
             "Attaches an emitter for each effect that `args` names.")
        .def("clear_component", &System::clear_component, {"component_index"}, "Detaches all emitters of a record.")
        .def("remove_component", &System::remove_initialised_component, {"component_index"}, "Clears and frees a slot.")
        .def("add_effect", &System::add_effect, {"entity_id", "effect_name"},
             "Attaches one more emitter to an entity, and returns its index in `emitters`.")
        .def("remove_effect", &System::remove_effect, {"entity_id", "index"},
             "Detaches an emitter. Its particles live out their lives.")
        .def("update", &System::update, {"dt"}, "Places every emitter, and emits the particles that are due.")
        .def("load_effect_from_data", &System::load_effect_from_data, {"data", "effect_name"},
             "Loads an effect from a dict of ParticleEmitter's properties.")
        .def("create_effect", &System::create_effect, {"effect_name", "/"}, "A new emitter of a loaded effect.")
        .def("copy_data_into_emitter", &System::copy_data_into_emitter, {"to_emitter", "effect_name"},
             "Gives an emitter the parameters of a loaded effect.")
        .def("flatten_effect_to_dict", &System::flatten_effect_to_dict, {"emitter", "/"},
             "An emitter's parameters by name.")
        .def("pickle_effect", &System::pickle_effect, {"emitter", "file_name"},
             "Saves an emitter's parameters. If it fails, an older file is left whole.")
        .def("load_effect", &System::load_effect, {"file_name", "/"},
             "Loads a saved effect under the file's name without its extension, and returns that name.");
    kivy::register_with_factory(system.object());
}

}  // namespace

void emitter(py::Module& module) {
    module.loads(
        {"plovix_particles.particle", "plovix_core.systems.placement_units", "plovix_core.systems.turn_units"});
    module.imports(kivy::Factory)
        .imports_from("kivy.properties",
                      {"StringProperty", "NumericProperty", "ObjectProperty", "BooleanProperty", "ListProperty"})
        .attribute("pickle", py::import(py::pickle_module))
        .imports_from("os", {"path"});
    module.exception(TooManyEmitters, "An entity was given more emitters than it has slots for.");
    bind_emitter(module);
    bind_system(module, bind_component(module));
}

}  // namespace plovix::modules
