/*
 * Resolves an attribute name to its place in a vertex record, and converts between Python values
 * and the bytes stored there. Attribute::find reads count, type and offset from a layout's dict
 * and points to the matching row of a constant table. An unknown type stays a null pointer until
 * known_type is called, so a layout that names one fails only on use.
 */
#include "models/attribute.hpp"

namespace plovix {
namespace {

// Components are copied, never dereferenced: a game's layout may put them at any offset.
template <class T>
constexpr ComponentType component_type(std::string_view name, const char* gl_name) {
    const auto read = [](const std::byte* component) {
        T value;
        std::memcpy(&value, component, sizeof value);
        return py::Object(value);
    };
    const auto convert = [](const py::Object& object, [[maybe_unused]] const char* type_name) {
        T value;
        if constexpr (std::is_integral_v<T>) {
            value = py::to_integer<T>(object, type_name);
        } else {
            value = object.as<T>();
        }
        // Four bytes hold the widest type. A narrower one fills the front and leaves the rest
        // zero, so a GLshort uses 2 of the 4.
        ComponentType::Bytes bytes{};
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    // Neither lambda captures anything, so both become plain function pointers and the table can
    // be constexpr.
    return {name, gl_name, sizeof(T), read, convert};
}

constexpr ComponentType component_types[] = {
    component_type<float>("float", "GLfloat"), component_type<i32>("int", "GLint"),
    component_type<u32>("uint", "GLuint"),     component_type<std::int16_t>("short", "GLshort"),
    component_type<u16>("ushort", "GLushort"), component_type<std::int8_t>("byte", "GLbyte"),
    component_type<u8>("ubyte", "GLubyte"),
};

const ComponentType* find_component_type(const py::Object& name) {
    if (name.is_none()) {
        return nullptr;
    }
    if (!py::Str::is_exactly(name)) {
        const bool is_bytes = name.type_name() == std::string_view("bytes");
        py::raise(py::TypeError, "Expected {}, got {}", is_bytes ? "str" : "bytes", name.type_name());
    }
    const auto found = std::ranges::find(component_types, name.as<py::Str>().view(), &ComponentType::name);
    return found == std::end(component_types) ? nullptr : found;
}

}  // namespace

Attribute Attribute::find(const py::Object& format_dict, const py::Object& name) {
    if (format_dict.is_none()) {
        py::raise(py::TypeError, "'NoneType' object is not iterable");
    }
    const std::optional<py::Str> text = py::Str::from_any_string(name);
    const std::optional<py::Object> entry = format_dict.as<py::Dict>().find(text ? *text : name);
    if (!entry) {
        py::raise(py::AttributeError);
    }
    // The name is already cut off the entry, so ("pos", 2, "float", 0, False) is read here as 2,
    // "float" and 0.
    return {entry->item(0).as<i32>(), find_component_type(entry->item(1)), entry->item(2).as<u32>()};
}

const ComponentType& Attribute::known_type() const {
    if (!type) {
        py::raise(py::TypeError);
    }
    return *type;
}

// Four ubytes at offset 16 end at 20 and fit a record of 20 bytes, but not one of 19. The sum is
// 64 bits wide so that it cannot wrap for large offsets. A count of 0 or less is settled first, as
// a negative one would turn into a huge unsigned number.
bool Attribute::fits(u32 record_size) const {
    return count <= 0 || offset + u64{known_type().width} * count <= record_size;
}

}  // namespace plovix
