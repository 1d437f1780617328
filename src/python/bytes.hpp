#pragma once

#include "python/containers.hpp"

namespace plovix::py {

/// What binary files hold: `bytes`, which on Python 2.7 is `str`.
class Bytes : public detail::Builtin<PyBytes_Type> {
public:
    using Builtin::Builtin;
    explicit Bytes(std::string_view bytes)
        : Builtin(steal(PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()))),
                  detail::trusted) {}

    /// Valid while the object lives.
    std::string_view view() const {
        return {PyBytes_AS_STRING(ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(ptr()))};
    }
};

// The kinds of plain data that Python 2.7's serialiser writes apart. On Python 3, `long` and `unicode` are the
// host's `int` and `str`: test for those first.
#if PLOVIX_PYTHON3
using Int = detail::Builtin<PyLong_Type>;
#else
using Int = detail::Builtin<PyInt_Type>;
#endif
using Long = detail::Builtin<PyLong_Type>;
using Unicode = detail::Builtin<PyUnicode_Type>;
using Float = detail::Builtin<PyFloat_Type>;

/// The name of the host's compiled serialiser.
inline constexpr const char* pickle_module = PLOVIX_PYTHON3 ? "pickle" : "cPickle";

}  // namespace plovix::py
