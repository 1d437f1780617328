#pragma once

#include <string>
#include <vector>

#include "python/python.hpp"

namespace plovix {

/// A Kivy `VertexFormat` whose attributes have their own offsets, any GL type, and may be normalised.
class PXAttribLayout : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.rendering.attrib_layout";
    static constinit inline const py::Global AttribLayoutException{python_module, "AttribLayoutException"};

    /// Each of `fmt` is (name, count, type name, offset, normalize). A layout is filled once.
    void init(const py::Object& size_in_bytes, const py::Args& fmt);

    /// Points the active shader's attributes into the array buffer that is bound.
    void bind() noexcept;

    /// In bytes; 0 until the layout is filled.
    u32 vertex_size() const { return vertex_size_; }

private:
    struct Attribute {
        explicit Attribute(const py::Object& description);

        std::string name;
        i32 count;
        u32 gl_type;
        u32 bytes;
        std::ptrdiff_t offset;
        bool normalize;
    };

    void bind_to_shader(const py::Object& shader);
    void read_what_the_shader_reads();

    std::vector<Attribute> attributes_;
    u32 vertex_size_ = 0;
    // The text of the shader at the last bind. Whatever relinks a shader gives it new strings.
    py::Object vertex_source_;
    py::Object fragment_source_;
    // Where the shader reads what the layout lacks: none, unless the shader was written for another layout.
    std::vector<u32> unfilled_locations_;
};

}  // namespace plovix
