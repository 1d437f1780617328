// From Python the GL objects can only be built and passed on.

#include "batching/frame_data.hpp"
#include "framework/graphics.hpp"
#include "framework/kivy.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

// Has no classes. `gl_log_debug_message` looks up `Logger` in this module by name, so the import
// must stay.
void errprobe(py::Module& module) { module.doc("Where OpenGL errors are logged from.").imports(kivy::Logger); }

void attrib_layout(py::Module& module) {
    module.loads({"plovix_core.rendering.errprobe"});
    // Only the size has a name; the attribute descriptions follow it as positional arguments.
    py::Class<PXAttribLayout>(module, "PXAttribLayout",
                              "PXAttribLayout(size_in_bytes, *fmt)\n\n"
                              "One vertex, as a (name, count, type, offset, normalize) for each of its attributes.",
                              kivy::VertexFormat)
        .def("__init__", &PXAttribLayout::init, {"size_in_bytes"});
    // Kivy's own exception under a second name, not a subclass, so catching either one catches
    // both.
    module.attribute(PXAttribLayout::AttribLayoutException.name(), kivy::VertexFormatException);
}

void gpubank(py::Module& module) {
    module.loads({"plovix_core.rendering.attrib_layout", "plovix_core.memory_handlers.block"});
    using Name = const std::optional<py::Str>&;
    // Both names may be None, which gets as far as the constructor and is reported there by the
    // two exceptions below, like any unknown name.
    py::Class<GpuBank>(module, "GpuBank",
                       "A GL buffer (id, target, usage, flags) that takes data_size bytes of a memory_block at each "
                       "bind, in place while that equals size_last_frame. Its vertices follow an attrib_layout.")
        .constructor<PXAttribLayout&, MemoryBlock&, Name, Name>({"attrib_layout", "memory_block", "usage", "target"})
        .def("__repr__", &GpuBank::repr);
    // A bank's flags go from the first to the second when its GL buffer is generated.
    module.attribute("FLAG_NEEDS_GEN", int{GpuBank::FLAG_NEEDS_GEN})
        .attribute("FLAG_HAS_ID", int{GpuBank::FLAG_HAS_ID})
        .exception(GpuBank::VBOTargetException, "A GpuBank was given an unknown target.")
        .exception(GpuBank::VBOUsageException, "A GpuBank was given an unknown usage.");
}

void cycle_records(py::Module& module) {
    module.loads({"plovix_core.rendering.gpubank"});
    // Both blocks have the same type, so only their order tells indices from vertices.
    py::Class<FixedFrameData>(module, "FixedFrameData", "The index and vertex buffers of one frame of a batch.")
        .constructor<MemoryBlock&, MemoryBlock&, PXAttribLayout&>({"index_block", "vertex_block", "attrib_layout"});
    module.attribute("__test__", py::Dict());
}

}  // namespace plovix::modules
