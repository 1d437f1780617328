/*
 * Builds one view per slot from the zone downwards and serves lookups from the result. ZoneIndex
 * makes a PoolIndex for each pool, which makes a BlockIndex for each block, which calls the view
 * class for each slot. The offset passed down lets slot plus offset be the index in the zone. The
 * nested lists are then flattened into views_, from which get_item answers.
 */
#include "memory/indexing.hpp"

#include "python/global.hpp"

namespace plovix {

BlockIndex::BlockIndex(MemoryBlock& memory_block, u32 offset, const py::Object& view_class) {
    try {
        const py::Object create = view_class.attr("__new__"_name);
        for (u32 slot = 0; slot < memory_block.size(); ++slot) {
            block_objects_.append(create(view_class, memory_block, slot, offset));
        }
    } catch (...) {
        // A throw part way closes the block too, so that it is not left open after a failed build.
        memory_block.close_to_views();
        throw;
    }
    // Whatever kind the views gave the block, or none, is the block's for good.
    memory_block.close_to_views();
}

PoolIndex::PoolIndex(MemoryPool& memory_pool, u32 offset, const py::Object& view_class) {
    for (const auto& block : memory_pool.memory_blocks()) {
        block_indices_.append(py::make<BlockIndex>(*block, offset, view_class));
        // With blocks of 16 slots and a pool offset of 100, the blocks start at 100, 116 and 132.
        offset += block->size();
    }
}

ZoneIndex::ZoneIndex(MemoryZone& memory_zone, const py::Object& view_class) {
    views_.reserve(memory_zone.count());
    for (u32 i = 0; i < memory_zone.reserved_count(); ++i) {
        MemoryPool& pool = memory_zone.get_pool_from_pool_index(i);
        const auto pool_index = py::make<PoolIndex>(pool, memory_zone.get_pool_offset(i), view_class);
        pool_indices_.set_item(i, pool_index);
        for (const py::Object& block_index : pool_index->block_indices()) {
            for (const py::Object& view : block_index.as<BlockIndex>()->blocks()) {
                // Pools, blocks and slots come in ascending order, so a view's position here is
                // its zone index.
                views_.push_back(view);
            }
        }
    }
}

IndexedMemoryZone::IndexedMemoryZone(Buffer& master_buffer, u32 block_size, u32 component_size,
                                     const ReserveSpec& reserved_spec, const py::Object& view_class)
    : memory_zone_(py::make<MemoryZone>(block_size, master_buffer, component_size, reserved_spec)),
      zone_index_(py::make<ZoneIndex>(*memory_zone_, view_class)) {}

py::Object IndexedMemoryZone::get_item(const py::Object& key) const {
    if (!py::is_slice(key)) [[likely]] {
        return view(key.as<u32>());
    }
    const py::Object step = key.attr("step"_name);
    const py::List views;
    // The slice 2:8:3 gives views 2 and 5. An index past the last slot throws, so a long slice is
    // not cut short as a list's would be.
    for (const py::Object& index :
         py::range(key.attr("start"_name), key.attr("stop"_name), step.is_none() ? 1 : step)) {
        views.append(view(index.as<u32>()));
    }
    return views;
}

}  // namespace plovix
