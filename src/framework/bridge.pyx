"""Reaches the parts of Kivy's compiled classes that have no Python face, through Kivy's own declarations."""

from cpython.pycapsule cimport PyCapsule_New
from libc.stdlib cimport calloc, free

from kivy.graphics.context cimport Context, get_context
from kivy.graphics.instructions cimport Instruction, RenderContext, VertexInstruction, getActiveContext
from kivy.graphics.shader cimport Shader
from kivy.graphics.vertex cimport VertexFormat, vertex_attr_t

include "opcodes.pxi"

cdef extern from "framework/bridge_table.hpp" namespace "plovix::kivy":
    ctypedef struct VertexAttribute:
        const char* name
        unsigned components
        unsigned gl_type
        unsigned bytes

    ctypedef void (*ApplyFunction)(object, int)

    ctypedef struct BridgeTable:
        int (*fill_vertex_format)(object, VertexAttribute*, long, unsigned) except -1
        object (*active_shader)()
        int (*bind_vertex_format)(object, object, int) except -1
        int (*set_per_vertex)(object, long, int) except -1
        long (*attribute_location)(object, long) except -1
        int (*delete_buffer_later)(unsigned) except -1
        int (*set_apply)(object, ApplyFunction) except -1
        int (*flag_update)(object) except -1
        int (*detach)(object) except -1


cdef class NativeInstruction(VertexInstruction):
    """A vertex instruction that a C function draws."""

    cdef ApplyFunction on_apply

    cdef int apply(self) except -1:
        cdef int flagged = self.flags & GI_NEEDS_UPDATE
        self.flag_update_done()
        if self.on_apply != NULL:
            self.on_apply(self, flagged)
        return 0


cdef int fill_vertex_format(object target, VertexAttribute* attributes, long count, unsigned vertex_size) except -1:
    cdef VertexFormat format = target
    # The format frees it.
    cdef vertex_attr_t* table = <vertex_attr_t*>calloc(count, sizeof(vertex_attr_t))
    cdef long i
    if table == NULL:
        raise MemoryError()
    format.vsize = 0
    for i in range(count):
        table[i].name = <char*>attributes[i].name
        table[i].size = attributes[i].components
        table[i].type = attributes[i].gl_type
        table[i].bytesize = attributes[i].bytes
        table[i].per_vertex = 1
        format.vsize += attributes[i].components
    free(format.vattr)
    format.vattr = table
    format.vattr_count = count
    format.vbytesize = vertex_size
    format.last_shader = None
    return 0


cdef object active_shader():
    cdef RenderContext context = getActiveContext()
    if context is None or context._shader is None:
        raise RuntimeError("no render context is being drawn")
    return context._shader


cdef int bind_vertex_format(object target, object format, int afresh) except -1:
    cdef Shader shader = target
    # Otherwise the shader would first disable the old locations, which other shaders believe to be enabled.
    if afresh and shader._current_vertex_format is format:
        shader._current_vertex_format = None
    shader.bind_vertex_format(format)
    return 0


cdef int set_per_vertex(object target, long attribute, int per_vertex) except -1:
    cdef VertexFormat format = target
    if attribute < format.vattr_count:
        format.vattr[attribute].per_vertex = per_vertex
    return 0


cdef long attribute_location(object target, long attribute) except -1:
    cdef VertexFormat format = target
    if attribute < format.vattr_count and format.vattr[attribute].per_vertex:
        return format.vattr[attribute].index
    return <unsigned>-1


cdef int delete_buffer_later(unsigned name) except -1:
    cdef Context context = get_context()
    context.lr_vbo.append(name)
    # A field in Kivy 1.9, a method in Kivy 2.
    (context.trigger_gl_dealloc or getattr(context, "trigger_gl_dealloc"))()
    return 0


cdef int set_apply(object instruction, ApplyFunction apply) except -1:
    (<NativeInstruction?>instruction).on_apply = apply
    return 0


cdef int flag_update(object instruction) except -1:
    (<Instruction?>instruction).flag_update()
    return 0


cdef int detach(object target) except -1:
    cdef Instruction instruction = target
    if instruction.parent is not None:
        instruction.parent.remove(instruction)
    return 0


cdef BridgeTable functions
functions.fill_vertex_format = fill_vertex_format
functions.active_shader = active_shader
functions.bind_vertex_format = bind_vertex_format
functions.set_per_vertex = set_per_vertex
functions.attribute_location = attribute_location
functions.delete_buffer_later = delete_buffer_later
functions.set_apply = set_apply
functions.flag_update = flag_update
functions.detach = detach

table = PyCapsule_New(&functions, "plovix_core._bridge.table", NULL)
