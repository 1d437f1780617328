// From Python batches can only be built and passed on.

#include "assets/texture_manager.hpp"
#include "batching/batch_manager.hpp"
#include "batching/facet_set.hpp"
#include "framework/graphics.hpp"
#include "framework/kivy.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

void facetset(py::Module& module) {
    // The two modules of this file load each other: `FacetSet::init` takes an IndexedBatch, and
    // `build_batch` makes a FacetSet.
    module.loads({"plovix_core.rendering.batching"});
    // `init` receives the keywords whole and hands them on to Kivy's initialiser, `batch`
    // included.
    py::Class<FacetSet>(module, "FacetSet", "FacetSet(**kwargs)", kivy::NativeInstruction)
        .def("__init__", &FacetSet::init, "The canvas instruction that draws the keyword `batch`.");
    module.attribute("__test__", py::Dict());
}

void batching(py::Module& module) {
    module.loads({"plovix_core.rendering.cycle_records", "plovix_core.rendering.facetset",
                  "plovix_core.systems.pooledcomphost"});
    // The names pair up with the constructor's types by position, so both lists must change
    // together. `vbos` may be None.
    py::Class<IndexedBatch>(module, "IndexedBatch", "Entities of one texture that are drawn by one GL call.")
        .constructor<u32, u32, u32, u32, const std::optional<py::List>&, const py::Object&,
                     py::Ref<ComponentPointerAggregator>>(
            {"tex_key", "index_count", "vertex_count", "frame_count", "vbos", "mode", "aggregator"});

    // `mode_str` may be None, which `set_mode` turns into triangles. The first three arguments are
    // all plain numbers, so a swap among them would pass the conversion unnoticed.
    py::Class<BatchManager>(module, "BatchManager", "A renderer's batches, and the memory of all their frames.")
        .constructor<u32, u32, u32, PXAttribLayout&, Buffer&, const std::optional<py::Str>&, py::Object, py::List, u32,
                     py::Object>({"vbo_size_in_kb", "batch_count", "frame_count", "attrib_layout", "master_buffer",
                                  "mode_str", "canvas", "system_names", "smallest_vertex_count", "arenacore"});

    static constinit const py::Global debug{"plovix_core.arenacore", "debug"};
    // The exception is created here under the name by which `build_batch` raises it through
    // `BatchManager::MaxBatchException`.
    module.imports(texture_manager_variable)
        .imports(kivy::Logger)
        .imports(debug)
        .exception(BatchManager::MaxBatchException, "A renderer needs more batches than its `max_batches`.")
        .attribute("__test__", py::Dict());
}

}  // namespace plovix::modules
