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

Object builtin(const Object& name) { return import(PLOVIX_PYTHON3 ? "builtins" : "__builtin__").attr(name); }

Object Global::get() const {
    if (!variables_) [[unlikely]] {
        key_ = &detail::intern(name_);
        variables_ = &forever(import(module_).attr("__dict__"_name).as<Dict>());
    }
    if (std::optional<Object> value = variables_->find(*key_)) {
        return std::move(*value);
    }
    raise(NameError, "name '{}' is not defined", name_);
}

}  // namespace plovix::py
