#pragma once

// C++ objects that live inside Python objects.

#include <cstring>
#include <new>
#include <typeinfo>

#include "python/containers.hpp"

namespace plovix::py {

class Visitor;

/// The base of every C++ class that is bound with `Class`. Its instances are made by Python or by `make`,
/// and are held by `Ref`. A class names the module that binds it, which is imported when the class is needed:
///     static constexpr const char* python_module = "plovix_core.memory_handlers.pool";
class Native {
public:
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    virtual ~Native() = default;

    /// The Python object around this one. Not for destructors.
    Object self() const { return Object::borrow(self_); }

    /// For whoever holds a plain pointer: finalisers can run between an object's last release and its destructor,
    /// and no new reference may be taken to it then.
    bool is_being_destroyed() const noexcept { return Py_REFCNT(self_) == 0; }

    Object attr(const Object& name) const { return Object::steal(PyObject_GetAttr(self_, name.ptr())); }
    void set_attr(const Object& name, const Object& value) const { self().set_attr(name, value); }
    /// Calls one of this object's methods by name: a game's subclass may override it.
    template <class... A>
    Object call_method(const Object& name, A&&... arguments) const {
        return self().call(name, std::forward<A>(arguments)...);
    }

    /// Names the Python references that the class holds, after those of its base. A class that overrides
    /// this takes part in cycle collection.
    virtual void references(Visitor&) {}

protected:
    Native();

private:
    friend class AnyRef;
    PyObject* self_;
};

template <class T>
concept NativeClass = std::is_class_v<T> && std::is_base_of_v<Native, T>;

/// What every `Ref` is, whatever it refers to.
class AnyRef {
public:
    AnyRef() noexcept = default;
    AnyRef(const AnyRef& other) noexcept : AnyRef(other.native_) {}
    AnyRef(AnyRef&& other) noexcept : native_(std::exchange(other.native_, nullptr)) {}
    ~AnyRef() { Py_XDECREF(ptr()); }

    explicit operator bool() const noexcept { return native_; }
    bool operator==(const AnyRef&) const noexcept = default;
    PyObject* ptr() const noexcept { return native_ ? native_->self_ : nullptr; }
    void reset() noexcept { *this = AnyRef(); }

protected:
    explicit AnyRef(Native* native) noexcept : native_(native) { Py_XINCREF(ptr()); }
    AnyRef& operator=(AnyRef other) noexcept {
        std::swap(native_, other.native_);
        return *this;
    }
    [[noreturn]] static void raise_empty();

    Native* native_ = nullptr;
};

/// An owning reference to a bound C++ object, or an empty one, which Python sees as None.
/// Using an empty one raises, so a reference that the collector has cleared is never a crash.
template <class T>
class Ref : public AnyRef {
public:
    Ref() noexcept = default;
    Ref(T& object) noexcept : AnyRef(&object) {}
    template <class Derived>
    requires std::is_base_of_v<T, Derived> Ref(const Ref<Derived>& other)
    noexcept : AnyRef(other) {}

    T* get() const noexcept { return static_cast<T*>(native_); }
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!native_) [[unlikely]] {
            raise_empty();
        }
        return *get();
    }
};

/// Shows references to the collector, which follows them or, to break a cycle, empties them.
/// It leaves alone what is passed as const, and a `List` or `Dict`, which it empties in place if it must.
class Visitor {
public:
    /// Takes `Object`s, `Ref`s and standard containers of them.
    template <class... Members>
    void operator()(Members&&... members) {
        (show(members), ...);
    }

private:
    friend struct CollectorSlots;
    Visitor(visitproc follow, void* context) : follow_(follow), context_(context) {}

    template <class T>
    void show(T& member) {
        if constexpr (std::is_base_of_v<Object, T> || std::is_base_of_v<AnyRef, T>) {
            if (follow_) {
                status_ = status_ || !member.ptr() ? status_ : follow_(member.ptr(), context_);
            } else if constexpr (std::is_same_v<T, Object> || (std::is_base_of_v<AnyRef, T> && !std::is_const_v<T>)) {
                member = T();
            }
        } else if constexpr (requires { member.second; }) {
            show(member.second);
        } else if constexpr (requires { member.has_value(); }) {
            if (member) {
                show(*member);
            }
        } else {
            for (auto& item : member) {
                show(item);
            }
        }
    }

