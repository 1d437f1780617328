#include "python/error.hpp"

#include <frameobject.h>

#include <cstring>
#include <new>

namespace plovix::py {
namespace {

Object steal_or_none(PyObject* ptr) { return ptr ? Object::steal(ptr) : none(); }

PyObject* new_reference_or_null(Object object) { return object.is_none() ? nullptr : std::move(object).release(); }

void set_pending_error() noexcept {
    try {
        throw;
    } catch (const Error& error) {
        error.restore();
    } catch (const std::bad_alloc&) {
        PyErr_SetNone(PyExc_MemoryError);
    } catch (const std::overflow_error& error) {
        PyErr_SetString(PyExc_OverflowError, error.what());
    } catch (const std::domain_error& error) {
        PyErr_SetString(PyExc_ZeroDivisionError, error.what());
    } catch (const std::out_of_range& error) {
        PyErr_SetString(PyExc_IndexError, error.what());
    } catch (const std::invalid_argument& error) {
        PyErr_SetString(PyExc_ValueError, error.what());
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
    }
}

/// Null when there is no memory even for this.
PyFrameObject* new_frame(const char* operation) noexcept {
    const detail::PendingError set_aside;
    PyCodeObject* code = PyCode_NewEmpty("<plovix>", operation, 0);
    PyObject* globals = PyDict_New();
    PyFrameObject* frame = code && globals ? PyFrame_New(PyThreadState_Get(), code, globals, nullptr) : nullptr;
    Py_XDECREF(code);
    Py_XDECREF(globals);
    return frame;
}

/// Whether the entry added last to the pending error's traceback is the operation's own: a native operation that
/// Python may call too fails under its name once, whichever way it was reached.
bool last_entry_is(const char* operation) noexcept {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    bool same = false;
    if (traceback && PyTraceBack_Check(traceback)) {
        PyFrameObject* frame = reinterpret_cast<PyTracebackObject*>(traceback)->tb_frame;
#if PLOVIX_PYTHON3
        PyCodeObject* code = PyFrame_GetCode(frame);
        const char* name = PyUnicode_AsUTF8(code->co_name);
        Py_DECREF(code);
#else
        const char* name = PyString_AsString(frame->f_code->co_name);
#endif
        same = name && std::strcmp(name, operation) == 0;
    }
    PyErr_Restore(type, value, traceback);
    return same;
}

}  // namespace

Error::Error() {
    if (!PyErr_Occurred()) {
        PyErr_SetString(PyExc_SystemError, "a call failed without setting an error");
    }
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    type_ = steal_or_none(type);
    value_ = steal_or_none(value);
    traceback_ = steal_or_none(traceback);
}

Object Error::instance() const {
    PyObject* type = new_reference_or_null(type_);
    PyObject* value = new_reference_or_null(value_);
    PyObject* traceback = nullptr;
    PyErr_NormalizeException(&type, &value, &traceback);
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return Object::steal(value);
}

const char* Error::what() const noexcept { return PyExceptionClass_Name(type_.ptr()); }

void Error::restore() const noexcept {
    PyErr_Restore(new_reference_or_null(type_), new_reference_or_null(value_), new_reference_or_null(traceback_));
}

[[gnu::noinline]] Object Converter<BuiltinError>::to_python(BuiltinError error) { return Object::borrow(*error.cls); }

void throw_pending_error() { throw Error(); }

void raise(const Object& exception) {
    const Object instance = PyExceptionClass_Check(exception.ptr()) ? exception() : exception;
    if (!PyExceptionInstance_Check(instance.ptr())) {
        raise(TypeError, "exceptions must derive from BaseException");
    }
    PyErr_SetObject(PyExceptionInstance_Class(instance.ptr()), instance.ptr());
    throw Error();
}

void raise_key_error(const Object& key) { raise(Object(KeyError)(key)); }

void detail::translate_exception(const char* operation) noexcept {
    set_pending_error();
    if (PyErr_ExceptionMatches(PyExc_StopIteration) || last_entry_is(operation)) {
        return;
    }
    if (PyFrameObject* frame = new_frame(operation)) {
        PyTraceBack_Here(frame);
        Py_DECREF(frame);
    }
}

void detail::rethrow_with_entry(const char* operation) {
    translate_exception(operation);
    throw Error();
}

void detail::print_as_ignored(const char* operation) noexcept {
    PyObject* context = PyHostStr_InternFromString(operation);
    set_pending_error();
    PyErr_WriteUnraisable(context);
    Py_XDECREF(context);
}

}  // namespace plovix::py
