/*
 * Looks up modules, built-ins and module variables by name. After its first use a Global keeps its
 * module's dictionary and the interned name, but not the value, which each call looks up afresh.
 */
#include "python/global.hpp"

#include "python/error.hpp"

namespace plovix::py {

const Dict& detail::own_modules() {
    static const Dict& modules = forever(Dict());
    return modules;
}

Object import(const char* name) {
    if (std::optional<Object> own = detail::own_modules().find(name)) {
        return *own;
    }
    return Object::steal(PyImport_ImportModule(name));
}

namespace {

Object builtins() { return import(PLOVIX_PYTHON3 ? "builtins" : "__builtin__"); }

}  // namespace

Object builtin(const Object& name) { return builtins().attr(name); }

std::optional<Object> Global::find() const {
    if (!variables_) [[unlikely]] {
        key_ = &detail::intern(name_);
        // Set last, since it marks the lookup as ready: if the import throws, it stays null and
        // the next use tries again.
        variables_ = &forever(import(module_).attr("__dict__"_name).as<Dict>());
    }
    return variables_->find(*key_);
}

void Global::undefined() const { raise(NameError, "name '{}' is not defined", name_); }

Object Global::get() const {
    if (std::optional<Object> value = find()) {
        return std::move(*value);
    }
    undefined();
}

Object Global::get_or_builtin() const {
    if (std::optional<Object> value = find()) {
        return std::move(*value);
    }
    static const Dict& builtin_variables = forever(builtins().attr("__dict__"_name).as<Dict>());
    // The call of `find` above has already set key_.
    if (std::optional<Object> value = builtin_variables.find(*key_)) {
        return std::move(*value);
    }
    undefined();
}

}  // namespace plovix::py
