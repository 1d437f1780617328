#pragma once

// Errors are C++ exceptions inside the engine and become Python exceptions here.
//
// Code that needs no interpreter throws the standard ones:
//     std::bad_alloc         MemoryError, without a message
//     std::overflow_error    OverflowError
//     std::domain_error      ZeroDivisionError
//     std::out_of_range      IndexError
//     std::invalid_argument  ValueError
//     any other              RuntimeError

#include <exception>

#include "python/containers.hpp"

namespace plovix::py {

/// A Python exception on its way through C++. While it travels the interpreter has no error pending,
/// so a `catch` block may call into Python to undo its work.
class Error : public std::exception {
public:
    /// Takes over the error that the interpreter has pending.
    Error();

    bool matches(const Object& cls) const { return PyErr_GivenExceptionMatches(type_.ptr(), cls.ptr()); }
    /// The exception object, as `except ... as` would bind it.
    Object instance() const;
    /// The name of the exception's class.
    const char* what() const noexcept override;
    /// Makes it the interpreter's pending error again.
    void restore() const noexcept;

private:
    Object type_, value_, traceback_;
};

struct BuiltinError {
    PyObject* const* cls;
};

template <>
struct Converter<BuiltinError> {
    // Not inline: GCC 12 can lose track of an address that it takes from a constant, and drop the reference count.
    static Object to_python(BuiltinError error);
};

inline constexpr BuiltinError AssertionError{&PyExc_AssertionError};
inline constexpr BuiltinError AttributeError{&PyExc_AttributeError};
inline constexpr BuiltinError EOFError{&PyExc_EOFError};
inline constexpr BuiltinError Exception{&PyExc_Exception};
inline constexpr BuiltinError ImportError{&PyExc_ImportError};
inline constexpr BuiltinError IndexError{&PyExc_IndexError};
inline constexpr BuiltinError IOError{&PyExc_IOError};
inline constexpr BuiltinError KeyError{&PyExc_KeyError};
inline constexpr BuiltinError MemoryError{&PyExc_MemoryError};
inline constexpr BuiltinError NameError{&PyExc_NameError};
inline constexpr BuiltinError NotImplementedError{&PyExc_NotImplementedError};
inline constexpr BuiltinError OSError{&PyExc_OSError};
inline constexpr BuiltinError OverflowError{&PyExc_OverflowError};
inline constexpr BuiltinError RuntimeError{&PyExc_RuntimeError};
inline constexpr BuiltinError StopIteration{&PyExc_StopIteration};
inline constexpr BuiltinError TypeError{&PyExc_TypeError};
inline constexpr BuiltinError ValueError{&PyExc_ValueError};

/// Python's `raise exception`, for a class or an instance: `py::raise(py::Object(py::KeyError)(key))`.
[[noreturn]] void raise(const Object& exception);

/// Raises `cls` with a message, which is filled in by `str.format`.
template <class... A>
[[noreturn]] void raise(const Object& cls, const char* message, A&&... arguments) {
    raise(cls(format(message, std::forward<A>(arguments)...)));
}

[[noreturn]] void raise_key_error(const Object& key);

namespace detail {

/// From inside a `catch` block: makes the exception the interpreter's pending error, with a
/// traceback entry for `operation`.
void translate_exception(const char* operation) noexcept;

/// Sets a pending error aside while it lives.
class PendingError {
public:
    PendingError() noexcept { PyErr_Fetch(&type_, &value_, &traceback_); }
    PendingError(const PendingError&) = delete;
    ~PendingError() { PyErr_Restore(type_, value_, traceback_); }

private:
    PyObject *type_, *value_, *traceback_;
};

void print_as_ignored(const char* operation) noexcept;

/// From inside a `catch` block: gives the exception a traceback entry for `operation`, and throws it on as an `Error`.
[[noreturn]] void rethrow_with_entry(const char* operation);

}  // namespace detail

/// Where Python calls C++: gives the result of `body` as a new reference, or null with the error set.
template <class Body>
PyObject* at_boundary(const char* operation, Body&& body) noexcept {
    try {
        return Object(body()).release();
    } catch (...) {
        detail::translate_exception(operation);
        return nullptr;
    }
}

/// For a native operation that other modules call directly, not through Python: an exception that leaves `body`
/// gains a traceback entry under the operation's dotted name, as it would at the boundary.
template <class Body>
decltype(auto) traced(const char* operation, Body&& body) {
    try {
        return body();
    } catch (...) {
        detail::rethrow_with_entry(operation);
    }
}

/// For work that has nobody to report to, such as a destructor's: prints what `body` throws as an
/// ignored exception under the operation's dotted name, and carries on.
template <class Body>
void ignoring_errors(const char* operation, Body&& body) noexcept {
    const detail::PendingError set_aside;
    try {
        body();
    } catch (...) {
        detail::print_as_ignored(operation);
    }
}

}  // namespace plovix::py
