#include "python/bind.hpp"

namespace plovix::py {
namespace detail {
namespace {

PyTypeObject* as_type(const Object& cls) { return reinterpret_cast<PyTypeObject*>(cls.ptr()); }

constexpr std::size_t round_up_to_pointer(std::size_t size) {
    return (size + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
}

struct Property {
    PyGetSetDef definition;
    FunctionPtr getter;
    FunctionPtr setter;
    PyTypeObject* owner;
};

PyObject* get_property(PyObject* self, void* property) {
    return static_cast<Property*>(property)->getter->call({&self, 1}, nullptr);
}

int set_property(PyObject* self, PyObject* value, void* property) {
    if (!value) {
        PyErr_SetString(PyExc_NotImplementedError, "__del__");
        return -1;
    }
    const auto* const own = static_cast<Property*>(property);
    if (!own->setter) {
        // The interpreter's own words for a property without a setter.
        PyErr_Format(PyExc_AttributeError, "attribute '%s' of '%.100s' objects is not writable", own->definition.name,
                     own->owner->tp_name);
        return -1;
    }
    PyObject* const arguments[] = {self, value};
    PyObject* result = own->setter->call(arguments, nullptr);
    Py_XDECREF(result);
    return result ? 0 : -1;
}

/// What the interpreter does for a class with `__getattr__` and no instance dict, but without making
/// an AttributeError on the way to each name that the class lacks.
PyObject* get_attribute_or_fall_back(PyObject* self, PyObject* name) {
    PyTypeObject* type = Py_TYPE(self);
    PyObject* fallback = _PyType_Lookup(type, "__getattr__"_name.ptr());
    if (!fallback || _PyType_Lookup(type, name)) {
        return PyObject_GenericGetAttr(self, name);
    }
    const Object held = Object::borrow(fallback);
#if PLOVIX_PYTHON3
    PyObject* const arguments[] = {self, name};
    return PyObject_Vectorcall(fallback, arguments, 2, nullptr);
#else
    return PyObject_CallFunctionObjArgs(fallback, self, name, nullptr);
#endif
}

Object refuse_to_construct(const Object& cls, const Args&, const Kwargs&) {
    raise(TypeError, "cannot create '{}' instances", cls.attr("__name__"_name));
}

}  // namespace

// Heap types throughout: a layout rule may add an attribute to any widget's class.
TypeBuilder::TypeBuilder(Module& module, const char* name, const char* doc, const Layout& layout,
                         const Object& foreign_base)
    : dotted_name_(module.dotted_name() + "." + name) {
    if (!foreign_base.is_none() && !PyType_Check(foreign_base.ptr())) {
        raise(TypeError, "the base of {} is not a class", dotted_name_);
    }
    const NativeType* native_base = layout.native_base;
    PyTypeObject* root = native_base              ? native_base->foreign_base
                         : foreign_base.is_none() ? &PyBaseObject_Type
                                                  : as_type(foreign_base);
    const Dict body;
    body.set_item("__module__", module.dotted_name());
    body.set_item("__doc__", doc);
    const Str short_name(name);

    // Nothing may start the collector between here and PyType_Ready: it would meet a half-made type.
    type_ = Object::steal(PyType_GenericAlloc(&PyType_Type, 0));
    PyTypeObject* type = as_type(type_);
    type->tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HEAPTYPE;
    auto* heap_type = reinterpret_cast<PyHeapTypeObject*>(type);
    heap_type->ht_name = Object(short_name).release();
#if PLOVIX_PYTHON3
    heap_type->ht_qualname = Object(short_name).release();
    type->tp_as_async = &heap_type->as_async;
#endif
    type->tp_as_number = &heap_type->as_number;
    type->tp_as_sequence = &heap_type->as_sequence;
    type->tp_as_mapping = &heap_type->as_mapping;
    type->tp_as_buffer = &heap_type->as_buffer;
    type->tp_name = forever(dotted_name_).c_str();
    type->tp_dict = Object(body).release();
    type->tp_base = native_base ? native_base->type : root;
    Py_INCREF(type->tp_base);

    NativeType& native = define_native_type(layout.cpp_type);
    native = {{}, as_type(forever(type_)), root, round_up_to_pointer(root->tp_basicsize), layout.size};
    // Always larger than its base. Python takes classes of equal size for interchangeable, and would let a game
    // derive from two of them or assign `__class__`, which would pass one C++ object off as another.
    type->tp_basicsize = std::max(native.offset + layout.size, type->tp_base->tp_basicsize + sizeof(void*));
    install_slots(native, layout.holds_references);
    checked(PyType_Ready(type));

    set_constructor(wrap(refuse_to_construct), {});
    module.attribute(name, type_);
}

void TypeBuilder::set_attribute(const char* name, const Object& value) const {
    type_.set_attr(name, value);
    // What a class statement would do; Kivy 2's properties learn their names this way.
    if (const std::optional<Object> set_name = value.type().find_attr("__set_name__"_name)) {
        (*set_name)(value, type_, name);
    }
    const std::string_view special = name;
    if (special == "__getattr__" && as_type(type_)->tp_dictoffset == 0) {
        as_type(type_)->tp_getattro = get_attribute_or_fall_back;
    } else if (special == "__next__" && !PLOVIX_PYTHON3) {
        type_.set_attr("next", value);
    }
}

void TypeBuilder::set_constructor(FunctionPtr constructor, Parameters parameters) const {
    constructor->describe(dotted_name_ + ".__new__", "cls", parameters, nullptr);
    type_.set_attr("__new__", Object::steal(PyStaticMethod_New(function_object(std::move(constructor)).ptr())));
}

void TypeBuilder::add_property(const char* name, FunctionPtr getter, FunctionPtr setter, const char* doc,
                               const char* value_name, Deletion deletion) const {
    const std::string dotted_name = dotted_name_ + "." + name;
    getter->describe(dotted_name + ".__get__", "self", {}, nullptr);
    if (setter) {
        setter->describe(dotted_name + ".__set__", "self", {value_name}, nullptr);
    }
    // A descriptor does not own its definition, so this lives as long as the process.
    auto* property = new Property{{}, std::move(getter), std::move(setter), as_type(type_)};
    const bool settable = property->setter || deletion == Deletion::not_implemented;
    property->definition = {const_cast<char*>(forever(std::string(name)).c_str()), get_property,
                            settable ? set_property : nullptr, const_cast<char*>(doc), property};
    type_.set_attr(name, Object::steal(PyDescr_NewGetSet(as_type(type_), &property->definition)));
}

}  // namespace detail

PythonClass::PythonClass(Module& module, const char* name, const char* doc, const Object& base)
    : Scope(module.dotted_name() + "." + name),
      module_(module),
      name_(name),
      base_(base.is_none() ? builtin("object"_name) : base) {
    store("__module__", module.dotted_name());
    store("__doc__", doc);
}

Object PythonClass::create() {
    Object cls = base_.type()(name_, tuple(base_), body_);
    module_.attribute(name_, cls);
    return cls;
}

}  // namespace plovix::py
