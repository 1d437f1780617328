// The whole of an extension module. Compiled once for each, with PLOVIX_MODULE as the last part of its name,
// PLOVIX_DOTTED_NAME as all of it, and PLOVIX_LIBRARY_DIGEST as the digest symbol of the library that fills it.

#include "header_digest.hpp"
#include "python/loader.hpp"

#define PLOVIX_PASTE(a, b) a##b
#define PLOVIX_JOIN(a, b) PLOVIX_PASTE(a, b)

extern "C" const char PLOVIX_LIBRARY_DIGEST[];

namespace plovix::modules {
void PLOVIX_MODULE(py::Module& module);
}

static PyObject* load() {
    return plovix_load_module(PLOVIX_DOTTED_NAME, plovix::modules::PLOVIX_MODULE, PLOVIX_HEADER_DIGEST,
                              PLOVIX_LIBRARY_DIGEST);
}

#if PLOVIX_PYTHON3
PyMODINIT_FUNC PLOVIX_JOIN(PyInit_, PLOVIX_MODULE)() { return load(); }
#else
PyMODINIT_FUNC PLOVIX_JOIN(init, PLOVIX_MODULE)() { Py_DecRef(load()); }
#endif
