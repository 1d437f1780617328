#pragma once

// All that engine code needs to work with Python objects. Binding tables include `bind.hpp` instead.

#include "python/containers.hpp"
#include "python/error.hpp"
#include "python/global.hpp"
#include "python/name.hpp"
#include "python/native.hpp"

namespace plovix::py {

/// As the last parameters of a bound function: Python's `*args` and `**kwargs`. The dict is the function's own.
struct Args : Tuple {
    using Tuple::Tuple;
};
struct Kwargs : Dict {
    using Dict::Dict;
};

/// The base of a C++ class whose state is the attributes of an ordinary Python object; see `PythonClass`.
/// Any object converts to it, as any object may be passed where Python code expects that class.
class Facade {
public:
    explicit Facade(Object self) : self_(std::move(self)) {}

    const Object& self() const { return self_; }
    Object attr(const Object& name) const { return self_.attr(name); }
    void set_attr(const Object& name, const Object& value) const { self_.set_attr(name, value); }
    /// Calls one of the object's methods by name: a game's subclass may override it.
    template <class... A>
    Object call_method(const Object& name, A&&... arguments) const {
        return self_.call(name, std::forward<A>(arguments)...);
    }

private:
    Object self_;
};

template <class T>
requires std::is_class_v<T> && std::is_base_of_v<Facade, T>
struct Converter<T> {
    static Object to_python(const T& facade) { return facade.self(); }
    static T from_python(const Object& value, const char*) { return T(value); }
};

}  // namespace plovix::py
