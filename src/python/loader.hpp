#pragma once

// All that an entry stub knows of the core. It must mean the same in every version, since it is how
// a stub and a library from different versions find out.

#include "python/api.hpp"

namespace plovix::py {
class Module;
}

/// Creates and fills a module, and gives a new reference to it, or null with the error set. The two digests
/// are those of the headers that the stub, and the library that holds `fill`, were built from.
extern "C" PyObject* plovix_load_module(const char* dotted_name, void (*fill)(plovix::py::Module&),
                                        const char* stub_digest, const char* library_digest) noexcept;
