#include "particles/editor_schema.hpp"

#include <variant>

#include "particles/emitter_fields.hpp"

namespace plovix {
namespace {

/// Editors see the difference: 0 is an int, and 0.0 a float.
using Number = std::variant<int, double>;

struct Slider {
    const char* parameter;
    const char* label;
    Number step, low, high;
    /// One letter for each value of a pair or a colour.
    std::string_view value_names = "";
};

constexpr Slider general_sliders[] = {
    {"pos_offset", "Pos Offset", 1.0, -1000.0, 1000.0, "xy"},
    {"emit_angle_offset", "Emit Angle Offset", 1.0, -360.0, 360.0},
    {"emit_angle_variance", "Emit Angle Variance", 1.0, 0.0, 360.0},
    {"life_span", "Lifespan", 0.25, 0.0, 20.0},
    {"life_span_variance", "Life Span Variance", 0.25, 0.0, 20.0},
    {"number_of_particles", "Number of Particles", 1, 1, 2500},
    {"start_scale", "Start Scale", 0.01, 0.0, 5.0},
    {"start_scale_variance", "Start Scale Variance", 0.01, 0.0, 5.0},
    {"end_scale", "End Scale", 0.01, 0.0, 5.0},
    {"end_scale_variance", "End Scale Variance", 0.01, 0.0, 5.0},
    {"start_rotation", "Start Rotation", 1.0, -360.0, 360.0},
    {"start_rotation_variance", "Start Rotation Variance", 1.0, 0.0, 360.0},
    {"end_rotation", "End Rotation", 1.0, -360.0, 360.0},
    {"end_rotation_variance", "End Rotation Variance", 1.0, 0, 360.0},
};

constexpr Slider gravity_sliders[] = {
    {"pos_variance", "Pos Variance", 1.0, 0.0, 1000.0, "xy"},
    {"gravity", "Gravity", 1.0, -250.0, 250.0, "xy"},
    {"radial_acceleration", "Radial Acceleration", 1.0, -400.0, 400.0},
    {"radial_acceleration_variance", "Radial Acceleration Variance", 1.0, 0.0, 400.0},
    {"tangential_acceleration", "Tangential Acceleration", 1.0, -500.0, 500.0},
    {"tangential_acceleration_variance", "Tangential Acceleration Variance", 1.0, 0.0, 500.0},
    {"speed", "Speed", 1.0, 0.0, 1000.0},
    {"speed_variance", "Speed Variance", 1.0, 0.0, 1000.0},
};

constexpr Slider radial_sliders[] = {
    {"max_radius", "Max Radius", 1.0, 0.0, 250.0},
    {"max_radius_variance", "Max Radius Variance", 1.0, 0.0, 250.0},
    {"min_radius", "Min Radius", 1.0, 0.0, 250.0},
    {"rotate_per_second", "Rotate Per Second", 1.0, -720.0, 720.0},
    {"rotate_per_second_variance", "Rotate Per Second Variance", 1.0, 0.0, 720.0},
};

constexpr Slider color_sliders[] = {
    {"start_color", "Start Color", 1, 0, 255, "rgba"},
    {"start_color_variance", "Start Color Variance", 1, 0, 255, "rgba"},
    {"end_color", "End Color", 1, 0, 255, "rgba"},
    {"end_color_variance", "End Color Variance", 1, 0, 255, "rgba"},
};

struct Panel {
    const char* key;
    const char* label;
    std::span<const Slider> sliders;
};

/// The choice of `emitter_type` heads the first.
constexpr Panel panels[] = {
    {"general", "General", general_sliders},
    {"gravity", "Gravity Emitter", gravity_sliders},
    {"radial", "Radial Emitter", radial_sliders},
    {"color", "Effect Color", color_sliders},
};

py::Object to_python(Number number) {
    return std::visit([](auto value) { return py::Object(value); }, number);
}

py::Dict dict_of(std::initializer_list<std::pair<const char*, py::Object>> items) {
    const py::Dict dict;
    for (const auto& [key, value] : items) {
        dict.set_item(key, value);
    }
    return dict;
}

py::Dict describe(const Slider& slider) {
    const int count = std::max(static_cast<int>(slider.value_names.size()), 1);
    const py::Dict field = dict_of({
        {"type", "slider"},
        {"name", slider.label},
        {"count", count},
        {"step", to_python(slider.step)},
        {"bounds", py::list(py::tuple(to_python(slider.low), to_python(slider.high))) * count},
    });
    if (count > 1) {
        field.set_item("value_names", py::List::from(slider.value_names));
    }
    return field;
}

}  // namespace

py::Dict describe_editor_fields() {
    const py::List types = py::list(py::tuple("Gravity", gravity_emitter), py::tuple("Radial", radial_emitter));
    const py::Dict fields;
    fields.set_item("emitter_type", dict_of({{"type", "choice"}, {"name", "Emitter Type"}, {"choices", types}}));
    for (const Panel& panel : panels) {
        for (const Slider& slider : panel.sliders) {
            fields.set_item(slider.parameter, describe(slider));
        }
    }
    return fields;
}

py::Dict describe_editor_panels() {
    const py::List order;
    const py::Dict described = dict_of({{"panel_order", order}});
    for (const Panel& panel : panels) {
        const py::List fields = &panel == panels ? py::list("emitter_type") : py::List();
        for (const Slider& slider : panel.sliders) {
            fields.append(slider.parameter);
        }
        order.append(panel.key);
        described.set_item(panel.key, dict_of({{"name", panel.label}, {"fields", fields}}));
    }
    return described;
}

}  // namespace plovix
