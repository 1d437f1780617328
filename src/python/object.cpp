/*
 * Carries out the operations of `Object` through the Python C API and turns its error reports into
 * C++ exceptions. Pointer results go through `steal`, which throws on null, and integer statuses
 * through `checked`, which throws below zero. Calls with C++ arguments meet in `call_with`, while
 * `apply` passes on a ready tuple and dict. Range-for loops run on `iter` and `next`, which
 * `Iterator` drives.
 */
#include "python/object.hpp"

#include "python/containers.hpp"
#include "python/error.hpp"

namespace plovix::py {

using detail::checked;

namespace {

bool compare(const Object& a, const Object& b, int operation) {
    return Object::steal(PyObject_RichCompare(a.ptr(), b.ptr(), operation)).truthy();
}

}  // namespace

// Each call leaves one more reference that is never dropped, so the result belongs in a static, as
// `_name` keeps it.
const Object& detail::intern(const char* text) { return forever(Object::steal(PyHostStr_InternFromString(text))); }

bool Object::is_instance(const Object& cls) const { return checked(PyObject_IsInstance(ptr_, cls.ptr_)); }
bool Object::truthy() const { return checked(PyObject_IsTrue(ptr_)); }
// Identity counts as equality before `__eq__` is asked: a NaN object equals itself here.
bool Object::equals(const Object& other) const { return checked(PyObject_RichCompareBool(ptr_, other.ptr_, Py_EQ)); }

Str Object::str() const { return {steal(PyObject_Str(ptr_)), detail::trusted}; }
Str Object::repr() const { return {steal(PyObject_Repr(ptr_)), detail::trusted}; }

std::optional<Object> Object::find_attr(const Object& name) const {
    PyObject* value = PyObject_GetAttr(ptr_, name.ptr_);
    // Other errors stay pending for `steal` to throw. Clearing this one matters, since `next`
    // would take a leftover error for a failure at the end of an iteration.
    if (!value && PyErr_ExceptionMatches(PyExc_AttributeError)) {
        PyErr_Clear();
        return std::nullopt;
    }
    return steal(value);
}

void Object::set_attr(const Object& name, const Object& value) const {
    checked(PyObject_SetAttr(ptr_, name.ptr_, value.ptr_));
}

Object Object::item(std::size_t index) const {
    // Exact types, as a subclass may have its own `__getitem__`. An index past the end, such as 3
    // in a list of 3, takes the general path and raises there.
    const bool is_plain_sequence = PyTuple_CheckExact(ptr_) || PyList_CheckExact(ptr_);
    if (is_plain_sequence && index < static_cast<std::size_t>(Py_SIZE(ptr_))) {
        return borrow(PySequence_Fast_ITEMS(ptr_)[index]);
    }
    return (*this)[index];
}

void Object::set_item(const Object& key, const Object& value) const {
    checked(PyObject_SetItem(ptr_, key.ptr_, value.ptr_));
}

void Object::del_item(const Object& key) const { checked(PyObject_DelItem(ptr_, key.ptr_)); }
bool Object::contains(const Object& value) const { return checked(PySequence_Contains(ptr_, value.ptr_)); }
// The check comes before the conversion to unsigned, where -1 would pass for a huge size.
std::size_t Object::size() const { return checked(PyObject_Size(ptr_)); }

Object Object::slice(const Object& start, const Object& stop) const {
    if (!PyMapping_Check(ptr_) && !PySequence_Check(ptr_)) {
        raise(TypeError, "'{}' object is unsliceable", type_name());
    }
    return (*this)[steal(PySlice_New(start.ptr_, stop.ptr_, nullptr))];
}

Object Object::apply(const Object& positional, const Object& keywords) const {
    const Tuple arguments = positional.is_none() ? Tuple() : Tuple::from(positional);
    if (keywords.is_none()) {
        return steal(PyObject_Call(ptr_, arguments.ptr(), nullptr));
    }
    return steal(PyObject_Call(ptr_, arguments.ptr(), Dict::from(keywords).ptr()));
}

Object Object::call_with(const Object* method_name, std::initializer_list<Argument> arguments) const {
    // Slot 0 is the object itself and positional arguments start at slot 1: `call(name, a, b)`
    // gives {self, a, b} with a `count` of 2. The pointers are borrowed from `arguments`, which
    // outlives the call.
    PyObject* stack[1 + max_arguments] = {ptr_};
    std::size_t count = 0;
    std::optional<Dict> keywords;
    for (const Argument& argument : arguments) {
        if (!argument.keyword) {
            stack[++count] = argument.value.ptr_;
        } else {
            (keywords ? *keywords : keywords.emplace()).set_item(*argument.keyword, argument.value);
        }
    }
    // The callee may drop the reference that this call was made through.
    const Object target = *this;
#if PLOVIX_PYTHON3
    // This call counts self among its arguments, hence `count + 1`. It would take keywords as a
    // tuple of names, not as a dict, so calls with keywords go the other way.
    if (method_name && !keywords) {
        return steal(PyObject_VectorcallMethod(method_name->ptr_, stack, count + 1, nullptr));
    }
#endif
    const Object callee = method_name ? attr(*method_name) : target;
    PyObject* keyword_dict = keywords ? keywords->ptr() : nullptr;
#if PLOVIX_PYTHON3
    // The flag lets the callee overwrite the slot before the first argument for a while, as a
    // bound method does to insert its self; slot 0 is there for that.
    return steal(PyObject_VectorcallDict(callee.ptr_, stack + 1, count | PY_VECTORCALL_ARGUMENTS_OFFSET, keyword_dict));
#else
    return steal(PyObject_Call(callee.ptr_, Tuple({stack + 1, count}).ptr(), keyword_dict));
#endif
}

Iterator Object::begin() const { return Iterator(*this); }

// `iterator_` must stay declared before `current_`, whose initialiser uses it. The first item is
// fetched here, so an empty iterable equals `end()` at once.
Iterator::Iterator(const Object& iterable) : iterator_(iter(iterable)), current_(next(iterator_)) {}

void Iterator::operator++() { current_ = next(iterator_); }

Object iter(const Object& iterable) { return Object::steal(PyObject_GetIter(iterable.ptr())); }

std::optional<Object> next(const Object& iterator) {
    if (!PyIter_Check(iterator.ptr())) {
        raise(TypeError, "'{}' object is not an iterator", iterator.type_name());
    }
    PyObject* item = PyIter_Next(iterator.ptr());
    // Null means either the end or an error; a pending error tells them apart, and `steal` throws
    // it.
    if (!item && !PyErr_Occurred()) {
        return std::nullopt;
    }
    return Object::steal(item);
}

Object unproxy(const Object& object) {
    if (PyWeakref_CheckProxy(object.ptr())) {
        // Asking a dead proxy anything raises the ReferenceError that it deserves.
        object.attr("__class__"_name);
        return Object::borrow(PyWeakref_GetObject(object.ptr()));
    }
    // Kivy's proxies are a class of its own, known by giving the class of what they stand for as theirs.
    const std::optional<Object> claimed_class = object.find_attr("__class__"_name);
    if (!claimed_class || claimed_class->is(object.type())) {
        return object;
    }
    // An object that claims another class but has no `__self__` comes back unchanged.
    return object.find_attr("__self__"_name).value_or(object);
}

Object super(const Object& cls, const Object& self) {
    return Object::borrow(reinterpret_cast<PyObject*>(&PySuper_Type))(cls, self);
}

Object operator+(const Object& a, const Object& b) { return Object::steal(PyNumber_Add(a.ptr(), b.ptr())); }
Object operator-(const Object& a, const Object& b) { return Object::steal(PyNumber_Subtract(a.ptr(), b.ptr())); }
Object operator*(const Object& a, const Object& b) { return Object::steal(PyNumber_Multiply(a.ptr(), b.ptr())); }
Object operator/(const Object& a, const Object& b) { return Object::steal(PyNumber_TrueDivide(a.ptr(), b.ptr())); }
Object operator-(const Object& a) { return Object::steal(PyNumber_Negative(a.ptr())); }
// Rounds down, not towards zero: for the ints -7 and 2 it gives -4, where `/` gives -3.5.
Object floor_divide(const Object& a, const Object& b) { return Object::steal(PyNumber_FloorDivide(a.ptr(), b.ptr())); }
bool operator<(const Object& a, const Object& b) { return compare(a, b, Py_LT); }
bool operator<=(const Object& a, const Object& b) { return compare(a, b, Py_LE); }
bool operator>(const Object& a, const Object& b) { return compare(a, b, Py_GT); }
bool operator>=(const Object& a, const Object& b) { return compare(a, b, Py_GE); }

}  // namespace plovix::py
