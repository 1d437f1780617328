#pragma once

#include "python/function.hpp"

namespace plovix::py {

/// What modules and classes have in common: they hold functions and values by name.
template <class Derived, class Self = void>
class Scope {
public:
    /// Binds a function, a member function, or a lambda without captures.
    template <class Callable>
    Derived& def(const char* name, Callable callable, Parameters parameters, const char* doc = nullptr) {
        detail::FunctionPtr function = detail::wrap<Self>(callable);
        function->describe(dotted_name_ + "." + name, Derived::own_object, parameters, doc);
        return attribute(name, detail::function_object(std::move(function)));
    }
    template <class Callable>
    Derived& def(const char* name, Callable callable, const char* doc = nullptr) {
        return def(name, callable, Parameters(), doc);
    }

    Derived& attribute(const char* name, const Object& value) {
        auto& derived = static_cast<Derived&>(*this);
        derived.store(name, value);
        return derived;
    }

    const std::string& dotted_name() const { return dotted_name_; }

protected:
    explicit Scope(std::string dotted_name) : dotted_name_(std::move(dotted_name)) {}

private:
    std::string dotted_name_;
};

/// An extension module while it is filled. Each row of the module table in CMakeLists.txt has a function
/// `void plovix::modules::NAME(py::Module&)`, named after the last part of the module's name.
class Module : public Scope<Module> {
public:
    Module(const char* dotted_name, Object object) : Scope(dotted_name), object_(std::move(object)) {}

    Module& doc(const char* text) { return attribute("__doc__", text); }
    /// Defines an exception class on `Exception`, which C++ then raises through the same `Global`.
    Module& exception(const Global& name, const char* doc);
    /// `from other_module import name`.
    Module& imports(const Global& name) { return attribute(name.name(), name); }
    /// `from source import name, ...`.
    Module& imports_from(const char* source, std::initializer_list<const char*> names);
    /// Modules whose classes this one uses. They are imported with it, so that their classes are ready, and known to
    /// Kivy's Factory, as soon as it is. That happens once no module is still being filled, so cycles are no matter.
    Module& loads(std::initializer_list<const char*> dotted_names);

    const Object& object() const { return object_; }

private:
    friend Scope;
    static constexpr const char* own_object = nullptr;
    void store(const char* name, const Object& value) { object_.set_attr(name, value); }

    Object object_;
};

}  // namespace plovix::py
