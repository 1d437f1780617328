#pragma once

// Pairs and colours as the properties of emitters and particles show them: a new list for each read, and anything
// that can be indexed for a write. A write that fails keeps the items that it has stored.

#include "particles/emitter_fields.hpp"
#include "python/bind.hpp"

namespace plovix {

template <class Scalar>
py::Object read_field(const Scalar& field) {
    return field;
}
inline py::Object read_field(const Pair& field) { return py::list(field.x, field.y); }
template <class Channel>
py::Object read_field(const std::array<Channel, 4>& field) {
    return py::list_of(field);
}

template <class Scalar>
void write_field(Scalar& field, const py::Object& value) {
    field = value.as<Scalar>();
}
inline void write_field(Pair& field, const py::Object& value) {
    write_field(field.x, value.item(0));
    write_field(field.y, value.item(1));
}
template <class Channel>
void write_field(std::array<Channel, 4>& field, const py::Object& value) {
    for (std::size_t i = 0; i < field.size(); ++i) {
        write_field(field[i], value.item(i));
    }
}

/// The pair `field` of an emitter, or of the record of a view.
template <auto field, class Owner>
Pair& pair_of(Owner& owner) {
    if constexpr (requires { owner.record(); }) {
        return owner.record().*field;
    } else {
        return owner.*field;
    }
}

/// Binds a property for each axis of a pair.
template <auto field, class Owner, class Base>
void bind_axes(py::Class<Owner, Base>& table, const char* x_name, const char* y_name) {
    table.property(
        x_name, [](Owner& owner) { return pair_of<field>(owner).x; },
        [](Owner& owner, float value) { pair_of<field>(owner).x = value; });
    table.property(
        y_name, [](Owner& owner) { return pair_of<field>(owner).y; },
        [](Owner& owner, float value) { pair_of<field>(owner).y = value; });
}

}  // namespace plovix
