/*
 * Charges loop steps to the interpreter's recursion limit, and tells whether a method is still a
 * class's own.
 */
#include "python/call_depth.hpp"

namespace plovix::py {

CallDepth::~CallDepth() {
    for (; levels_ > 0; --levels_) {
        Py_LeaveRecursiveCall();
    }
}

void CallDepth::deeper() {
    if (Py_EnterRecursiveCall(const_cast<char*>(""))) {
        throw_pending_error();
    }
    // Counted only after a successful entry, so the destructor leaves exactly as many levels as
    // were entered.
    ++levels_;
}

bool is_own_method(const Object& method, const Object& object, const Object& cls, const Object& name) {
    if (!PyMethod_Check(method.ptr()) || !PyType_Check(cls.ptr())) {
        return false;
    }
    // Looks in this class's own dict and not in its bases, so an inherited method gives false.
    PyObject* defined = PyDict_GetItem(reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_dict, name.ptr());
    return defined && PyMethod_GET_FUNCTION(method.ptr()) == defined && PyMethod_GET_SELF(method.ptr()) == object.ptr();
}

}  // namespace plovix::py
