#include "assets/saved_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "assets/paths.hpp"
#include "assets/plain_pickler.hpp"
#include "assets/plain_unpickler.hpp"
#include "python/bytes.hpp"

namespace plovix {
namespace {

// So many names taken in a row mean that something other than chance takes them.
constexpr int temporary_name_attempts = 100;

/// Runs `body`, whose OSError becomes the IOError that `open` raises, naming the caller's path: Python 2.7 tells the
/// two apart, its write errors name no file, and the temporary file's name means nothing to the caller.
template <class Body>
auto naming(const py::Object& path, Body body) {
    try {
        return body();
    } catch (const py::Error& error) {
        if (!error.matches(py::OSError) && !error.matches(py::IOError)) {
            throw;
        }
        const py::Object failure = error.instance();
        if (failure.attr("errno"_name).is_none()) {
            throw;
        }
        py::raise(py::Object(py::IOError)(failure.attr("errno"_name), failure.attr("strerror"_name), path));
    }
}

/// Calls a function of `os`, as `naming` does.
template <class... A>
py::Object os_call(const py::Object& path, const py::Object& function, A&&... arguments) {
    return naming(path, [&] { return py::import("os").call(function, std::forward<A>(arguments)...); });
}

/// The `os` flags of these names, and O_CLOEXEC where the host has it.
long open_flags(std::initializer_list<const py::Object*> names) {
    const py::Object os = py::import("os");
    long flags = os.find_attr("O_CLOEXEC"_name).value_or(0).as<long>();
    for (const py::Object* name : names) {
        flags |= os.attr(*name).as<long>();
    }
    return flags;
}

std::optional<py::Object> lstat(const py::Object& path) {
    try {
        return py::import("os").call("lstat"_name, path);
    } catch (const py::Error& error) {
        if (!error.matches(py::OSError)) {
            throw;
        }
        return std::nullopt;
    }
}

/// The permission bits of the regular file at `path`, once it is known that the user may write it: renaming would
/// not ask. Opening it follows no link, and neither creates nor changes anything.
py::Object writable_mode(const py::Object& path) {
    const py::Object fd =
        os_call(path, "open"_name, path, open_flags({&"O_WRONLY"_name, &"O_APPEND"_name, &"O_NOFOLLOW"_name}));
    py::Object status;
    try {
        status = os_call(path, "fstat"_name, fd);
    } catch (...) {
        os_call(path, "close"_name, fd);
        throw;
    }
    os_call(path, "close"_name, fd);
    return py::Object(status.attr("st_mode"_name).as<u32>() & 07777u);
}

struct Temporary {
    py::Object path;
    py::Object fd;
};

/// A new file beside `path`, which nobody else can have opened: its name cannot be guessed ahead, and a name that
/// exists already, as a link or anything else, is never opened. Until it is given `mode`, it is readable by nobody
/// whom `mode` leaves out.
Temporary create_beside(const py::Object& path, const std::optional<py::Object>& mode) {
    static std::random_device random;
    const py::Object directory = os_path.call("dirname"_name, path);
    // Only the start of the file's own name, so that any name that a file may have leaves room for the rest.
    const py::Object prefix = py::Object(".") + os_path.call("basename"_name, path).slice(0, 32) + ".";
    const long flags = open_flags({&"O_WRONLY"_name, &"O_CREAT"_name, &"O_EXCL"_name, &"O_NOFOLLOW"_name});
    const u32 permissions = mode ? mode->as<u32>() & 0777u : 0666u;
    for (int attempt = 1;; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%08x%08x.tmp", random(), random());
        const py::Object beside = os_path.call("join"_name, directory, prefix + std::string(suffix));
        try {
            return {beside, os_call(path, "open"_name, beside, flags, permissions)};
        } catch (const py::Error& error) {
            if (attempt == temporary_name_attempts || !error.matches(py::IOError) ||
                !error.instance().attr("errno"_name).equals(EEXIST)) {
                throw;
            }
        }
    }
}

/// An open file object for `fd`, with `mode` if there is one.
py::Object opened(const py::Object& fd, const py::Object& path, const std::optional<py::Object>& mode) {
    try {
        if (mode) {
            os_call(path, "fchmod"_name, fd, *mode);
        }
        return os_call(path, "fdopen"_name, fd, "wb");
    } catch (...) {
        os_call(path, "close"_name, fd);
        throw;
    }
}

/// Writes all of `bytes` to the open file `fd` and closes it. `then` runs on the file before it is closed.
template <class Then>
void write_all(const py::Object& fd, const py::Object& path, const std::optional<py::Object>& mode,
               const py::Bytes& bytes, Then then) {
    const py::Object file = opened(fd, path, mode);
    naming(path, [&] {
        return using_file(file, [&](const py::Object& open_file) {
            open_file.call("write"_name, bytes);
            open_file.call("flush"_name);
            return then(open_file);
        });
    });
}

/// Writes the file beside `path` and renames it over `path`, which may be a link: the link is replaced, and what it
/// points to is left alone.
void replace_file(const py::Object& path, const std::optional<py::Object>& mode, const py::Bytes& bytes) {
    const Temporary temporary = create_beside(path, mode);
    try {
        write_all(temporary.fd, path, mode, bytes,
                  [&](const py::Object& file) { return os_call(path, "fsync"_name, file.call("fileno"_name)); });
        os_call(path, "rename"_name, temporary.path, path);
    } catch (...) {
        try {
            py::import("os").call("remove"_name, temporary.path);
        } catch (const py::Error&) {
            // The failure that brought us here is the one to report.
        }
        throw;
    }
}

/// Writes into what is at `path` as `open(path, "wb")` would, but never through a link.
void write_in_place(const py::Object& path, const py::Bytes& bytes) {
    const long flags = open_flags({&"O_WRONLY"_name, &"O_CREAT"_name, &"O_TRUNC"_name, &"O_NOFOLLOW"_name});
    write_all(os_call(path, "open"_name, path, flags, 0666), path, std::nullopt, bytes,
              [](const py::Object&) { return py::none(); });
}

}  // namespace

void write_saved_file(const py::Object& path, const py::Object& data) {
    const py::Bytes bytes(pickle_plain_data(data));
    unpickle_plain_data(bytes.view());

    if (const std::optional<py::Object> status = lstat(path)) {
        const u32 kind = status->attr("st_mode"_name).as<u32>();
        if (S_ISLNK(kind)) {
            return replace_file(path, std::nullopt, bytes);
        }
        if (S_ISREG(kind)) {
            return replace_file(path, writable_mode(path), bytes);
        }
    } else {
        const py::Object directory = os_path.call("dirname"_name, path);
        if (os_path.call("basename"_name, path).truthy() &&
            (!directory.truthy() || os_path.call("isdir"_name, directory).truthy())) {
            return replace_file(path, std::nullopt, bytes);
        }
    }
    // A device is never replaced, and a directory or a missing folder fails under the caller's own name.
    write_in_place(path, bytes);
}

py::Object read_saved_file(const py::Object& path) {
    const py::Object bytes = with_file(path, "rb", [](const py::Object& file) { return file.call("read"_name); });
    return unpickle_plain_data(bytes.as<py::Bytes>().view());
}

}  // namespace plovix
