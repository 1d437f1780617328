#pragma once

#include "python/containers.hpp"

namespace plovix::py {

/// Imports a module by its dotted name. One of our own is available while it is still being filled.
Object import(const char* name);

/// One of the interpreter's built-ins: `py::builtin("open"_name)`.
Object builtin(const Object& name);

/// A variable of a module. The module is imported at the first use, and the variable is read at every use,
/// so a game that assigns it is obeyed.
class Global {
public:
    constexpr Global(const char* module, const char* name) : module_(module), name_(name) {}

    const char* name() const { return name_; }
    Object get() const;
    /// As the module's own code reads the name: its variable, or else the built-in of that name.
    Object get_or_builtin() const;

    template <class... A>
    Object operator()(A&&... arguments) const {
        return get()(std::forward<A>(arguments)...);
    }
    template <class... A>
    Object call(const Object& method, A&&... arguments) const {
        return get().call(method, std::forward<A>(arguments)...);
    }

private:
    std::optional<Object> find() const;
    [[noreturn]] void undefined() const;

    const char* module_;
    const char* name_;
    mutable const Dict* variables_ = nullptr;
    mutable const Object* key_ = nullptr;
};

template <>
struct Converter<Global> {
    static Object to_python(const Global& global) { return global.get(); }
};

/// `functools.partial`: how a callback holds Python objects where the collector sees them.
inline constinit const Global partial{"functools", "partial"};

namespace detail {
/// Our own modules by name, from the moment that each starts to be filled.
const Dict& own_modules();
}  // namespace detail

}  // namespace plovix::py
