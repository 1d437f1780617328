// The emitter system's prototypes, and the files that they are saved to and loaded from.

#include "assets/paths.hpp"
#include "assets/saved_file.hpp"
#include "particles/emitter_system.hpp"

namespace plovix {

void EmitterSystem::copy_emitter(const ParticleEmitter& from_emitter, ParticleEmitter& to_emitter) {
    for (const EffectParameter& parameter : effect_parameters().subspan(1)) {
        parameter.copy(from_emitter, to_emitter);
    }
    to_emitter.frame_time = from_emitter.frame_time;
    to_emitter.emission_rate = from_emitter.emission_rate;
}

py::Object EmitterSystem::prototypes() const {
    if (loaded_effects_.is_none()) {
        py::raise(py::TypeError, "'NoneType' object is not subscriptable");
    }
    return loaded_effects_;
}

void EmitterSystem::load_effect_from_data(const std::optional<py::Dict>& data, const py::Name& effect_name) {
    const auto prototype = py::make<ParticleEmitter>(effect_name);
    const py::Object values = data ? py::Object(*data) : py::none();
    for (const py::Object& name : values) {
        prototype->set_attr(name, values[name]);
    }
    prototypes().set_item(effect_name, prototype);
}

py::Ref<ParticleEmitter> EmitterSystem::create_effect(const py::Name& effect_name) const {
    auto emitter = py::make<ParticleEmitter>(effect_name);
    copy_data_into_emitter(*emitter, effect_name);
    return emitter;
}

void EmitterSystem::copy_data_into_emitter(ParticleEmitter& to_emitter, const py::Name& effect_name) const {
    copy_emitter(*prototypes()[effect_name].as<ParticleEmitter>(), to_emitter);
}

py::Dict EmitterSystem::flatten_effect_to_dict(const py::Ref<ParticleEmitter>& emitter) const {
    const py::Object source = emitter;
    const py::Dict effect;
    for (const py::Object& name : effect_property_names_) {
        effect.set_item(name, source.attr(name));
    }
    return effect;
}

void EmitterSystem::pickle_effect(const py::Ref<ParticleEmitter>& emitter, const py::Name& file_name) const {
    write_saved_file(file_name, call_method("flatten_effect_to_dict"_name, emitter));
}

py::Object EmitterSystem::load_effect(const py::Name& file_name) const {
    py::Object effect_name = file_stem(file_name);
    call_method("load_effect_from_data"_name, read_saved_file(file_name), effect_name);
    return effect_name;
}

}  // namespace plovix
