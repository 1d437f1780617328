// Emitters on entities, and when they emit. The effects that they are made from are in effects.cpp.

#include "particles/emitter_system.hpp"

#include "particles/editor_schema.hpp"
#include "particles/particle_system.hpp"

namespace plovix {
namespace {

// Numbers the slots of all components in one run: slot 1 of component 3 is 3 * MAX_EMITTERS + 1.
// No two slots share a number as long as `slot` stays below MAX_EMITTERS.
std::size_t hold_number(u32 component_index, std::size_t slot) { return component_index * MAX_EMITTERS + slot; }

/// `slot` is a record's pointer to the emitter. A game's hooks may empty it, which ends the burst.
void emit_due_particles(ParticleEmitter* const& slot, float dt, const py::Ref<ParticleSystem>& particles) {
    // Holds a reference of its own, because a hook run by `create_particle` may empty the slot
    // while `*emitter` is still in use.
    const py::Ref<ParticleEmitter> emitter = *slot;
    // The due count is taken once, so emissions that the limit or an emptied slot cuts off are
    // dropped, not postponed. Slot and limit are tested again before each particle.
    for (i32 due = emitter->take_due_emissions(dt); due > 0 && slot == emitter.get() && !emitter->is_at_limit();
         --due) {
        // Tested inside the loop, so an effect without a particle system raises only once a
        // particle is really to be created.
        if (!particles) {
            py::raise(py::TypeError, "the effect {!r} has a particle to emit, but particle_system is not set",
                      emitter->effect_name);
        }
        particles->create_particle(*emitter);
    }
}

}  // namespace

void EmitterSystem::init(const py::Kwargs& kwargs) {
    py::super(py::class_of<EmitterSystem>(), self()).attr("__init__"_name).apply(py::none(), kwargs);
    loaded_effects_ = py::Dict();
    const py::List names;
    for (const EffectParameter& parameter : effect_parameters()) {
        // Keeps the order of the parameter table, which is also the order of the saved keys.
        names.append(parameter.name);
    }
    effect_property_names_ = names;

    editor_type = "subobject";
    subobject_field = "emitters";
    subobject_name_field = "effect_name";
    editor_fields = describe_editor_fields();
    panels = describe_editor_panels();
}

py::Ref<EmitterComponent> EmitterSystem::component_at(u32 component_index) const {
    const py::Object view = imz_components().view(component_index);
    return view.as<EmitterComponent>();
}

// Goes from the entity to its component index under this system's `system_id`, then to the view at
// that index.
py::Ref<EmitterComponent> EmitterSystem::component_of(u32 entity_id) const {
    imz_components();  // raises before `allocate`
    const py::Object entity = arenacore().attr("entities"_name)[entity_id];
    return component_at(entity.as<Entity>()->get_component_index(attr("system_id"_name)));
}

EmitterStruct& EmitterSystem::record_in_use(const EmitterComponent& component) const {
    // A view may point into an earlier store whose index is in use again in the present one, so
    // the addresses of the records are compared as well as the index.
    if (!is_in_use(component.id()) || &record(component.id()) != &component.record()) {
        py::raise(NoComponentActiveError, "the emitter component has been removed");
    }
    return component.record();
}

py::Ref<ParticleEmitter> EmitterSystem::new_emitter(const py::Object& effect_name) const {
    // Called by its Python name, so that a game's override of `create_effect` is the one that
    // runs.
    return call_method("create_effect"_name, effect_name).as<ParticleEmitter>();
}

i32 EmitterSystem::insert_effect_into_component(ParticleEmitter& emitter, EmitterComponent& component) {
    return py::traced("plovix_particles.emitter.EmitterSystem.insert_effect_into_component", [&] {
        auto& slots = record_in_use(component).emitters;
        // With no null slot, `find` gives the end, and the difference is then MAX_EMITTERS.
        const std::size_t slot = std::ranges::find(slots, nullptr) - slots.begin();
        if (slot == MAX_EMITTERS) {
            py::raise(TooManyEmitters,
                      "Change MAX_EMITTERS inparticles_config to have more emitters per entity oruse less emitters");
        }
        // Stores the reference and fills the record's pointer together; the component's list is
        // refreshed only after that.
        holds_.point(hold_number(component.id(), slot), slots[slot], emitter, allocated_zone());
        component.refresh_list();
        return static_cast<i32>(slot);
    });
}

void EmitterSystem::init_component(u32 component_index, u32 entity_id, const py::Name& zone, const py::Object& args) {
    const py::Ref<EmitterComponent> component = component_at(component_index);
    // The row has to exist first, since `insert_effect_into_component` raises for a record that is
    // not in use. Two names in `args` then take slots 0 and 1.
    add_row(component_index, entity_id, zone);
    for (const py::Object& effect_name : args) {
        insert_effect_into_component(*new_emitter(effect_name), *component);
    }
}

void EmitterSystem::clear_component(u32 component_index) {
    const py::Object view = imz_components().view(component_index);
    const py::Ref<EmitterComponent> component = py::try_cast<EmitterComponent>(view);
    EmitterStruct& cleared = record(component_index);
    // Collects the emitters so that they are let go on return, when the pointers, the entity id
    // and the list are already cleared. A finaliser that runs then finds no half-cleared
    // component.
    std::array<py::Ref<ParticleEmitter>, MAX_EMITTERS> released_last;
    for (std::size_t slot = 0; slot < MAX_EMITTERS; ++slot) {
        released_last[slot] = holds_.take(hold_number(component_index, slot));
    }
    cleared.entity_id = no_index;
    if (component) {
        component->forget_list();
    }
}

i32 EmitterSystem::add_effect(u32 entity_id, const py::Name& effect_name) {
    component_of(entity_id);  // nothing is created for an entity that has none
    const py::Ref<ParticleEmitter> emitter = new_emitter(effect_name);
    // Looked up again: a game's own `create_effect` may have given the slot to another entity.
    return insert_effect_into_component(*emitter, *component_of(entity_id));
}

void EmitterSystem::remove_effect(u32 entity_id, i32 index) {
    const py::Ref<EmitterComponent> component = component_of(entity_id);
    // Without this test, index MAX_EMITTERS would be the hold number of slot 0 of the next
    // component.
    if (index < 0 || index >= i32{MAX_EMITTERS}) {
        py::raise(py::IndexError, "an emitter's index is from 0 to {}, not {}", MAX_EMITTERS - 1, index);
    }
    // Lives until the list is refreshed. A slot that is already empty gives an empty reference, so
    // removing it twice does no more than refresh the list.
    const py::Ref<ParticleEmitter> released_last = holds_.take(hold_number(component->id(), index));
    component->refresh_list();
}

void EmitterSystem::update(float dt) {
    const auto particles = attr("particle_system"_name).as<py::Ref<ParticleSystem>>();
    for_each_row([&](const EmitterStruct& record, const PositionStruct2D& position, const RotateStruct2D& rotation) {
        const u32 entity_id = record.entity_id;
        for (ParticleEmitter* const& slot : record.emitters) {
            // The id changes if a game's hook has given the record to another entity meanwhile.
            if (slot && !slot->paused && record.entity_id == entity_id) {
                // Placed before it emits, because new particles start from the emitter's
                // `current_pos`. A paused emitter gets neither call, so its time stands still too.
                slot->place(position, rotation);
                emit_due_particles(slot, dt, particles);
            }
        }
    });
}

}  // namespace plovix
