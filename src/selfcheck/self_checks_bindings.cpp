/*
 * Publishes the sample view and the self-check routines as a Python module. The view is bound
 * first, then the routines with their parameter names and help texts. Some routines look up others
 * in this module by name when they run, so the registration here is also part of how they work.
 */
#include "memory/record_view_bindings.hpp"
#include "selfcheck/self_checks.hpp"

namespace plovix::modules {

void tests(py::Module& module) {
    module.loads({"plovix_core.memory_handlers.utils"});
    using namespace selfcheck;

    // The attribute names "x" and "y" are the ones that the view overloads of `fill` and
    // `check_filled` use.
    bind_view<TestComponent, void>(module, "TestComponent", "The view of a sample record of two floats.")
        .field("x", &TestStruct::x)
        .field("y", &TestStruct::y);

    // Shared by three routines, whose C++ parameters must therefore keep this same order.
    const py::Parameters zone_parameters = {"size_in_kb", "pool_block_size", "general_count", "test_count"};
    // "test_buffer", "test_block" and "test_block_read" must keep these names, since the C++ code
    // finds them by these strings. The "self" of the first two routines is an ordinary argument
    // that they ignore, so a caller must still pass something for it.
    module.doc("Routines that exercise the memory handlers. Each `size_in_kb` is the root buffer's size in bytes.")
        .def("test_buffer_allocations", test_buffer_allocations, {"self", "tmin", "tmax"},
             "Runs test_buffer for each size in a range, and prints those that fail.")
        .def("test_multi_buffer", test_multi_buffer, {"self", "num_buffers", "size_in_kb"},
             "Allocates root buffers side by side and returns them.")
        .def("test_buffer", test_buffer, {"size_in_kb", "/"},
             "Carves eight blocks, gives four back and carves them again.")
        .def("test_block_index", test_block_index, {"size_in_kb", "block_size"},
             "Writes and reads a block through its views.")
        .def("test_block_read", test_block_read, {"mem_block", "block_index"},
             "Checks that each record of a block holds a value.")
        .def("test_block", test_block, {"master_buffer", "block_index"},
             "Carves a block, fills it with a value and returns it.")
        .def("test_pool", test_pool, {"size_in_kb", "size_of_pool"}, "Takes, frees and retakes the slots of a pool.")
        .def("test_zone", test_zone, zone_parameters, "Writes and reads slots of two zones.")
        .def("test_zone_index", test_zone_index, zone_parameters, "As test_zone, through views.")
        .def("test_indexed_memory_zone", test_indexed_memory_zone, zone_parameters,
             "Takes slots of two indexed zones and prints what their views and memrange give.");
}

}  // namespace plovix::modules
