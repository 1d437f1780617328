/*
 * Forwards each drawing request to a function pointer in the table that the Cython bridge exports,
 * and turns the bridge's C-style error results into C++ exceptions. All the wrappers get the table
 * from one function, which imports the bridge at the first request and remembers the pointer.
 */
#include "framework/graphics.hpp"

namespace plovix::kivy {
namespace {

using py::detail::checked;

// The pointer stays null if the import or the capsule lookup fails, so the next call tries again.
// Only the address is kept, not the capsule, so the table has to outlive this reference to it.
const BridgeTable& bridge() {
    static const BridgeTable* table = nullptr;
    if (!table) [[unlikely]] {
        const py::Object capsule = py::import("plovix_core._bridge").attr("table"_name);
        table = static_cast<const BridgeTable*>(PyCapsule_GetPointer(capsule.ptr(), "plovix_core._bridge.table"));
        if (!table) {
            py::throw_pending_error();
        }
    }
    return *table;
}

}  // namespace

void fill_vertex_format(const py::Object& format, std::span<VertexAttribute> attributes, u32 vertex_size) {
    checked(bridge().fill_vertex_format(format.ptr(), attributes.data(), std::ssize(attributes), vertex_size));
}

// The bridge hands over a new reference, which `steal` takes without adding another.
py::Object active_shader() { return py::Object::steal(bridge().active_shader()); }

void bind_vertex_format(const py::Object& shader, const py::Object& format, bool afresh) {
    checked(bridge().bind_vertex_format(shader.ptr(), format.ptr(), afresh));
}

void set_per_vertex(const py::Object& format, u32 attribute, bool per_vertex) {
    checked(bridge().set_per_vertex(format.ptr(), attribute, per_vertex));
}

u32 attribute_location(const py::Object& format, u32 attribute) {
    // The check has to come before the cast: -1 marks an error, and as a `u32` it would pass for
    // the location 4294967295.
    return static_cast<u32>(checked(bridge().attribute_location(format.ptr(), attribute)));
}

void delete_buffer_later(u32 name) { checked(bridge().delete_buffer_later(name)); }

void detail::set_apply(const py::Object& instruction, ApplyFunction apply) {
    checked(bridge().set_apply(instruction.ptr(), apply));
}

void flag_update(const py::Object& instruction) { checked(bridge().flag_update(instruction.ptr())); }

void detach(const py::Object& instruction) { checked(bridge().detach(instruction.ptr())); }

}  // namespace plovix::kivy
