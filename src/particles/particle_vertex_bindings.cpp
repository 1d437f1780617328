/*
 * Describes the particle vertex to the rendering side: it builds one list of attribute tuples from
 * the C++ struct, publishes it with the offsets as module attributes, and registers it under the
 * layout's name with the vertex size, 40 bytes.
 */
#include "models/attrib_layouts.hpp"
#include "particles/particle_vertex.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

void spark_layouts(py::Module& module) {
    module.loads({"plovix_core.rendering.attrib_layouts"});
    using Layout = AttribLayout9F4UB;
    const py::List format;
    const auto add = [&](const char* name, int count, const char* type, const char* offset_name, int offset,
                         bool normalize = false) {
        module.attribute(offset_name, offset);
        format.append(py::tuple(name, count, type, offset, normalize));
    };
    add("pos", 2, "float", "pos_offset", offsetof(Layout, pos));
    add("uvs", 2, "float", "uvs_offset", offsetof(Layout, uvs));
    add("center", 2, "float", "center_offset", offsetof(Layout, center));
    // Listed before `scale` although it lies after it in memory, at 36 against 24; the explicit
    // offset places it, not the order.
    add("rotate", 1, "float", "rotate_offset", offsetof(Layout, rotate));
    add("scale", 2, "float", "scale_offset", offsetof(Layout, scale));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    add("v_color", 4, "ubyte", "color_offset", offsetof(Layout, v_color), true);

    module.attribute(attrib_layout_9f4ub.name(), format);
    format_registrar().call_method("register_attrib_layout"_name, attrib_layout_9f4ub.name(), format,
                                   static_cast<i32>(sizeof(Layout)));
}

}  // namespace plovix::modules
