/*
 * Gives the Python 3 and Python 2.7 C interfaces one set of names, so that code which includes it
 * can be written once for both.
 */
#pragma once

// The interpreter's C interface, and the spellings in which the two hosts differ.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#define PLOVIX_PYTHON3 (PY_MAJOR_VERSION >= 3)

#if PLOVIX_PYTHON3
#if PY_VERSION_HEX < 0x03090000
#error "Plovix needs Python 2.7, or 3.9 or later"
#endif
// The host's own `str`: text here, where building it from invalid UTF-8 fails, but plain bytes on
// Python 2.7.
#define PyHostStr_Type PyUnicode_Type
#define PyHostStr_FromStringAndSize PyUnicode_FromStringAndSize
#define PyHostStr_InternFromString PyUnicode_InternFromString
#define PyHostInt_FromLong PyLong_FromLong
#define PLOVIX_TRASHCAN_BEGIN(object, deallocator) Py_TRASHCAN_BEGIN(object, deallocator)
#define PLOVIX_TRASHCAN_END(object) Py_TRASHCAN_END
#else
#define PyHostStr_Type PyString_Type
#define PyHostStr_FromStringAndSize PyString_FromStringAndSize
#define PyHostStr_InternFromString PyString_InternFromString
#define PyHostInt_FromLong PyInt_FromLong
// This older macro takes no deallocator, so that argument is dropped.
#define PLOVIX_TRASHCAN_BEGIN(object, deallocator) Py_TRASHCAN_SAFE_BEGIN(object)
#define PLOVIX_TRASHCAN_END(object) Py_TRASHCAN_SAFE_END(object)
#endif
