/*
 * Lets Python build the entity table and read single rows. With two systems, entity 5 holding
 * component 3 in the first alone reads as [5, 3, 4294967295].
 */
#include "entities/id_ledger.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

void id_ledger(py::Module& module) {
    // The table's constructor asks for the Python class of `Entity`, which that module defines.
    module.loads({"plovix_core.entity"});
    py::Class<IdLedger>(module, "IdLedger",
                        "The entity table: for each entity, the index of its component in each system.")
        .constructor<Buffer&, u32, const ReserveSpec&, u32>(
            {"master_buffer", "pool_block_size", "reserve_spec", "system_count"})
        .def("get_entity_entry", &IdLedger::get_entity_entry, {"entity_id"},
             "An entity's row as a list: its id, then its component in each system. 4294967295 stands for none.");
}

}  // namespace plovix::modules
