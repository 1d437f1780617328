#pragma once

#include "memory/indexing.hpp"

namespace plovix {

/// One walk over the records in use: those that were handed out and do not begin with `no_index`.
/// It sees each slot as it is when the walk reaches it, so records may come and go meanwhile.
class memrange_iter : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.memory_handlers.utils";

    void init(IndexedMemoryZone& memory_index, i32 start, i32 end);

    /// The next view; raises StopIteration at the end.
    py::Object next();

    void references(py::Visitor& visit) override { visit(memory_index_); }

private:
    py::Ref<IndexedMemoryZone> memory_index_;
    u32 current_ = 0;
    u32 end_ = 0;
};

/// A part of an `IndexedMemoryZone`, which can be walked any number of times.
class memrange : public py::Native {
public:
    static constexpr const char* python_module = memrange_iter::python_module;

    /// A `zone` that is not None takes the place of `start` and `end`.
    void init(IndexedMemoryZone& memory_index, const py::Object& start, const py::Object& end, const py::Object& zone);

    py::Object iterate() const;

    void references(py::Visitor& visit) override { visit(memory_index_); }

private:
    py::Ref<IndexedMemoryZone> memory_index_;
    u32 start_ = 0;
    u32 end_ = 0;
};

}  // namespace plovix
