#pragma once

#include <span>

#include "particles/emitter_fields.hpp"
#include "python/name.hpp"
#include "python/python.hpp"

namespace plovix {

struct EmitterNames {
    py::Name effect_name;
    py::Name texture;
};

/// One effect's parameters, and the running state of one emitter of that effect.
class ParticleEmitter : public py::Native, public EmitterNames, public EmitterFields {
public:
    static constexpr const char* python_module = "plovix_particles.emitter";

    explicit ParticleEmitter(py::Name name) { effect_name = std::move(name); }
};

/// One parameter of an effect: a property of every emitter, and a key of saved effects.
struct EffectParameter {
    const char* name;
    const char* doc;
    py::Object (*get)(const ParticleEmitter& emitter);
    void (*set)(ParticleEmitter& emitter, const py::Object& value);
    /// The value as it is held, without the rounding or the side effects of `get` and `set`.
    void (*copy)(const ParticleEmitter& from, ParticleEmitter& to);
};

/// All of them, in the order in which an effect is saved. The first is `effect_name`.
std::span<const EffectParameter> effect_parameters();

}  // namespace plovix
