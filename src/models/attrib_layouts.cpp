/*
 * Turns a Python description of a vertex layout into a FormatConfig and keeps such configs by name
 * in one registry. The constructor keeps the list, derives a dict from it, and works out from that
 * dict whether positions and uvs can be written directly.
 */
#include "models/attrib_layouts.hpp"

#include "models/vertex_records.hpp"

namespace plovix {
namespace {

py::List layout_list(const py::Object& format) {
    if (format.is_none()) {
        py::raise(py::TypeError, "'NoneType' object is not iterable");
    }
    return py::Converter<py::List>::from_python(format, "format");
}

// ("uvs", 2, "float", 8, False) is stored under "uvs" as (2, "float", 8, False). If a name occurs
// twice, the later entry wins.
py::Dict by_attribute_name(const py::List& format) {
    py::Dict attributes;
    for (const py::Object& entry : format) {
        const py::Object rest = entry.slice(1);
        attributes.set_item(entry.item(0), rest);
    }
    return attributes;
}

// Compares count, type and offset only; the normalize flag plays no part.
bool has_float_pair(const py::Dict& format_dict, const char* name, u32 offset) {
    const std::optional<py::Object> entry = format_dict.find(name);
    return entry && py::Tuple::is_exactly(*entry) && entry->slice(0, 3).equals(py::tuple(2, "float", offset));
}

}  // namespace

// The order of the members matters: the dict is built from the list, and the last flag from the
// dict. The size test keeps a record too short for both pairs from passing on its entries alone.
FormatConfig::FormatConfig(const py::Object& format_name, const py::Object& format, u32 size)
    : size_(size),
      name_(format_name, "format_name"),
      format_(layout_list(format)),
      format_dict_(by_attribute_name(format_)),
      begins_with_pos_and_uvs_(size >= sizeof(AttribLayout4F) &&
                               has_float_pair(format_dict_, "pos", offsetof(AttribLayout4F, pos)) &&
                               has_float_pair(format_dict_, "uvs", offsetof(AttribLayout4F, uvs))) {}

void AttribLayoutRegister::register_attrib_layout(const py::Object& format_name, const py::Object& format, u32 size) {
    attrib_layouts_.set_item(format_name, py::make<FormatConfig>(format_name, format, size));
}

AttribLayoutRegister& format_registrar() {
    // Finding the class may import its module, which comes back here to register the built-in layouts.
    py::class_of<AttribLayoutRegister>();
    // Initialised only once the import above is done, because coming back here during the
    // initialisation of this static would be undefined behaviour.
    static const auto& registrar = py::forever(py::make<AttribLayoutRegister>());
    return *registrar;
}

}  // namespace plovix
