// From Python the stores can only be built and passed on.

#include "memory/region_slab.hpp"
#include "memory/zone.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

// Each loader here brings in the modules whose classes its own declarations need. This one needs
// none.
void bytestore(py::Module& module) {
    py::Class<Buffer>(module, "Buffer", "One area of heap memory, handed out in runs of equal blocks.")
        .constructor<u32, u32, u32>({"size_in_blocks", "type_size", "master_block_size"});
}

// Buffer's module is loaded first because MemoryBlock is declared with Buffer as its base class.
void block(py::Module& module) {
    module.loads({"plovix_core.memory_handlers.bytestore"});
    py::Class<MemoryBlock, Buffer>(module, "MemoryBlock", "A Buffer whose area is a run of another.")
        .constructor<u32, u32, u32>({"size_in_blocks", "type_size", "master_block_size"});
}

// Loading the block module also loads bytestore, so the Buffer that the constructor takes is
// declared by then too.
void pool(py::Module& module) {
    module.loads({"plovix_core.memory_handlers.block"});
    py::Class<MemoryPool>(module, "MemoryPool", "Reusable slots of one size, carved once from a master buffer.")
        .constructor<u32, Buffer&, u32, u32>({"block_size_in_kb", "master_buffer", "type_size", "desired_count"});
}

// The chain goes on: zone loads pool, pool loads block, block loads bytestore. The order of
// desired_counts matters, as {"a": 10, "b": 5} makes "a" pool 0 and "b" pool 1.
void zone(py::Module& module) {
    module.loads({"plovix_core.memory_handlers.pool"});
    py::Class<MemoryZone>(module, "MemoryZone", "Slots in named zones, a MemoryPool for each, in one range of indices.")
        .constructor<u32, Buffer&, u32, const ReserveSpec&>(
            {"block_size_in_kb", "master_buffer", "type_size", "desired_counts"});
}

// BlockZone and RegionSlab build on no pool, so bytestore is enough here. zone_dict is converted
// by the same rules as desired_counts.
void regionslab(py::Module& module) {
    module.loads({"plovix_core.memory_handlers.bytestore"});
    py::Class<BlockZone>(module, "BlockZone", "One named region of a RegionSlab.")
        .constructor<py::Name, u32, u32>({"name", "start", "total"});
    py::Class<RegionSlab>(module, "RegionSlab", "One array of slots, split into named regions of exact counts.")
        .constructor<u32, const ReserveSpec&>({"type_size", "zone_dict"});
}

}  // namespace plovix::modules
