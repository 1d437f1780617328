/*
 * Builds, collects and destroys the C++ part that sits behind a foreign base's fields in a Python
 * object. Construction allocates the object and hands it to the Native constructor through
 * under_construction; the slots from install_slots later find the layout through native_type_of. A
 * zero virtual-table pointer at the offset marks an object with no live C++ part, which collection
 * and destruction then skip.
 */
#include "python/native.hpp"

#include <cassert>
#include <typeindex>
#include <unordered_map>

#include "python/error.hpp"
#include "python/global.hpp"

namespace plovix::py {

using detail::NativeType;

namespace {

// Passes the object from Construction::begin to the next Native constructor. Nothing may construct
// another Native in between, or that one would take it.
PyObject* under_construction = nullptr;

// Keyed by the C++ type so that every library finds the same entry. Entries never move or go.
std::unordered_map<std::type_index, NativeType>& native_types() {
    static auto& types = *new std::unordered_map<std::type_index, NativeType>;
    return types;
}

void deallocate(PyObject* object);

/// The most derived C++ class among a type and its bases, or null.
const NativeType* native_type_of(const PyTypeObject* type) {
    // A subclass written in Python has the interpreter's own tp_dealloc, so the walk passes it by.
    // For a Python class on a bound B on a bound A, it stops at B.
    while (type && type->tp_dealloc != deallocate) {
        type = type->tp_base;
    }
    // This cast needs `marker` to stay the first member of NativeType.
    return type ? reinterpret_cast<const NativeType*>(type->tp_getset) : nullptr;
}

void destroy(PyObject* object) {
    PyTypeObject* type = Py_TYPE(object);
    const NativeType& native_type = *native_type_of(type);
    PyTypeObject* base = native_type.foreign_base;
    // The base would do this too, but only after the destructor has run code that could follow them.
    if (base->tp_weaklistoffset) {
        PyObject_ClearWeakRefs(object);
    }
    if (Native* native = detail::native_in(object, native_type)) {
        const detail::PendingError set_aside;
        native->~Native();
        // From here on native_in gives null, so a collection that meets the object while the base
        // finishes does not call into a destroyed one.
        std::memset(static_cast<void*>(native), 0, native_type.size);
    }
    if (PyType_IS_GC(base)) {
        PyObject_GC_Track(object);
    }
    // This frees the memory, so the type was read beforehand and the object must not be touched
    // afterwards.
    base->tp_dealloc(object);
    // On Python 2 a subclass written in Python releases its own type.
    if (PLOVIX_PYTHON3 || type == native_type.type) {
        Py_DECREF(type);
    }
}

// The trashcan puts off what lies deep in a chain of references, whose release would otherwise overflow the stack.
void deallocate(PyObject* object) {
    if (!PyType_IS_GC(Py_TYPE(object))) {
        return destroy(object);
    }
    // Comes before the destructor, so that no collection visits members being torn down, and
    // before the trashcan, which takes only untracked objects.
    PyObject_GC_UnTrack(object);
    // A subclass written in Python has been through it already.
    if (Py_TYPE(object)->tp_dealloc != deallocate) {
        return destroy(object);
    }
    PLOVIX_TRASHCAN_BEGIN(object, deallocate);
    destroy(object);
    PLOVIX_TRASHCAN_END(object);
}

}  // namespace

struct CollectorSlots {
    static int visit_native(PyObject* object, const NativeType& type, visitproc visit, void* arg) {
        Visitor visitor(visit, arg);
        if (Native* native = detail::native_in(object, type)) {
            native->references(visitor);
        }
        return visitor.status_;
    }

    static int traverse(PyObject* object, visitproc visit, void* arg) {
#if PLOVIX_PYTHON3
        // An object on Python 3 owns a reference to its class, so cycles through the class are
        // found only if it is shown.
        Py_VISIT(Py_TYPE(object));
#endif
        const NativeType& type = *native_type_of(Py_TYPE(object));
        const traverseproc traverse_base = type.foreign_base->tp_traverse;
        const int status = traverse_base ? traverse_base(object, visit, arg) : 0;
        return status ? status : visit_native(object, type, visit, arg);
    }

