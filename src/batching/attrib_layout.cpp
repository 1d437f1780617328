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
    const auto text = py::Str::from_any_string(is_bytearray ? py::builtin("bytes"_name)(name) : name,
                                               py::Str::Other::default_encoded);
    if (!text) {
        py::raise(py::TypeError, "an attribute's name must be a string, not {}", name.type_name());
    }
    return std::string(text->view());
}

/// The locations that an attribute of this GL type takes: one for each column of a matrix.
GLuint locations_of(GLenum type) {
    switch (type) {
        case GL_FLOAT_MAT2:
        case GL_FLOAT_MAT2x3:
        case GL_FLOAT_MAT2x4: return 2;
        case GL_FLOAT_MAT3:
        case GL_FLOAT_MAT3x2:
        case GL_FLOAT_MAT3x4: return 3;
        case GL_FLOAT_MAT4:
        case GL_FLOAT_MAT4x2:
        case GL_FLOAT_MAT4x3: return 4;
        default: return 1;
    }
}

}  // namespace

PXAttribLayout::Attribute::Attribute(const py::Object& description) {
    const auto [given_name, given_count, type_name, given_offset, given_normalize] =
        py::unpack<5>(description, py::UnpackWords::engine);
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
        bind_to_shader(kivy::active_shader());
        for (const u32 location : unfilled_locations_) {
            glVertexAttribPointer(location, 1, GL_UNSIGNED_BYTE, GL_FALSE, 0, nullptr);
            gl_log_debug_message("PXAttribLayout.bind-glVertexAttribPointer");
        }
        for (u32 i = 0; i < attributes_.size(); ++i) {
            // An attribute that the shader lacks has no location, which lies beyond the last one.
            if (const u32 location = kivy::attribute_location(self(), i); location < vertex_attribute_locations()) {
                const Attribute& attribute = attributes_[i];
                // Kivy enables a location when its shader changes format, and disables it when any other shader
                // does, though GL's switches are shared by all shaders. Ours never changes format, so it would
                // not enable it again.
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
        read_what_the_shader_reads();
    }
    kivy::bind_vertex_format(shader, self(), relinked);
    gl_log_debug_message("PXAttribLayout.bind-bind_attrib_layout");
}

// Kivy 1.9 enables a location that it has not found, which is a GL error: it is offered only what the shader reads.
// What the shader reads and the layout lacks is read too, from whatever its location points at. Another draw may have
// left it enabled, at an offset into a buffer deleted since, which GL would take for an address.
void PXAttribLayout::read_what_the_shader_reads() {
    GLint program = 0, active = 0, longest = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0) {
        glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &active);
        glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    }
    std::vector<bool> read(attributes_.size());
    std::string name(std::max(longest, 1), '\0');
    unfilled_locations_.clear();
    for (GLint index = 0; index < active; ++index) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, index, longest, &length, &size, &type, name.data());
        const std::string_view read_name(name.data(), length);
        bool filled = read_name.starts_with("gl_");  // GL's own, which it fills itself
        for (u32 i = 0; i < attributes_.size(); ++i) {
            if (attributes_[i].name == read_name) {
                read[i] = filled = true;
            }
        }
        if (const GLint first = filled ? -1 : glGetAttribLocation(program, name.c_str()); first >= 0) {
            const GLuint end = std::min(first + size * locations_of(type), vertex_attribute_locations());
            for (GLuint location = first; location < end; ++location) {
                unfilled_locations_.push_back(location);
            }
        }
    }
    for (u32 i = 0; i < attributes_.size(); ++i) {
        kivy::set_per_vertex(self(), i, read[i]);
    }
}

}  // namespace plovix
