/*
 * Lays named zones end to end over one block of memory. Each zone keeps its own free list and adds
 * its start to what that gives, so indices passed in and out count across the whole slab. add_data
 * finds the zone by name, remove_data by index.
 */
#include "memory/region_slab.hpp"

#include "python/error.hpp"

namespace plovix {

RegionSlab::RegionSlab(u32 type_size, const ReserveSpec& zone_dict) : type_size_(type_size) {
    for (const auto& [name, total] : zone_dict) {
        // A zone starts where the count stands before its own total is added: totals of 10 and 5
        // give starts 0 and 10.
        zones_.push_back(py::make<BlockZone>(name, count_, total));
        count_ = checked_sum(count_, total);
    }
    area_ = py::make<MemoryBlock>(checked_product(count_, type_size), 1u, 1u);
}

bool RegionSlab::check_empty() const {
    return std::ranges::all_of(zones_, [](const auto& zone) { return zone->check_empty(); });
}

u32 RegionSlab::add_data(u32 count, const py::Name& zone_name) {
    return py::traced("plovix_core.memory_handlers.regionslab.RegionSlab.add_data", [&] {
        for (const auto& zone : zones_) {
            if (zone->name().equals(zone_name)) {
                return zone->add_data(count);
            }
        }
        py::raise_key_error(zone_name);
    });
}

void RegionSlab::remove_data(u32 index, u32 count) {
    py::ignoring_errors("plovix_core.memory_handlers.regionslab.RegionSlab.remove_data",
                        [&] { get_zone_from_index(index).remove_data(index, count); });
}

BlockZone& RegionSlab::get_zone_from_index(u32 index) const {
    return py::traced("plovix_core.memory_handlers.regionslab.RegionSlab.get_zone_from_index", [&]() -> BlockZone& {
        for (const auto& zone : zones_) {
            // Zones lie in ascending order, so the first that ends past the index holds it. With
            // totals of 10 and 5, index 10 falls in the second and 15 raises IndexError.
            if (index < zone->start() + zone->total()) {
                return *zone;
            }
        }
        py::raise(py::IndexError);
    });
}

void RegionSlab::clear() {
    for (const auto& zone : zones_) {
        zone->clear();
    }
}

}  // namespace plovix
