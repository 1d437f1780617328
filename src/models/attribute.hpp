#pragma once

#include <array>

#include "python/python.hpp"

namespace plovix {

/// One of the GL types in which a vertex stores its numbers.
struct ComponentType {
    using Bytes = std::array<std::byte, 4>;

    std::string_view name;
    const char* gl_name;
    u32 width;
    py::Object (*read)(const std::byte* component);
    /// Gives bytes instead of storing them: a conversion runs a game's code, which may move the record.
    Bytes (*convert)(const py::Object& value, const char* gl_name);
};

/// Where one named attribute lies in a vertex record.
struct Attribute {
    /// Reads the entry of a name in a layout's `format_dict`; an unknown name is a bare AttributeError.
    static Attribute find(const py::Object& format_dict, const py::Object& name);

    /// A bare TypeError when the layout names a type that there is not.
    const ComponentType& known_type() const;
    bool fits(u32 record_size) const;

    i32 count;
    const ComponentType* type;  // null when unknown
    u32 offset;
};

}  // namespace plovix
