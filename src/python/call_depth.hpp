#pragma once

// For C++ that does, in a loop, the work of a chain of Python calls that may have no end.

#include "python/python.hpp"

namespace plovix::py {

/// Counts the steps of such a loop as the interpreter counts calls, so that its recursion limit and its own error
/// end the loop where recursion in C++ would have overflowed the stack first.
class CallDepth {
public:
    CallDepth() = default;
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;
    ~CallDepth();

    /// One call deeper; raises the interpreter's error beyond its limit.
    void deeper();

private:
    std::size_t levels_ = 0;
};

/// Whether `method`, the attribute `name` of `object`, is the function that `cls` itself defines under that name,
/// bound to `object`: neither a subclass nor the object has replaced it.
bool is_own_method(const Object& method, const Object& object, const Object& cls, const Object& name);

}  // namespace plovix::py
