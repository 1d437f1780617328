#pragma once

#include <memory>

#include "python/python.hpp"

namespace plovix::py {

/// The body of a generator, as a state machine. A C++ coroutine would hide its references from the collector.
class GeneratorBody {
public:
    virtual ~GeneratorBody() = default;

    /// Runs to the next item; empty at the end. After the end or an exception it is not called again.
    virtual std::optional<Object> advance() = 0;
    virtual void references(Visitor& visit) = 0;
};

/// An object that follows Python's generator protocol: `next`, `send`, `throw` and `close`.
/// `qualified_name` is a literal such as "PanelNode.walk".
Object generator(const char* qualified_name, std::unique_ptr<GeneratorBody> body);

}  // namespace plovix::py
