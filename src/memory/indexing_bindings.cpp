/*
 * Registers the index classes with Python, from one block's views up to a whole zone with its
 * memory. The lists and the dict are readable attributes, while lookups by index go to a separate
 * array in ZoneIndex, so a script that edits a list does not change what they return.
 */
#include "memory/indexing.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

void indexing(py::Module& module) {
    module.loads({"plovix_core.memory_handlers.zone"});
    py::Class<BlockIndex>(module, "BlockIndex", "The views of the slots of one MemoryBlock.")
        .constructor<MemoryBlock&, u32, const py::Object&>({"memory_block", "offset", "ComponentToCreate"})
        .readonly("blocks", &BlockIndex::blocks, "The views, in slot order.");

    // The offset is the zone index of the pool's first slot; each block's share of it is handed on
    // to its views.
    py::Class<PoolIndex>(module, "PoolIndex", "The views of the slots of one MemoryPool.")
        .constructor<MemoryPool&, u32, const py::Object&>({"memory_pool", "offset", "ComponentToCreate"})
        .readonly("block_indices", &PoolIndex::block_indices, "A BlockIndex for each block.");

    py::Class<ZoneIndex>(module, "ZoneIndex", "The views of the slots of one MemoryZone.")
        .constructor<MemoryZone&, const py::Object&>({"memory_zone", "ComponentToCreate"})
        .readonly("pool_indices", &ZoneIndex::pool_indices, "A PoolIndex by the number of each pool.")
        .def("get_component_from_index", &ZoneIndex::get_component_from_index, {"index"}, "The view of one slot.");

    // Indexing the same slot twice gives the same object, since the views are made together with
    // the store.
    py::Class<IndexedMemoryZone>(module, "IndexedMemoryZone",
                                 "Records in zones, with one lasting view for each slot, used or not.")
        .constructor<Buffer&, u32, u32, const ReserveSpec&, const py::Object&>(
            {"master_buffer", "block_size", "component_size", "reserved_spec", "ComponentToCreate"})
        .def("__getitem__", &IndexedMemoryZone::get_item, {"key"},
             "The view of one slot, or a list of views for a slice with a start and a stop.");
}

}  // namespace plovix::modules
