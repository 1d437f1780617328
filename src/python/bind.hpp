#pragma once

// The declarative tables that give C++ classes their Python face.

#include "python/module.hpp"

namespace plovix::py {

namespace detail {

/// What deleting a property without a setter raises.
enum class Deletion { attribute_error, not_implemented };

/// The part of `Class` that does not depend on the C++ type.
class TypeBuilder {
public:
    struct Layout {
        const std::type_info& cpp_type;
        std::size_t size;
        bool holds_references;
        const NativeType* native_base;
    };

    TypeBuilder(Module& module, const char* name, const char* doc, const Layout& layout, const Object& foreign_base);

    const Object& object() const { return type_; }
    void set_attribute(const char* name, const Object& value) const;
    /// Without a constructor the class cannot be called.
    void set_constructor(FunctionPtr constructor, Parameters parameters) const;
    void add_property(const char* name, FunctionPtr getter, FunctionPtr setter, const char* doc, const char* value_name,
                      Deletion deletion = Deletion::attribute_error) const;

private:
    std::string dotted_name_;
    Object type_;
};

/// A data member of T itself, or of the record that T views.
template <class T, class Value, class Owner>
struct Field {
    Value& in(T& object) const {
        if constexpr (std::is_base_of_v<Owner, T>) {
            return object.*member;
        } else {
            return object.record().*member;
        }
    }
    const Value& operator()(T& object) const { return in(object); }
    void operator()(T& object, Value value) const { in(object) = std::move(value); }

    Value Owner::*member;
};

}  // namespace detail

/// For `Class::readonly`: a property that no one may delete, as if it were a field of a record.
inline constexpr detail::Deletion undeletable = detail::Deletion::not_implemented;

/// Binds the C++ class T as a Python class on `Base`, a class that is bound already. A root class derives from
/// `object` or from the compiled class `foreign_base`. Python may subclass any of them.
///
/// A default constructor serves Python too, and ignores the arguments, which are then for an `__init__`.
template <NativeClass T, class Base = void>
class Class : public Scope<Class<T, Base>, T> {
public:
    Class(Module& module, const char* name, const char* doc, const Object& foreign_base = {})
        : Scope<Class, T>(module.dotted_name() + "." + name), builder_(module, name, doc, layout(), foreign_base) {
        static_assert(alignof(T) <= alignof(void*));
        if constexpr (std::is_default_constructible_v<T>) {
            const auto create = [](const Object& cls, const Args&, const Kwargs&) { return detail::construct<T>(cls); };
            builder_.set_constructor(detail::wrap(create), {});
        }
    }

    /// Makes the C++ constructor with these parameter types the class's `__new__`.
    template <class... P>
    Class& constructor(Parameters parameters) {
        const auto create = [](const Object& cls, P... arguments) {
            return detail::construct<T>(cls, std::forward<P>(arguments)...);
        };
        builder_.set_constructor(detail::wrap(create), parameters);
        return *this;
    }

    /// `value_name` is what a TypeError calls the assigned value.
    template <class Getter, class Setter>
    Class& property(const char* name, Getter getter, Setter setter, const char* doc = nullptr,
                    const char* value_name = "value") {
        builder_.add_property(name, detail::wrap<T>(getter), detail::wrap<T>(setter), doc, value_name);
        return *this;
    }

    /// A data member of T, or of the record that `T::record()` gives.
    template <class Value, class Owner>
    Class& field(const char* name, Value Owner::*member, const char* doc = nullptr) {
        builder_.add_property(name, access<>(member), access<Value>(member), doc, "value");
        return *this;
    }

    /// A getter, or a data member as for `field`. Assigning or deleting it is an AttributeError, or with
    /// `undeletable` deleting it is a NotImplementedError, as for the fields of a record.
    template <class Getter>
    Class& readonly(const char* name, Getter getter, const char* doc = nullptr,
                    detail::Deletion deletion = detail::Deletion::attribute_error) {
        if constexpr (std::is_member_object_pointer_v<Getter>) {
            builder_.add_property(name, access<>(getter), nullptr, doc, nullptr, deletion);
        } else {
            builder_.add_property(name, detail::wrap<T>(getter), nullptr, doc, nullptr, deletion);
        }
        return *this;
    }

    const Object& object() const { return builder_.object(); }

private:
    friend Scope<Class, T>;
    static constexpr const char* own_object = "self";
    void store(const char* name, const Object& value) { builder_.set_attribute(name, value); }

    static detail::TypeBuilder::Layout layout() {
        constexpr bool holds_references = !std::is_same_v<decltype(&T::references), decltype(&Native::references)>;
        if constexpr (std::is_void_v<Base>) {
            return {typeid(T), sizeof(T), holds_references, nullptr};
        } else {
            static_assert(std::is_base_of_v<Base, T>);
            return {typeid(T), sizeof(T), holds_references, &detail::native_type<Base>()};
        }
    }

    template <class... Assigned, class Value, class Owner>
    static detail::FunctionPtr access(Value Owner::*member) {
        using Field = detail::Field<T, Value, Owner>;
        return detail::FunctionPtr(new detail::TypedFunction<Field, T&, Assigned...>(Field{member}));
    }

    detail::TypeBuilder builder_;
};

/// An ordinary Python class, made by its base's metaclass, whose methods are those of a `Facade`.
class PythonClass : public Scope<PythonClass> {
public:
    /// `base` None is `object`.
    PythonClass(Module& module, const char* name, const char* doc, const Object& base = {});

    /// Ends the class body: makes the class and puts it in its module.
    Object create();

private:
    friend Scope;
    static constexpr const char* own_object = "self";
    void store(const char* name, const Object& value) { body_.set_item(name, value); }

    Module& module_;
    const char* name_;
    Object base_;
    Dict body_;
};

}  // namespace plovix::py
