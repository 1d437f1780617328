#pragma once

#include <gtest/gtest.h>

#include "memory/buffer.hpp"
#include "python/python.hpp"

namespace plovix {

/// The name of the Python exception that a game would see from `body`, or "nothing".
template <class Body>
std::string raised_by(Body body) {
    PyObject* result = py::at_boundary("test", [&] { return body(), py::none(); });
    return result ? (py::Object::steal(result), "nothing") : py::Error().what();
}

/// A root buffer that counts in bytes, as a world's does.
inline py::Ref<Buffer> master_of(u32 bytes) {
    auto master = py::make<Buffer>(bytes, 1u, 1u);
    master->allocate_memory();
    return master;
}

}  // namespace plovix

/// `EXPECT_RAISES(MemoryError, pool->get_free_slot())`
#define EXPECT_RAISES(exception, ...)                                                \
    do {                                                                             \
        const std::string raised = ::plovix::raised_by([&] { __VA_ARGS__; });        \
        EXPECT_EQ(raised.substr(raised.rfind('.') + 1), #exception) << #__VA_ARGS__; \
    } while (false)
