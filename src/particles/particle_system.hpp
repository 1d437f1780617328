#pragma once

#include "particles/effect_host.hpp"
#include "particles/particle_motion.hpp"

namespace plovix {

class ParticleComponent : public ViewOf<ParticleStruct> {
public:
    static constexpr const char* python_module = "plovix_particles.particle";

    using ViewOf::ViewOf;

    py::Object emitter() const { return record().emitter ? record().emitter->self() : py::none(); }
};

/// One of an emitter's `active_particles`, for as long as this lives; or nothing.
class LiveCount {
public:
    LiveCount() = default;
    explicit LiveCount(ParticleEmitter& emitter) : emitter_(emitter) { ++emitter.active_particles; }
    LiveCount(LiveCount&&) noexcept = default;
    LiveCount& operator=(LiveCount other) noexcept {
        std::swap(emitter_, other.emitter_);
        return *this;
    }
    ~LiveCount() {
        if (emitter_) {
            --emitter_->active_particles;
        }
    }

    const py::Ref<ParticleEmitter>& emitter() const { return emitter_; }

private:
    py::Ref<ParticleEmitter> emitter_;
};

/// Creates each particle as an entity of the world, moves it at every step, and removes it when its life ends.
class ParticleSystem : public EffectHost<ParticleStruct, PositionStruct2D, RotateStruct2D, ScaleStruct2D, ColorStruct> {
public:
    static constexpr const char* python_module = ParticleComponent::python_module;

    /// The particle is one of the emitter's `active_particles` until it ends or is removed. All or nothing.
    void create_particle(ParticleEmitter& emitter);

    void init(const py::Kwargs& kwargs);
    void on_system_names(const py::Object& instance, const py::Object& value);
    void allocate(Buffer& master_buffer, const ReserveSpec& reserve_spec) override;

    u32 get_component(const py::Object& zone) override;
    void init_component(u32 component_index, u32 entity_id, const py::Name& zone, ParticleEmitter& emitter);
    void clear_component(u32 component_index) override;
    void update(float dt);

    void references(py::Visitor& visit) override;

protected:
    void free_slot(u32 component_index) override;

private:
    void make_particle(ParticleEmitter& emitter);
    /// Does nothing the second time, or for a particle that a game created itself and nobody counted.
    void count_down(u32 component_index) { entry_at(counts_, component_index) = LiveCount(); }

    py::Object system_names_;
    std::vector<LiveCount> counts_;  // by slot
    // The count of the particle that is being created, until the world has taken a slot for it.
    LiveCount count_for_next_slot_;
};

}  // namespace plovix
