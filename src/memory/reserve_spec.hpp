#pragma once

#include <vector>

#include "python/name.hpp"

namespace plovix {

struct ZoneCount {
    py::Name name;
    u32 count;
};

/// How many records are wanted in each zone. From Python it is exactly a dict, whose order is that of the zones.
using ReserveSpec = std::vector<ZoneCount>;

template <>
struct py::Converter<ReserveSpec> {
    static ReserveSpec from_python(const Object& value, const char* argument_name) {
        // None is let through here, to fail as something that cannot be iterated.
        Converter<std::optional<Dict>>::from_python(value, argument_name);
        ReserveSpec spec;
        for (const Object& name : value) {
            spec.push_back({name.as<Name>(), value[name].as<u32>()});
        }
        return spec;
    }
};

}  // namespace plovix
