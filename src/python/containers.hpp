#pragma once

// References that are known to hold one built-in type. As a parameter or with `as`, each takes exactly that type.

#include <array>
#include <span>

#include "python/convert.hpp"

namespace plovix::py {

namespace detail {

inline constexpr struct Trusted {
} trusted;

template <PyTypeObject& builtin>
class Builtin : public Object {
public:
    Builtin(Object object, Trusted) : Object(std::move(object)) {}

    static bool is_exactly(const Object& object) { return Py_TYPE(object.ptr()) == &builtin; }
    /// True for an instance of a subclass too.
    static bool is_kind(const Object& object) { return PyObject_TypeCheck(object.ptr(), &builtin); }
    static const char* python_name() { return builtin.tp_name; }
};

}  // namespace detail

/// The host's own `str`: text on Python 3, bytes on Python 2.7.
class Str : public detail::Builtin<PyHostStr_Type> {
public:
    using Builtin::Builtin;
    explicit Str(std::string_view text = "") : Builtin(text, detail::trusted) {}

    /// How the other string type than the host's `str` is read.
    enum class Other {
        utf8,            ///< as saved files and the engine's own names are
        default_encoded  ///< as the interpreter converts it: ASCII on Python 2.7
    };

    /// Either of the host's two string types as its `str`; empty for anything else.
    static std::optional<Str> from_any_string(const Object& object, Other other = Other::utf8);

    /// UTF-8 with a terminating zero, valid while the string lives.
    std::string_view view() const;
};

class Tuple : public detail::Builtin<PyTuple_Type> {
public:
    using Builtin::Builtin;
    Tuple() : Tuple(std::span<PyObject* const>()) {}
    explicit Tuple(std::span<PyObject* const> items);

    /// `tuple(iterable)`.
    static Tuple from(const Object& iterable);
};

class List : public detail::Builtin<PyList_Type> {
public:
    using Builtin::Builtin;
    List() : Builtin(steal(PyList_New(0)), detail::trusted) {}

    /// `list(iterable)`: always a new list.
    static List from(const Object& iterable);

    std::size_t size() const noexcept { return PyList_GET_SIZE(ptr()); }
    void append(const Object& item) const { detail::checked(PyList_Append(ptr(), item.ptr())); }
};

class Dict : public detail::Builtin<PyDict_Type> {
public:
    using Builtin::Builtin;
    Dict() : Builtin(steal(PyDict_New()), detail::trusted) {}

    /// `dict(mapping)`: always a new dict.
    static Dict from(const Object& mapping);

    /// The value under a key. A missing key makes no exception object.
    std::optional<Object> find(const Object& key) const;
};

template <class T>
requires std::is_constructible_v<T, Object, detail::Trusted>
struct Converter<T> {
    static T from_python(const Object& value, const char* argument_name) {
        if (!T::is_exactly(value)) {
            detail::raise_wrong_type(value, T::python_name(), argument_name);
        }
        return {value, detail::trusted};
    }
};

template <class... A>
Tuple tuple(A&&... items) {
    const std::array<Object, sizeof...(A)> objects{Object(std::forward<A>(items))...};
    std::array<PyObject*, sizeof...(A)> pointers;
    std::transform(objects.begin(), objects.end(), pointers.begin(), [](const Object& item) { return item.ptr(); });
    return Tuple(pointers);
}

template <class... A>
List list(A&&... items) {
    List result;
    (result.append(std::forward<A>(items)), ...);
    return result;
}

/// A `list` of the items of any C++ range.
template <class Range>
List list_of(const Range& items) {
    List result;
    for (const auto& item : items) {
        result.append(item);
    }
    return result;
}

inline bool is_slice(const Object& object) { return PySlice_Check(object.ptr()); }
inline bool is_number(const Object& object) { return PyNumber_Check(object.ptr()); }

/// Python 3's `range`: it holds no list, and takes nothing but integers.
Object range(const Object& start, const Object& stop, const Object& step = 1);

/// Whose words a failed unpacking is told in.
enum class UnpackWords {
    host,    ///< the interpreter's own, which differ between the hosts
    engine,  ///< "too many values to unpack (expected N)" and "need more than N values to unpack", on both
};

namespace detail {
void unpack(const Object& iterable, std::span<Object> items, UnpackWords words);
}

/// Python's `a, b = iterable`: `auto [a, b] = py::unpack<2>(iterable)`.
template <std::size_t count>
std::array<Object, count> unpack(const Object& iterable, UnpackWords words = UnpackWords::host) {
    std::array<Object, count> items;
    detail::unpack(iterable, items, words);
    return items;
}

/// Python's `text.format(arguments...)`.
template <class... A>
Str format(const char* text, A&&... arguments) {
    return Str(text).call("format"_name, std::forward<A>(arguments)...).str();
}

/// Writes `str(value)` as one line to `sys.stdout`.
void print(const Object& value);

}  // namespace plovix::py
