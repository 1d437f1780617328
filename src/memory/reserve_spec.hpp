#pragma once

#include <vector>

#include "python/containers.hpp"

namespace plovix {

/// A zone's name: exactly a `str`, or None.
class ZoneName {
public:
    ZoneName(const char* name) : name_(name) {}
    ZoneName(const py::Object& name, const char* argument_name)
        : name_(name.is_none() ? name : py::Converter<py::Str>::from_python(name, argument_name)) {}

    const py::Object& object() const { return name_; }
    bool operator==(const ZoneName& other) const { return name_.equals(other.name_); }

private:
    py::Object name_;
};

struct ZoneCount {
    ZoneName name;
    u32 count;
};

/// How many records are wanted in each zone. From Python it is exactly a dict, whose order is that of the zones.
using ReserveSpec = std::vector<ZoneCount>;

template <>
struct py::Converter<ZoneName> {
    static Object to_python(const ZoneName& name) { return name.object(); }
    static ZoneName from_python(const Object& value, const char* argument_name) { return {value, argument_name}; }
};

template <>
struct py::Converter<ReserveSpec> {
    static ReserveSpec from_python(const Object& value, const char* argument_name) {
        // None is let through here, to fail as something that cannot be iterated.
        Converter<std::optional<Dict>>::from_python(value, argument_name);
        ReserveSpec spec;
        for (const Object& name : value) {
            spec.push_back({name.as<ZoneName>(), value[name].as<u32>()});
        }
        return spec;
    }
};

}  // namespace plovix
