#pragma once

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

#include "python/api.hpp"
#include "python/integers.hpp"

namespace plovix::py {

class Iterator;
class Str;
struct Argument;

/// How a C++ type crosses to and from Python. A specialisation offers either or both of
///     static Object to_python(const T&);
///     static T from_python(const Object&, const char* argument_name);  // the name may be null
template <class T>
struct Converter {};

template <class T>
concept ConvertsToPython = requires {
    &Converter<std::decay_t<T>>::to_python;
};

/// Throws the error that the interpreter has pending.
[[noreturn]] void throw_pending_error();

/// An owning reference to any Python object; None by default. Whatever fails throws `Error`.
/// Numbers, strings and bound C++ objects convert to it implicitly.
class Object {
public:
    Object() noexcept : ptr_(Py_None) { Py_INCREF(ptr_); }
    Object(const Object& other) noexcept : ptr_(other.ptr_) { Py_INCREF(ptr_); }
    Object(Object&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <ConvertsToPython T>
    Object(T&& value) : Object(Converter<std::decay_t<T>>::to_python(value)) {}
    ~Object() { Py_XDECREF(ptr_); }

    /// The old value is released last, so code that its release runs sees the new one.
    Object& operator=(Object other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }

    /// Takes over the result of a C call; null means that the call failed.
    static Object steal(PyObject* ptr) {
        if (!ptr) [[unlikely]] {
            throw_pending_error();
        }
        return Object(ptr, Stolen{});
    }
    static Object borrow(PyObject* ptr) {
        Py_XINCREF(ptr);
        return steal(ptr);
    }
    PyObject* ptr() const noexcept { return ptr_; }
    [[nodiscard]] PyObject* release() && noexcept { return std::exchange(ptr_, nullptr); }

    bool is(const Object& other) const noexcept { return ptr_ == other.ptr_; }
    bool is_none() const noexcept { return ptr_ == Py_None; }
    bool is_instance(const Object& cls) const;
    bool is_callable() const noexcept { return PyCallable_Check(ptr_); }
    bool truthy() const;
    bool equals(const Object& other) const;

    Object type() const { return borrow(reinterpret_cast<PyObject*>(Py_TYPE(ptr_))); }
    const char* type_name() const noexcept { return Py_TYPE(ptr_)->tp_name; }
    /// What `id()` answers.
    std::uintptr_t id() const noexcept { return reinterpret_cast<std::uintptr_t>(ptr_); }
    Str str() const;
    Str repr() const;

    /// Converts to a C++ value. For a bound class the result is a `Ref` that is not empty.
    template <class T>
    auto as() const {
        return Converter<T>::from_python(*this, nullptr);
    }

    Object attr(const Object& name) const { return steal(PyObject_GetAttr(ptr_, name.ptr_)); }
    std::optional<Object> find_attr(const Object& name) const;
    void set_attr(const Object& name, const Object& value) const;

    Object operator[](const Object& key) const { return steal(PyObject_GetItem(ptr_, key.ptr_)); }
    /// `self[index]`, without making the index an object for a tuple or a list.
    Object item(std::size_t index) const;
    void set_item(const Object& key, const Object& value) const;
    void del_item(const Object& key) const;
    bool contains(const Object& value) const;
    std::size_t size() const;
    /// `self[start:stop]`.
    Object slice(const Object& start = {}, const Object& stop = {}) const;

    /// Calls the object. Keywords come last and are written `"size"_kw = value`.
    template <class... A>
    Object operator()(A&&... arguments) const;
    /// Calls a method by name, so that an override in a subclass is the one that runs.
    template <class... A>
    Object call(const Object& name, A&&... arguments) const;
    /// `self(*positional, **keywords)`; either may be None.
    Object apply(const Object& positional, const Object& keywords = {}) const;

    Iterator begin() const;
    std::nullptr_t end() const noexcept { return nullptr; }

private:
    struct Stolen {};
    Object(PyObject* ptr, Stolen) noexcept : ptr_(ptr) {}

    Object call_with(const Object* method_name, std::initializer_list<Argument> arguments) const;

    PyObject* ptr_;  // null only once moved from
};

inline Object none() { return {}; }

/// Keeps a value until the process ends. For statics: their destructors run after the interpreter is gone.
template <class T>
const T& forever(T value) {
    return *new T(std::move(value));
}

/// Walks any iterable, by the interpreter's own rules.
class Iterator {
public:
    explicit Iterator(const Object& iterable);

    const Object& operator*() const { return *current_; }
    void operator++();
    bool operator==(std::nullptr_t) const noexcept { return !current_; }

private:
    Object iterator_;
    std::optional<Object> current_;
};

/// The built-ins `iter` and `next`; the latter is empty at the end.
Object iter(const Object& iterable);
std::optional<Object> next(const Object& iterator);

/// The object behind a weak proxy, which is what an id in a layout file is; any other object itself.
Object unproxy(const Object& object);

/// `super(cls, self)`.
Object super(const Object& cls, const Object& self);

// Python's arithmetic and ordering, for values whose type is the game's choice.
Object operator+(const Object& a, const Object& b);
Object operator-(const Object& a, const Object& b);
Object operator*(const Object& a, const Object& b);
Object operator/(const Object& a, const Object& b);  // true division on both hosts
Object operator-(const Object& a);
Object floor_divide(const Object& a, const Object& b);
bool operator<(const Object& a, const Object& b);
bool operator<=(const Object& a, const Object& b);
bool operator>(const Object& a, const Object& b);
bool operator>=(const Object& a, const Object& b);

/// One argument of a call into Python.
struct Argument {
    template <class T>
    requires std::is_convertible_v<T, Object> Argument(T&& positional) : value(std::forward<T>(positional)) {}
    Argument(const Object& name, Object named) : value(std::move(named)), keyword(&name) {}

    Object value;
    const Object* keyword = nullptr;
};

inline constexpr std::size_t max_arguments = 15;

template <class... A>
Object Object::operator()(A&&... arguments) const {
    static_assert(sizeof...(A) <= max_arguments);
    return call_with(nullptr, {Argument(std::forward<A>(arguments))...});
}

template <class... A>
Object Object::call(const Object& name, A&&... arguments) const {
    static_assert(sizeof...(A) <= max_arguments);
    return call_with(&name, {Argument(std::forward<A>(arguments))...});
}

namespace detail {

/// Passes on a status that a C call returned, and throws when it reports a failure.
template <class Status>
Status checked(Status status) {
    if (status < 0) [[unlikely]] {
        throw_pending_error();
    }
    return status;
}

template <std::size_t N>
struct Literal {
    constexpr Literal(const char (&literal)[N]) { std::copy_n(literal, N, text); }
    char text[N];
};

const Object& intern(const char* text);

struct Keyword {
    Argument operator=(Object value) const { return {name, std::move(value)}; }
    const Object& name;
};

}  // namespace detail
}  // namespace plovix::py

namespace plovix {

/// A `str` for look-ups, interned at its first use: `widget.attr("parent"_name)`.
template <py::detail::Literal literal>
const py::Object& operator""_name() {
    static const py::Object& name = py::detail::intern(literal.text);
    return name;
}

/// A keyword argument: `Fbo("size"_kw = size)`.
template <py::detail::Literal literal>
py::detail::Keyword operator""_kw() {
    return {operator""_name<literal>()};
}

}  // namespace plovix
