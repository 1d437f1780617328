#pragma once

#include "python/containers.hpp"

namespace plovix::py {

/// What a game calls something by: exactly a `str`, or None.
class Name : public Object {
public:
    Name() = default;
    Name(const char* text) : Object(text) {}
    Name(Str text) : Object(std::move(text)) {}
    /// `argument_name` is for the TypeError, and may be null.
    Name(const Object& value, const char* argument_name)
        : Object(value.is_none() ? value : Converter<Str>::from_python(value, argument_name)) {}
};

template <>
struct Converter<Name> {
    static Name from_python(const Object& value, const char* argument_name) { return {value, argument_name}; }
};

}  // namespace plovix::py
