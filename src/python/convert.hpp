#pragma once

// Numbers and text between C++ and Python. The rules and the messages are the same on both hosts.

#include <concepts>
#include <limits>
#include <string>
#include <string_view>

#include "python/object.hpp"

namespace plovix::py {

namespace detail {

long long to_integer(const Object& value, long long min, long long max, const char* type_name);

template <std::integral T>
constexpr const char* integer_name() {
    constexpr bool is_signed = std::is_signed_v<T>;
    switch (sizeof(T)) {
        case 1: return is_signed ? "char" : "unsigned char";
        case 2: return is_signed ? "short" : "unsigned short";
        case 4: return is_signed ? "int" : "unsigned int";
        default: return is_signed ? "long" : "unsigned long";
    }
}

/// The TypeError for an argument of the wrong type or, without a name, for any other such value.
[[noreturn]] void raise_wrong_type(const Object& value, const char* expected, const char* argument_name);

}  // namespace detail

/// Truncates a float and never parses a string. `type_name` is what an OverflowError calls T.
template <std::integral T>
T to_integer(const Object& value, const char* type_name = detail::integer_name<T>()) {
    constexpr auto max = std::min<unsigned long long>(std::numeric_limits<T>::max(), LLONG_MAX);
    return static_cast<T>(detail::to_integer(value, std::numeric_limits<T>::min(), max, type_name));
}

template <std::integral T>
struct Converter<T> {
    static Object to_python(T value) {
        // On Python 2 an id, a count or a size is a `long`.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(u32)) {
            return Object::steal(PyLong_FromUnsignedLong(value));
        } else {
            return Object::steal(PyHostInt_FromLong(value));
        }
    }
    static T from_python(const Object& value, const char*) { return to_integer<T>(value); }
};

template <>
struct Converter<bool> {
    static Object to_python(bool value) { return Object::borrow(value ? Py_True : Py_False); }
    static bool from_python(const Object& value, const char*) { return value.truthy(); }
};

template <std::floating_point T>
struct Converter<T> {
    static Object to_python(T value) { return Object::steal(PyFloat_FromDouble(value)); }
    static T from_python(const Object& value, const char*) {
        PyObject* ptr = value.ptr();
        const double number = PyFloat_CheckExact(ptr) ? PyFloat_AS_DOUBLE(ptr) : PyFloat_AsDouble(ptr);
        if (number == -1.0 && PyErr_Occurred()) {
            throw_pending_error();
        }
        return static_cast<T>(number);
    }
};

/// UTF-8 text becomes the host's own `str`.
template <>
struct Converter<std::string_view> {
    static Object to_python(std::string_view text) {
        return Object::steal(PyHostStr_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
    }
};
template <>
struct Converter<std::string> : Converter<std::string_view> {};
template <>
struct Converter<const char*> : Converter<std::string_view> {};

template <>
struct Converter<Object> {
    static Object from_python(const Object& value, const char*) { return value; }
};

/// A parameter that also takes None.
template <class T>
struct Converter<std::optional<T>> {
    static std::optional<T> from_python(const Object& value, const char* argument_name) {
        if (value.is_none()) {
            return std::nullopt;
        }
        return Converter<T>::from_python(value, argument_name);
    }
};

}  // namespace plovix::py
