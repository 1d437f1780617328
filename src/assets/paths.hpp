#pragma once

#include "python/python.hpp"

namespace plovix {

inline constinit const py::Global os_path{"os", "path"};

/// A file's name without its directory and its last extension: what an asset is called unless it is given a name.
inline py::Object file_stem(const py::Object& path) {
    return os_path.call("splitext"_name, os_path.call("basename"_name, path)).item(0);
}

/// Python's `with file: return use(file)`, for a file object that is already open.
template <class Use>
py::Object using_file(const py::Object& file, Use use) {
    py::Object result;
    try {
        result = use(file);
    } catch (...) {
        file.call("close"_name);
        throw;
    }
    file.call("close"_name);
    return result;
}

/// Python's `with open(path, mode) as file: return use(file)`.
template <class Use>
py::Object with_file(const py::Object& path, const char* mode, Use use) {
    return using_file(py::builtin("open"_name)(path, mode), use);
}

}  // namespace plovix
