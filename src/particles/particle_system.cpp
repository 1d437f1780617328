/*
 * Takes a particle from creation to removal. make_particle hands the world a set of components;
 * get_component then supplies a slot and init_component fills its record from the emitter. update
 * moves the rows and asks the world to remove those that have ended, while clear_component and
 * free_slot undo the two earlier steps. counts_, indexed by slot, ties an emitter's
 * `active_particles` to these steps, so the slot has to be taken before its record is filled.
 */
#include "particles/particle_system.hpp"

namespace plovix {

void ParticleSystem::init(const py::Kwargs& kwargs) {
    py::super(py::class_of<ParticleSystem>(), self()).attr("__init__"_name).apply(py::none(), kwargs);
    // Kivy calls an `on_` handler when a value changes, not for a default, so the initial list is
    // passed on by hand; without this make_particle would find None and raise.
    on_system_names(*this, attr("system_names"_name));
}

void ParticleSystem::on_system_names(const py::Object& /*instance*/, const py::Object& value) {
    system_names_ = py::List::from(value);
}

void ParticleSystem::allocate(Buffer& master_buffer, const ReserveSpec& reserve_spec) {
    EffectHost::allocate(master_buffer, reserve_spec);
    // counts_ is already empty when the old counts are destroyed, so code that runs as an emitter
    // is released cannot meet a half-destroyed vector.
    std::exchange(counts_, {});
}

void ParticleSystem::references(py::Visitor& visit) {
    EffectHost::references(visit);
    visit(system_names_, count_for_next_slot_.emitter());
    for (const LiveCount& count : counts_) {
        visit(count.emitter());
    }
}

void ParticleSystem::create_particle(ParticleEmitter& emitter) {
    py::traced("plovix_particles.particle.ParticleSystem.create_particle", [&] { make_particle(emitter); });
}

void ParticleSystem::make_particle(ParticleEmitter& emitter) {
    static const py::Object& origin = py::forever(py::tuple(0.0, 0.0));
    static const py::Object& white = py::forever(py::tuple(255, 255, 255, 255));

    const py::Name renderer(attr("renderer_name"_name), nullptr);
    const py::Object names = system_names_;
    if (names.is_none()) {
        py::raise(py::TypeError, "'NoneType' object is not subscriptable");
    }
    if (names.size() < 5) {
        py::raise(py::IndexError, "system_names must name the particle, position, rotation, scale and colour systems");
    }
    const py::Object own = names.item(0), position = names.item(1), rotation = names.item(2), scale = names.item(3),
                     color = names.item(4);

    const py::Dict sprite;
    sprite.set_item("texture"_name, emitter.texture);
    const py::Dict components;
    components.set_item(own, emitter);
    components.set_item(position, origin);
    components.set_item(rotation, 0.0);
    components.set_item(scale, 0.0);
    components.set_item(color, white);
    components.set_item(renderer, sprite);
    // init_component sets the position, rotation, scale and colour rows as well as its own, so
    // those four components have to come before `own`.
    const py::List order = py::list(position, rotation, scale, color, own, renderer);

    // A game's hook may make particles too, while this one is on its way.
    LiveCount interrupted = std::exchange(count_for_next_slot_, LiveCount(emitter));
    try {
        arenacore().call("init_entity"_name, components, order, "zone"_kw = attr("particle_zone"_name));
    } catch (...) {
        // Besides restoring the outer count, this destroys one that no slot has taken: if
        // init_entity fails early, `active_particles` goes from, say, 7 to 8 and back to 7.
        count_for_next_slot_ = std::move(interrupted);
        throw;
    }
    count_for_next_slot_ = std::move(interrupted);
}

u32 ParticleSystem::get_component(const py::Object& zone) {
    const u32 component_index = EffectHost::get_component(zone);
    entry_at(counts_, component_index) = std::move(count_for_next_slot_);
    return component_index;
}

void ParticleSystem::init_component(u32 component_index, u32 entity_id, const py::Name& zone,
                                    ParticleEmitter& emitter) {
    const auto [particle, position, rotation, scale, tint] = add_row(component_index, entity_id, zone);
    spawn_particle({particle, position, rotation, scale, tint}, emitter);
    particle.component_index = component_index;
    holds_.point(component_index, particle.emitter, emitter, allocated_zone());
}

void ParticleSystem::clear_component(u32 component_index) {
    ParticleStruct& particle = record(component_index);
    // Keeps the emitter alive until the function returns, by which time the record no longer
    // points at it.
    const py::Ref<ParticleEmitter> released_last = holds_.take(component_index);
    particle = ParticleStruct();
}

void ParticleSystem::free_slot(u32 component_index) {
    count_down(component_index);
    EffectHost::free_slot(component_index);
}

void ParticleSystem::update(float dt) {
    const py::Object remove_entity = arenacore().attr("remove_entity"_name);
    for_each_row([&](ParticleStruct& particle, auto&... others) {
        if (!particle.emitter) [[unlikely]] {
            return;  // a game has cleared the record
        }
        advance_particle({particle, others...}, *particle.emitter, dt);
        if (particle.has_ended()) {
            const u32 entity_id = particle.entity_id;
            // Lets the emitter's count fall before the removal is requested; the count_down in
            // free_slot then finds an empty entry and changes nothing.
            count_down(particle.component_index);
            remove_entity(entity_id);
        }
    });
}

}  // namespace plovix
