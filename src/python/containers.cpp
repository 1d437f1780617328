#include "python/containers.hpp"

#include "python/error.hpp"
#include "python/global.hpp"

namespace plovix::py {

std::optional<Str> Str::from_any_string(const Object& object, Other other) {
    PyObject* ptr = object.ptr();
    if (is_kind(object)) {
        return Str(object, detail::trusted);
    }
    if (PyBytes_Check(ptr)) {
        return Str({PyBytes_AS_STRING(ptr), static_cast<std::size_t>(PyBytes_GET_SIZE(ptr))});
    }
    if (PyUnicode_Check(ptr)) {
        const char* encoding = other == Other::utf8 ? "utf-8" : PyUnicode_GetDefaultEncoding();
        return from_any_string(steal(PyUnicode_AsEncodedString(ptr, encoding, nullptr)));
    }
    return std::nullopt;
}

std::string_view Str::view() const {
#if PLOVIX_PYTHON3
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(ptr(), &size);
    if (!text) {
        throw_pending_error();
    }
    return {text, static_cast<std::size_t>(size)};
#else
    return {PyString_AS_STRING(ptr()), static_cast<std::size_t>(PyString_GET_SIZE(ptr()))};
#endif
}

Tuple::Tuple(std::span<PyObject* const> items) : Builtin(steal(PyTuple_New(items.size())), detail::trusted) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        PyTuple_SET_ITEM(ptr(), i, borrow(items[i]).release());
    }
}

Tuple Tuple::from(const Object& iterable) { return {steal(PySequence_Tuple(iterable.ptr())), detail::trusted}; }

List List::from(const Object& iterable) { return {steal(PySequence_List(iterable.ptr())), detail::trusted}; }

Dict Dict::from(const Object& mapping) {
    return {borrow(reinterpret_cast<PyObject*>(&PyDict_Type))(mapping), detail::trusted};
}

std::optional<Object> Dict::find(const Object& key) const {
#if PLOVIX_PYTHON3
    PyObject* value = PyDict_GetItemWithError(ptr(), key.ptr());
#else
    PyObject* value = _PyDict_GetItemWithError(ptr(), key.ptr());
#endif
    if (!value && !PyErr_Occurred()) {
        return std::nullopt;
    }
    return borrow(value);
}

Object range(const Object& start, const Object& stop, const Object& step) {
    const auto integer = [](const Object& bound) { return Object::steal(PyNumber_Index(bound.ptr())); };
    return Object::borrow(reinterpret_cast<PyObject*>(&PyRange_Type))(integer(start), integer(stop), integer(step));
}

void detail::unpack(const Object& iterable, std::span<Object> items, UnpackWords words) {
    std::size_t count = 0;
    for (const Object& item : iterable) {
        if (count == items.size()) {
            if (words == UnpackWords::engine || PLOVIX_PYTHON3) {
                raise(ValueError, "too many values to unpack (expected {})", items.size());
            }
            raise(ValueError, "too many values to unpack");
        }
        items[count++] = item;
    }
    if (count < items.size()) {
        if (words == UnpackWords::host && PLOVIX_PYTHON3) {
            raise(ValueError, "not enough values to unpack (expected {}, got {})", items.size(), count);
        }
        raise(ValueError, "need more than {} value{} to unpack", count, count == 1 ? "" : "s");
    }
}

void print(const Object& value) {
    const Object stream = import("sys").find_attr("stdout"_name).value_or(none());
    if (stream.is_none()) {
        raise(RuntimeError, "lost sys.stdout");
    }
#if !PLOVIX_PYTHON3
    if (PyFile_SoftSpace(stream.ptr(), 0)) {
        stream.call("write"_name, " ");
    }
#endif
    stream.call("write"_name, value.str() + "\n");
}

}  // namespace plovix::py
