/*
 * Registers memrange and the iterator class that its __iter__ creates. Each loop over a memrange
 * gets a memrange_iter of its own, so loops can be nested.
 */
#include "memory/memrange.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

void utils(py::Module& module) {
    module.loads({"plovix_core.memory_handlers.indexing"});
    // A walk is its own iterator, so a second loop over it goes on where the first stopped.
    py::Class<memrange_iter>(module, "memrange_iter", "One walk over a memrange.")
        .def("__init__", &memrange_iter::init, {"memory_index", "start", "end"})
        .def("__iter__", [](memrange_iter& walk) { return walk.self(); })
        .def("__next__", &memrange_iter::next);

    py::Class<memrange>(module, "memrange",
                        "The views of the records in use in an IndexedMemoryZone, such as a world's `entities`: "
                        "all, those from `start` up to `end`, or those of one zone.")
        .def("__init__", &memrange::init, {"memory_index", {"start", 0}, {"end", py::none()}, {"zone", py::none()}})
        .def("__iter__", &memrange::iterate);
}

}  // namespace plovix::modules
