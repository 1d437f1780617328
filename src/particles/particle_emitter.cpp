// The one table of an effect's parameters, which gives an emitter's properties, its copy and its saved keys.

#include "particles/particle_emitter.hpp"

#include "particles/field_access.hpp"

namespace plovix {
namespace {

// How a parameter's field appears in Python.

struct Plain {
    // The default face, which leaves the conversion to the `read_field` and `write_field` overload
    // for the field's type. The other faces inherit from it and hide just the functions that
    // differ; `parameter` picks them at compile time, with no virtual calls.
    static py::Object read(const auto& field) { return read_field(field); }
    static void write(auto& field, const py::Object& value) { write_field(field, value); }
    static void after_write(ParticleEmitter&) {}
};

// Hides only `write`, which makes a `py::Name` of the value; reading stays as in `Plain`.
struct Text : Plain {
    static void write(py::Name& field, const py::Object& value) { field = py::Name(value, "name"); }
};

// Shows an integer field as a bool. Writing 5 stores 1, and writing an empty list stores 0, since
// only the truth of the value is kept.
struct Flag : Plain {
    static py::Object read(i32 field) { return field != 0; }
    static void write(i32& field, const py::Object& value) { field = value.truthy(); }
};

// Python sees degrees while the field holds radians: writing 180 stores about 3.14159. Each
// conversion rounds to float, so reading a value and writing it back may change it slightly.
struct Degrees : Plain {
    static py::Object read(float radians) { return to_degrees(radians); }
    static void write(float& radians, const py::Object& value) { radians = to_radians(value.as<float>()); }
};

// For the parameters that the emission rate depends on. The method is called by its Python name,
// so an override runs, and only after the write, so it finds the new value.
struct SetsRate : Plain {
    static void after_write(ParticleEmitter& emitter) { emitter.call_method("calculate_emission_rate"_name); }
};

// Makes one row of the table. The field is a template argument, so the lambdas capture nothing and
// can become the plain function pointers of `EffectParameter`.
template <auto field, class Face = Plain>
constexpr EffectParameter parameter(const char* name, const char* doc = "How far a particle's value may differ.") {
    const auto get = [](const ParticleEmitter& emitter) { return Face::read(emitter.*field); };
    const auto set = [](ParticleEmitter& emitter, const py::Object& value) {
        // If this raises, `after_write` is not reached and the rate is not calculated again.
        Face::write(emitter.*field, value);
        Face::after_write(emitter);
    };
    // Skips the face, so degrees are not rounded and no rate is calculated. As `emission_rate` has
    // no row either, copying every row leaves the target's rate as it was.
    const auto copy = [](const ParticleEmitter& from, ParticleEmitter& to) { to.*field = from.*field; };
    return {name, doc, get, set, copy};
}

using E = ParticleEmitter;

// A field becomes a property, a copied value and a saved key by having a row here. The running
// state, such as `current_pos`, `active_particles` and `frame_time`, has none, so it is neither
// copied nor saved through the table. `effect_name` must stay first, and moving a row changes the
// order of saved keys. Rows without a doc are variances and take the default text.
constexpr EffectParameter parameters[] = {
    parameter<&E::effect_name, Text>("effect_name", "The effect that the emitter was made from."),
    parameter<&E::pos_offset>("pos_offset", "[x, y] from the entity, turned with the direction of emission."),
    parameter<&E::emit_angle_offset, Degrees>("emit_angle_offset", "Degrees from the entity's rotation."),
    parameter<&E::gravity>("gravity", "Gravity emitter: the acceleration [x, y] of every particle."),
    parameter<&E::pos_variance>("pos_variance", "Gravity emitter: how far off a particle may start, [x, y]."),
    parameter<&E::life_span, SetsRate>("life_span", "The seconds that a particle lives."),
    parameter<&E::paused, Flag>("paused", "A paused emitter neither follows its entity nor emits."),
    parameter<&E::emitter_type>("emitter_type", "0 for a gravity emitter, 1 for a radial one."),
    parameter<&E::number_of_particles, SetsRate>("number_of_particles", "Emitted in one life_span; the most alive."),
    parameter<&E::life_span_variance>("life_span_variance"),
    parameter<&E::start_scale>("start_scale", "A factor of the texture's size; at least 0.1 is used."),
    parameter<&E::start_scale_variance>("start_scale_variance"),
    parameter<&E::end_scale>("end_scale", "A factor of the texture's size; at least 0.1 is used."),
    parameter<&E::end_scale_variance>("end_scale_variance"),
    parameter<&E::emit_angle_variance, Degrees>("emit_angle_variance"),
    parameter<&E::start_rotation, Degrees>("start_rotation", "Of the particle itself, in degrees."),
    parameter<&E::start_rotation_variance, Degrees>("start_rotation_variance"),
    parameter<&E::end_rotation, Degrees>("end_rotation", "Of the particle itself, in degrees."),
    parameter<&E::end_rotation_variance, Degrees>("end_rotation_variance"),
    parameter<&E::speed>("speed", "Gravity emitter: a particle's speed at birth."),
    parameter<&E::speed_variance>("speed_variance"),
    parameter<&E::radial_acceleration>("radial_acceleration", "Gravity emitter: away from where it was born."),
    parameter<&E::radial_acceleration_variance>("radial_acceleration_variance"),
    parameter<&E::tangential_acceleration>("tangential_acceleration", "Gravity emitter: anticlockwise around there."),
    parameter<&E::tangential_acceleration_variance>("tangential_acceleration_variance"),
    parameter<&E::max_radius>("max_radius", "Radial emitter: the distance at which a particle is born."),
    parameter<&E::min_radius>("min_radius", "Radial emitter: the distance at which a particle ends."),
    parameter<&E::max_radius_variance>("max_radius_variance"),
    parameter<&E::rotate_per_second, Degrees>("rotate_per_second", "Radial emitter: degrees around the emitter."),
    parameter<&E::rotate_per_second_variance, Degrees>("rotate_per_second_variance"),
    parameter<&E::start_color>("start_color", "[r, g, b, a], each from 0 to 255."),
    parameter<&E::start_color_variance>("start_color_variance"),
    parameter<&E::end_color>("end_color", "[r, g, b, a], each from 0 to 255."),
    parameter<&E::end_color_variance>("end_color_variance"),
    parameter<&E::texture, Text>("texture", "The name of the texture that the particles are drawn with."),
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const EffectParameter> effect_parameters() { return parameters; }

}  // namespace plovix
