#pragma once

// What drawing needs of Kivy's compiled graphics classes.

#include "framework/bridge_table.hpp"
#include "python/python.hpp"

namespace plovix::kivy {

inline constinit const py::Global Callback{"kivy.graphics", "Callback"};
inline constinit const py::Global VertexFormat{"kivy.graphics.vertex", "VertexFormat"};
inline constinit const py::Global VertexFormatException{"kivy.graphics.vertex", "VertexFormatException"};
inline constinit const py::Global VertexInstruction{"kivy.graphics.instructions", "VertexInstruction"};
/// The `VertexInstruction` to derive from in C++; see `draw_with_apply`.
inline constinit const py::Global NativeInstruction{"plovix_core._bridge", "NativeInstruction"};

/// The names are not copied: they must live as long as the format.
void fill_vertex_format(const py::Object& format, std::span<VertexAttribute> attributes, u32 vertex_size);

/// The shader of the render context that is being drawn. Raises outside a draw.
py::Object active_shader();
/// Has a shader find and enable a format's attributes. It does not notice that it was relinked: say `afresh` then.
void bind_vertex_format(const py::Object& shader, const py::Object& format, bool afresh);
/// Shaders pass over an attribute that is not per vertex. At first all are.
void set_per_vertex(const py::Object& format, u32 attribute, bool per_vertex);
/// Where the shader that bound the format last has an attribute; `no_index` when it lacks it.
u32 attribute_location(const py::Object& format, u32 attribute);

/// Leaves a GL buffer for Kivy to delete when its GL context is current. Safe in a destructor once anything was drawn.
void delete_buffer_later(u32 name);

namespace detail {
void set_apply(const py::Object& instruction, ApplyFunction apply);
}

/// Has a `NativeInstruction` run its `apply(bool flagged) noexcept` whenever its canvas is drawn.
template <py::NativeClass Instruction>
void draw_with_apply(const Instruction& instruction) {
    detail::set_apply(instruction, [](PyObject* drawn, int flagged) noexcept {
        py::try_cast<Instruction>(py::Object::borrow(drawn))->apply(flagged);
    });
}

/// Flags an instruction, and the canvases above it, to be drawn again.
void flag_update(const py::Object& instruction);
/// Takes an instruction off whichever canvas has it. One made inside a `with canvas:` block has added itself there.
void detach(const py::Object& instruction);

}  // namespace plovix::kivy
