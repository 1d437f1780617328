#include "batching/attrib_layout.hpp"

#include "batching/gl.hpp"
#include "framework/graphics.hpp"

namespace plovix {
namespace {

struct ComponentType {
    const char* name;
    GLenum gl_type;
    u32 bytes;
};

constexpr ComponentType component_types[] = {
    {"float", GL_FLOAT, 4},         {"short", GL_SHORT, 2}, {"ushort", GL_UNSIGNED_SHORT, 2}, {"byte", GL_BYTE, 1},
    {"ubyte", GL_UNSIGNED_BYTE, 1}, {"int", GL_INT, 4},     {"uint", GL_UNSIGNED_INT, 4},
};

const ComponentType& component_type_named(const py::Object& name) {
    for (const ComponentType& type : component_types) {
        if (name.equals(type.name)) {
            return type;
        }
    }
    py::raise(PXAttribLayout::AttribLayoutException, "Unknow format type {!r}", name);
}

std::string attribute_name(const py::Object& name) {
    const bool is_bytearray = name.is_instance(py::builtin("bytearray"_name));
    const auto text = py::Str::from_any_string(is_bytearray ? py::builtin("bytes"_name)(name) : name);
    if (!text) {
        py::raise(py::TypeError, "an attribute's name must be a string, not {}", name.type_name());
    }
    return std::string(text->view());
}

/// A shader may read an attribute that the layout lacks, as Kivy's default shader does. If another draw has left
/// that location enabled and its buffer has since been deleted, GL takes the old offset for an address.
void point_every_location_at_bound_buffer() {
    constexpr GLuint location_count = 16;  // what every OpenGL 2 has
    for (GLuint location = 0; location < location_count; ++location) {
        glVertexAttribPointer(location, 1, GL_UNSIGNED_BYTE, GL_FALSE, 0, nullptr);
    }
}

}  // namespace

PXAttribLayout::Attribute::Attribute(const py::Object& description) {
    const auto [given_name, given_count, type_name, given_offset, given_normalize] = py::unpack<5>(description);
    count = given_count.as<i32>();
    offset = given_offset.as<std::ptrdiff_t>();
    name = attribute_name(given_name);
    normalize = given_normalize.truthy();
    const ComponentType& type = component_type_named(type_name);
    gl_type = type.gl_type;
    bytes = count * type.bytes;
}

void PXAttribLayout::init(const py::Object& size_in_bytes, const py::Args& fmt) {
    if (fmt.size() == 0) {
        py::raise(AttribLayoutException, "No format specified");
    }
    std::vector<Attribute> attributes;
    for (const py::Object& description : fmt) {
        attributes.emplace_back(description);
    }
    const u32 vertex_size = size_in_bytes.as<u32>();
    if (!attributes_.empty()) {
        py::raise(AttribLayoutException, "the layout is filled already");
    }

    attributes_ = std::move(attributes);
    vertex_size_ = vertex_size;
    std::vector<kivy::VertexAttribute> table;
    for (const Attribute& attribute : attributes_) {
        table.push_back(
            {attribute.name.c_str(), static_cast<u32>(attribute.count), attribute.gl_type, attribute.bytes});
    }
    kivy::fill_vertex_format(self(), table, vertex_size);
}

void PXAttribLayout::bind() noexcept {
    py::ignoring_errors("plovix_core.rendering.attrib_layout.PXAttribLayout.bind", [this] {
        load_gl();
        point_every_location_at_bound_buffer();
        bind_to_shader(kivy::active_shader());
        for (u32 i = 0; i < attributes_.size(); ++i) {
            if (const u32 location = kivy::attribute_location(self(), i); location != no_index) {
                const Attribute& attribute = attributes_[i];
                // The shader enabled it once, but any other shader that changes its format disables it for all.
                glEnableVertexAttribArray(location);
                glVertexAttribPointer(location, attribute.count, attribute.gl_type, attribute.normalize,
                                      static_cast<GLsizei>(vertex_size_), reinterpret_cast<void*>(attribute.offset));
                gl_log_debug_message("PXAttribLayout.bind-glVertexAttribPointer");
            }
        }
    });
}

void PXAttribLayout::bind_to_shader(const py::Object& shader) {
    const py::Object old_vertex_source = std::exchange(vertex_source_, shader.attr("vs"_name));
    const py::Object old_fragment_source = std::exchange(fragment_source_, shader.attr("fs"_name));
    const bool relinked = !vertex_source_.is(old_vertex_source) || !fragment_source_.is(old_fragment_source);
    if (relinked) {
        offer_only_what_the_shader_reads();
    }
    kivy::bind_vertex_format(shader, self(), relinked);
    gl_log_debug_message("PXAttribLayout.bind-bind_attrib_layout");
}

// Kivy may enable an attribute that it has not found, which is a GL error.
void PXAttribLayout::offer_only_what_the_shader_reads() const {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    for (u32 i = 0; i < attributes_.size(); ++i) {
        kivy::set_per_vertex(self(), i, glGetAttribLocation(program, attributes_[i].name.c_str()) >= 0);
    }
}

}  // namespace plovix