    visitproc follow_;  // null while emptying
    void* context_;
    int status_ = 0;
};

namespace detail {

/// How one C++ class sits inside its Python objects.
struct NativeType {
    // The type object points here as its empty table of attributes, which is how its slots find the rest.
    PyGetSetDef marker[1];
    PyTypeObject* type;
    PyTypeObject* foreign_base;  // `object`, or one of Kivy's compiled classes
    std::size_t offset;          // of the C++ object, behind the foreign base's fields
    std::size_t size;
};

NativeType& define_native_type(const std::type_info& cpp_type);
const NativeType& find_native_type(const std::type_info& cpp_type, const char* module);
/// Gives a type the slots that destroy and collect its C++ objects.
void install_slots(NativeType& native_type, bool holds_references);

template <class T>
const NativeType& native_type() {
    static const NativeType* found = nullptr;
    if (!found) [[unlikely]] {
        found = &find_native_type(typeid(T), T::python_module);
    }
    return *found;
}

/// Null when the object was made by a base's `__new__`, which knows nothing of the C++ part.
inline Native* native_in(PyObject* object, const NativeType& type) {
    void* place = reinterpret_cast<char*>(object) + type.offset;
    const void* virtual_table;
    std::memcpy(&virtual_table, place, sizeof virtual_table);
    return virtual_table ? static_cast<Native*>(place) : nullptr;
}

inline Native* native_if_instance(const Object& object, const NativeType& type) {
    return PyObject_TypeCheck(object.ptr(), type.type) ? native_in(object.ptr(), type) : nullptr;
}

[[noreturn]] void raise_not_instance(const Object& object, const NativeType& type, const char* argument_name);

/// A Python object whose C++ part is being built. Unless that is finished, it goes as if it never had one.
class Construction {
public:
    Construction(const NativeType& type, const Object& cls);
    ~Construction();

    /// Where to build; the next `Native` that is constructed takes this object as its own.
    void* begin();
    void finish(const Native* native);

private:
    const NativeType& type_;
    Object object_;
    bool finished_ = false;
};

template <class T, class... A>
Ref<T> construct(const Object& cls, A&&... arguments) {
    Construction construction(native_type<T>(), cls);
    T* native = new (construction.begin()) T(std::forward<A>(arguments)...);
    construction.finish(native);
    return *native;
}

}  // namespace detail

/// The Python class of a bound C++ class.
template <NativeClass T>
Object class_of() {
    return Object::borrow(reinterpret_cast<PyObject*>(detail::native_type<T>().type));
}

/// Runs a C++ constructor inside a new Python object. No `__init__` runs: for that, call `class_of<T>()`.
template <NativeClass T, class... A>
Ref<T> make(A&&... arguments) {
    return detail::construct<T>(class_of<T>(), std::forward<A>(arguments)...);
}

/// The T that an object is, or is a weak proxy of; empty for any other object.
template <NativeClass T>
Ref<T> try_cast(const Object& object) {
    const detail::NativeType& type = detail::native_type<T>();
    if (Native* native = detail::native_if_instance(object, type)) [[likely]] {
        return static_cast<T&>(*native);
    }
    const Object target = unproxy(object);
    Native* native = detail::native_if_instance(target, type);
    return native ? Ref<T>(static_cast<T&>(*native)) : Ref<T>();
}

/// A parameter `T&` refuses None; a parameter `Ref<T>` takes it as an empty reference.
template <NativeClass T>
struct Converter<T> {
    static Object to_python(const T& object) { return object.self(); }
    static Ref<T> from_python(const Object& value, const char* argument_name) {
        Ref<T> object = try_cast<T>(value);
        if (!object) [[unlikely]] {
            detail::raise_not_instance(value, detail::native_type<T>(), argument_name);
        }
        return object;
    }
};

template <class T>
struct Converter<Ref<T>> {
    static Object to_python(const Ref<T>& object) { return object ? Object::borrow(object.ptr()) : none(); }
    static Ref<T> from_python(const Object& value, const char* argument_name) {
        return value.is_none() ? Ref<T>() : Converter<T>::from_python(value, argument_name);
    }
};

}  // namespace plovix::py
