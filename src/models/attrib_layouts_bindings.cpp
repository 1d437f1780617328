/*
 * Publishes the layout classes to Python, together with the field offsets and the three built-in
 * layouts. The offsets are taken from the vertex record structs, so the Python lists follow any
 * change of those structs. Each built-in list becomes a module attribute and is registered as a
 * FormatConfig under the same name.
 */
#include "models/attrib_layouts.hpp"
#include "models/vertex_records.hpp"
#include "python/bind.hpp"

namespace plovix::modules {
namespace {

// Taken from AttribLayout4F but used in the lists of all three layouts, so AttribLayout7F and
// AttribLayout8F must begin with the same two fields.
constexpr int pos_offset = offsetof(AttribLayout4F, pos);
constexpr int uvs_offset = offsetof(AttribLayout4F, uvs);
constexpr int rot_offset = offsetof(AttribLayout7F, rot);
constexpr int center_offset = offsetof(AttribLayout7F, center);
constexpr int color_offset = offsetof(AttribLayout8F, vColor);

void add_built_in_layouts(py::Module& module) {
    const auto add = [&](const py::Global& layout, u32 size, const py::List& format) {
        module.attribute(layout.name(), format);
        // The config works out its format_dict at this moment, so a later change to the list does
        // not reach the dict.
        format_registrar().register_attrib_layout(layout.name(), format, size);
    };
    const py::Tuple pos = py::tuple("pos", 2, "float", pos_offset, false);
    const py::Tuple uvs = py::tuple("uvs", 2, "float", uvs_offset, false);
    const py::Tuple rot = py::tuple("rot", 1, "float", rot_offset, false);
    const py::Tuple center = py::tuple("center", 2, "float", center_offset, false);
    // The only normalized attribute: GL maps its unsigned bytes to the range 0 to 1, so 255
    // reaches a shader as 1.0.
    const py::Tuple color = py::tuple("vColor", 4, "ubyte", color_offset, true);
    add(attrib_layout_4f, sizeof(AttribLayout4F), py::list(pos, uvs));
    add(attrib_layout_7f, sizeof(AttribLayout7F), py::list(pos, uvs, rot, center));
    add(attrib_layout_4f4ub, sizeof(AttribLayout8F), py::list(pos, uvs, color));
}

}  // namespace

void attrib_layouts(py::Module& module) {
    py::Class<FormatConfig>(module, "FormatConfig", "One named vertex layout.")
        .constructor<const py::Object&, const py::Object&, u32>({"format_name", "format", "size"})
        .readonly("size", &FormatConfig::size, "The bytes of one vertex.")
        .readonly("format", &FormatConfig::format, "The list of (name, count, type, offset, normalize).")
        .readonly("name", &FormatConfig::name)
        .readonly("format_dict", &FormatConfig::format_dict, "The rest of each entry, by the attribute's name.");

    py::Class<AttribLayoutRegister>(module, "AttribLayoutRegister", "Vertex layouts by name.")
        .readonly("attrib_layouts", &AttribLayoutRegister::attrib_layouts, "A FormatConfig by each name.")
        .def("register_attrib_layout", &AttribLayoutRegister::register_attrib_layout, {"format_name", "format", "size"},
             "Stores a new FormatConfig, in the place of any other of its name.");

    module.attribute("pos_offset", pos_offset)
        .attribute("uvs_offset", uvs_offset)
        .attribute("rot_offset", rot_offset)
        .attribute("center_offset", center_offset)
        .attribute("color_offset", color_offset);
    // Must come after both classes are declared, since it creates a FormatConfig for each layout
    // and asks for the registry, which looks up the class of AttribLayoutRegister.
    add_built_in_layouts(module);
}

}  // namespace plovix::modules