    static int clear(PyObject* object) {
        const NativeType& type = *native_type_of(Py_TYPE(object));
        // A null visit function makes the Visitor empty the members. The C++ object itself lives
        // on until `destroy`.
        visit_native(object, type, nullptr, nullptr);
        const inquiry clear_base = type.foreign_base->tp_clear;
        return clear_base ? clear_base(object) : 0;
    }
};

Native::Native() : self_(std::exchange(under_construction, nullptr)) {
    assert(self_ && "a Native lives only inside a Python object: use py::make");
}

void AnyRef::raise_empty() { raise(RuntimeError, "the object that this operation needs is not set, or is gone"); }

namespace detail {

NativeType& define_native_type(const std::type_info& cpp_type) { return native_types()[cpp_type]; }

const NativeType& find_native_type(const std::type_info& cpp_type, const char* module) {
    if (!native_types().contains(cpp_type)) {
        import(module);
    }
    // Looked up again because the import may have added the entry by binding the class.
    const auto found = native_types().find(cpp_type);
    if (found == native_types().end()) {
        raise(ImportError, "{} has not bound the C++ class {}", module, cpp_type.name());
    }
    return found->second;
}

void install_slots(NativeType& native_type, bool holds_references) {
    PyTypeObject* type = native_type.type;
    type->tp_getset = native_type.marker;
    type->tp_dealloc = deallocate;
    type->tp_free = PyObject_Free;
    // A collected base makes this type collected even if it holds no references itself. tp_free
    // must match, since collected objects have a header in front that PyObject_GC_Del accounts
    // for.
    if (holds_references || PyType_IS_GC(type->tp_base)) {
        type->tp_flags |= Py_TPFLAGS_HAVE_GC;
        type->tp_traverse = CollectorSlots::traverse;
        type->tp_clear = CollectorSlots::clear;
        type->tp_free = PyObject_GC_Del;
    }
}

void raise_not_instance(const Object& object, const NativeType& type, const char* argument_name) {
    if (PyObject_TypeCheck(object.ptr(), type.type)) {
        raise(TypeError, "this {} was not made by its own __new__", object.type_name());
    }
    if (argument_name) {
        raise_wrong_type(object, type.type->tp_name, argument_name);
    }
    raise(TypeError, "Cannot convert {} to {}", object.type_name(), type.type->tp_name);
}

Construction::Construction(const NativeType& type, const Object& cls) : type_(type) {
    auto* subtype = reinterpret_cast<PyTypeObject*>(cls.ptr());
    // The nearest C++ class must be exactly this one. A Python subclass passes, but a bound
    // subclass is refused, since its C++ part would not be the one built here.
    if (!PyType_Check(cls.ptr()) || native_type_of(subtype) != &type) {
        raise(TypeError, "{}.__new__ cannot make a {!r}", type.type->tp_name, cls);
    }
    object_ = Object::steal(type.foreign_base == &PyBaseObject_Type
                                ? subtype->tp_alloc(subtype, 0)
                                : type.foreign_base->tp_new(subtype, Tuple().ptr(), nullptr));
    // The collector must not meet members that are half built.
    if (PyType_IS_GC(subtype)) {
        PyObject_GC_UnTrack(object_.ptr());
    }
}

Construction::~Construction() {
    under_construction = nullptr;
    if (!finished_) {
        // A constructor that threw may have left a virtual-table pointer behind. Zeroing it keeps
        // `destroy` from running a destructor on members that are already gone.
        std::memset(reinterpret_cast<char*>(object_.ptr()) + type_.offset, 0, type_.size);
    }
    if (PyType_IS_GC(Py_TYPE(object_.ptr()))) {
        PyObject_GC_Track(object_.ptr());
    }
}

void* Construction::begin() {
    under_construction = object_.ptr();
    return reinterpret_cast<char*>(object_.ptr()) + type_.offset;
}

void Construction::finish([[maybe_unused]] const Native* native) {
    assert(native == native_in(object_.ptr(), type_) && "Native must be the first base");
    finished_ = true;
}

}  // namespace detail
}  // namespace plovix::py
