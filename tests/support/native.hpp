#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/buffer.hpp"
#include "python/python.hpp"

namespace plovix {

/// The name of the Python exception that a game would see from `body`, or "nothing".
template <class Body>
std::string raised_by(Body body) {
    PyObject* result = py::at_boundary("test", [&] { return body(), py::none(); });
    return result ? (py::Object::steal(result), "nothing") : py::Error().what();
}

/// The native operations in the traceback of the error that `body` leaves, outermost first: what
/// `support.native_entries` reads in Python. Empty when it raises nothing.
template <class Body>
std::vector<std::string> entries_of(Body body) {
    PyObject* result = py::at_boundary("test", [&] { return body(), py::none(); });
    if (result) {
        py::Object::steal(result);
        return {};
    }
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    Py_XDECREF(type);
    Py_XDECREF(value);
    const py::Object entered = py::Object::steal(traceback);  // never null: the boundary has added its entry
    std::vector<std::string> entries;
    for (const py::Object& entry : py::import("traceback").call("extract_tb"_name, entered)) {
        const std::string_view file = entry.item(0).as<py::Str>().view(), name = entry.item(2).as<py::Str>().view();
        if (file == "<plovix>" && name != "test") {
            entries.emplace_back(name);
        }
    }
    return entries;
}

/// A root buffer that counts in bytes, as a world's does.
inline py::Ref<Buffer> master_of(u32 bytes) {
    auto master = py::make<Buffer>(bytes, 1u, 1u);
    master->allocate_memory();
    return master;
}

/// Whether `body` makes a list or a native object such as a `Vertex`, even one that is gone again when it returns.
/// New lists come from a free list that the collector never hears of, so that is emptied first; then, with a
/// threshold of one, the second object alive that the collector tracks starts a collection, which the counts show.
template <class Body>
bool makes_tracked_objects(Body body) {
    const py::Object gc = py::import("gc");
    const py::Object thresholds = gc.call("get_threshold"_name);
    const auto restore = [&] {
        gc.call("set_threshold"_name, thresholds.item(0), thresholds.item(1), thresholds.item(2));
    };
    gc.call("collect"_name);
    const std::vector<py::List> free_lists_taken(100);
    gc.call("set_threshold"_name, 1);
    gc.call("collect"_name);
    bool collected;
    try {
        const py::List first;
        body();
        collected = gc.call("get_count"_name).item(1).as<int>() > 0;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return collected;
}

/// Counts the exceptions of the kinds that Python's lookups raise, as they are made, while it lives. One that is only
/// set and cleared, and never made into an object, is not counted.
class ExceptionsMade {
public:
    ExceptionsMade() {
        made_ = 0;
        for (PyObject* kind : {PyExc_AttributeError, PyExc_KeyError, PyExc_IndexError, PyExc_TypeError}) {
            PyTypeObject* type = reinterpret_cast<PyTypeObject*>(kind);
            counted_.push_back({type, type->tp_new});
            type->tp_new = count;
        }
    }
    ~ExceptionsMade() {
        for (const auto& [type, make] : counted_) {
            type->tp_new = make;
        }
        counted_.clear();
    }
    ExceptionsMade(const ExceptionsMade&) = delete;
    ExceptionsMade& operator=(const ExceptionsMade&) = delete;

    int made() const { return made_; }

private:
    static PyObject* count(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        ++made_;
        for (const auto& [counted, make] : counted_) {
            if (counted == type) {
                return make(type, args, kwargs);
            }
        }
        return PyBaseObject_Type.tp_new(type, args, kwargs);
    }

    static inline std::vector<std::pair<PyTypeObject*, newfunc>> counted_;
    static inline int made_ = 0;
};

}  // namespace plovix

/// `EXPECT_RAISES(MemoryError, pool->get_free_slot())`
#define EXPECT_RAISES(exception, ...)                                                \
    do {                                                                             \
        const std::string raised = ::plovix::raised_by([&] { __VA_ARGS__; });        \
        EXPECT_EQ(raised.substr(raised.rfind('.') + 1), #exception) << #__VA_ARGS__; \
    } while (false)
