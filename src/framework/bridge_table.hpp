#pragma once

// What bridge.pyx hands to the library in a capsule. Engine code uses it through graphics.hpp.

#include <Python.h>

namespace plovix::kivy {

struct VertexAttribute {
    const char* name;
    unsigned components;
    unsigned gl_type;
    unsigned bytes;
};

/// Must not throw. `flagged` tells whether the instruction was flagged since it was last drawn.
using ApplyFunction = void (*)(PyObject* instruction, int flagged);

/// -1 or a null object means that an error is set.
struct BridgeTable {
    int (*fill_vertex_format)(PyObject* format, VertexAttribute* attributes, long count, unsigned vertex_size);
    PyObject* (*active_shader)();
    int (*bind_vertex_format)(PyObject* shader, PyObject* format, int afresh);
    int (*set_per_vertex)(PyObject* format, long attribute, int per_vertex);
    long (*attribute_location)(PyObject* format, long attribute);
    int (*delete_buffer_later)(unsigned name);
    int (*set_apply)(PyObject* instruction, ApplyFunction apply);
    int (*flag_update)(PyObject* instruction);
    int (*detach)(PyObject* instruction);
};

}  // namespace plovix::kivy
