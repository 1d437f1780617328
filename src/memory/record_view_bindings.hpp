#pragma once

#include "memory/record_view.hpp"
#include "python/bind.hpp"

namespace plovix {

/// Starts the table of a view class with the constructor that all views share.
template <class View, class Base = MemComponent>
py::Class<View, Base> bind_view(py::Module& module, const char* name, const char* doc) {
    py::Class<View, Base> view(module, name, doc);
    view.template constructor<MemoryBlock&, u32, u32>({"memory_block", "index", "offset"});
    return view;
}

}  // namespace plovix
