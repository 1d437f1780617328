#include "assets/saved_file.hpp"

#include "assets/paths.hpp"
#include "assets/plain_pickler.hpp"
#include "assets/plain_unpickler.hpp"
#include "python/bytes.hpp"

namespace plovix {
namespace {

void write_bytes(const py::Object& path, const char* mode, const py::Bytes& bytes) {
    with_file(path, mode, [&](const py::Object& file) { return file.call("write"_name, bytes); });
}

void replace_file(const py::Object& path, bool exists, const py::Bytes& bytes) {
    const py::Object os = py::import("os");
    const py::Object beside = path + py::format(".{}.tmp", os.call("getpid"_name));
    try {
        with_file(beside, "wb", [&](const py::Object& file) {
            file.call("write"_name, bytes);
            file.call("flush"_name);
            return os.call("fsync"_name, file.call("fileno"_name));
        });
        if (exists) {
            py::import("shutil").call("copymode"_name, path, beside);
        }
        os.call("rename"_name, beside, path);
    } catch (...) {
        if (os_path.call("isfile"_name, beside).truthy()) {
            os.call("remove"_name, beside);
        }
        throw;
    }
}

}  // namespace

void write_saved_file(const py::Object& path, const py::Object& data) {
    const py::Bytes bytes(pickle_plain_data(data));
    unpickle_plain_data(bytes.view());

    const bool exists = os_path.call("exists"_name, path).truthy();
    const py::Object directory = os_path.call("dirname"_name, path);
    const bool names_no_file = exists ? !os_path.call("isfile"_name, path).truthy()
                                      : !os_path.call("basename"_name, path).truthy() ||
                                            (directory.truthy() && !os_path.call("isdir"_name, directory).truthy());
    if (names_no_file) {
        // A device is never replaced, and a directory or a missing folder fails under the caller's own name.
        return write_bytes(path, "wb", bytes);
    }
    if (exists) {
        write_bytes(path, "ab", py::Bytes(""));  // renaming would not ask whether the old file may be written
    }
    replace_file(os_path.call("realpath"_name, path), exists, bytes);
}

py::Object read_saved_file(const py::Object& path) {
    const py::Object bytes = with_file(path, "rb", [](const py::Object& file) { return file.call("read"_name); });
    return unpickle_plain_data(bytes.as<py::Bytes>().view());
}

}  // namespace plovix
