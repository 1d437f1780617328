#pragma once

#include "particles/effect_host.hpp"
#include "particles/emitter_component.hpp"

namespace plovix {

inline constinit const py::Global TooManyEmitters{ParticleEmitter::python_module, "TooManyEmitters"};

/// Keeps a prototype of each loaded effect, attaches copies of them to entities, and at every step places these
/// emitters and has the `particle_system` create the particles that are due.
class EmitterSystem : public EffectHost<EmitterStruct, PositionStruct2D, RotateStruct2D> {
public:
    static constexpr const char* python_module = ParticleEmitter::python_module;

    /// Gives the slot that the emitter took, which is the lowest free one.
    i32 insert_effect_into_component(ParticleEmitter& emitter, EmitterComponent& component);
    /// `to_emitter` keeps its name, its place and its live particles.
    static void copy_emitter(const ParticleEmitter& from_emitter, ParticleEmitter& to_emitter);

    void init(const py::Kwargs& kwargs);

    // Emitters on entities: emitter_system.cpp.
    void init_component(u32 component_index, u32 entity_id, const py::Name& zone, const py::Object& args);
    void clear_component(u32 component_index) override;
    i32 add_effect(u32 entity_id, const py::Name& effect_name);
    /// The emitter's particles live out their lives.
    void remove_effect(u32 entity_id, i32 index);
    void update(float dt);

    // Prototypes and files: effects.cpp.
    void load_effect_from_data(const std::optional<py::Dict>& data, const py::Name& effect_name);
    py::Ref<ParticleEmitter> create_effect(const py::Name& effect_name) const;
    void copy_data_into_emitter(ParticleEmitter& to_emitter, const py::Name& effect_name) const;
    py::List loaded_effects() const { return py::List::from(loaded_effects_); }
    py::Dict flatten_effect_to_dict(const py::Ref<ParticleEmitter>& emitter) const;
    void pickle_effect(const py::Ref<ParticleEmitter>& emitter, const py::Name& file_name) const;
    py::Object load_effect(const py::Name& file_name) const;

    void references(py::Visitor& visit) override {
        EffectHost::references(visit);
        visit(loaded_effects_, effect_property_names_, editor_fields, panels);
    }

private:
    /// An IndexError for an entity that has none.
    py::Ref<EmitterComponent> component_of(u32 entity_id) const;
    py::Ref<EmitterComponent> component_at(u32 component_index) const;
    /// Raises unless this is the view of a slot that is in use in the present store.
    EmitterStruct& record_in_use(const EmitterComponent& component) const;
    py::Ref<ParticleEmitter> new_emitter(const py::Object& effect_name) const;
    py::Object prototypes() const;

    // These and the editor's are None until `init` has run.
    py::Object loaded_effects_;
    py::Object effect_property_names_;

public:
    // For an editor of effects: see editor_schema.hpp.
    py::Object editor_fields;
    py::Object subobject_field;
    py::Object editor_type;
    py::Object subobject_name_field;
    py::Object panels;
};

}  // namespace plovix
