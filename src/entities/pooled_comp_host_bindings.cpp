/*
 * Builds the Python module through which systems with pooled records are declared, allocated and
 * driven. The properties on the class carry what a system says of its records, and the methods
 * lead into the C++ class, where `allocate` has to come before whatever needs the store. Filling
 * and clearing a record are left to two hooks that do nothing here. The two aggregator classes are
 * bound beside it, one by zone and one without.
 */
#include "entities/pooled_comp_host.hpp"
#include "framework/kivy.hpp"
#include "memory/record_view_bindings.hpp"

namespace plovix::modules {
namespace {

// The unnamed parameters match the names given to `init_component` below, in that order: component
// index, entity id, zone, args. Change both together.
void leave_unfilled(PooledCompHost&, u32, u32, const py::Object&, const py::Object&) {}
// Does nothing, so a record keeps its bytes unless the system supplies its own `clear_component`.
void leave_uncleared(PooledCompHost&, u32) {}

}  // namespace

void pooledcomphost(py::Module& module) {
    // Comes first because the classes below build on types from elsewhere, such as the base
    // `CompHost`.
    module.loads({"plovix_core.systems.comphost", "plovix_core.memory_handlers.regionslab"});
    module.exception(NotAllocatedError, "A system was used before the world gave it memory.");

    // `void` stands where a record type would: this base is tied to no kind of record.
    bind_view<MemComponent, void>(module, "MemComponent", "The base of the views of records in pooled memory.");

    // `allocate` and `get_component` are virtual, so these bindings also reach the overrides of a
    // native subclass. Reading `components` before `allocate` raises, as the getter does in C++.
    py::Class<PooledCompHost, CompHost>(module, "PooledCompHost",
                                        "A system whose components are records of `type_size` bytes in pooled memory.")
        .attribute("size_of_component_block", kivy::NumericProperty(4))
        .attribute("type_size", kivy::NumericProperty(0))
        .attribute("component_type", kivy::ObjectProperty(py::none()))
        .attribute("processor", kivy::BooleanProperty(false))
        .attribute("system_names", kivy::ListProperty(py::List()))
        .attribute("do_allocation", kivy::BooleanProperty(true))
        .readonly("components", &PooledCompHost::imz_components, "The view of each slot, by component index.")
        .def("get_component", &PooledCompHost::get_component, {"zone", "/"},
             "Takes and clears a slot of a zone, and returns its index.")
        .def("allocate", &PooledCompHost::allocate, {"master_buffer", "reserve_spec"},
             "Carves the slots of each zone from the master buffer.")
        .def("get_system_size", &PooledCompHost::get_system_size, "The bytes that `allocate` took.")
        .def("get_size_estimate", &PooledCompHost::get_size_estimate, {"reserve_spec"},
             "The KiB that `allocate` would take.")
        .def("init_component", leave_unfilled, {"component_index", "entity_id", "zone", "args"},
             "Hook: fills a new record.")
        .def("clear_component", leave_uncleared, {"component_index"},
             "Hook: resets a record, when its slot is taken and when it is freed.");

    using Names = const std::optional<py::List>&;
    // The order of the template arguments is that of the keyword names: system names, which may be
    // absent, then the counts for each zone.
    py::Class<ZonedAggregator>(module, "ZonedAggregator", "For a native system: each entity's records, by zone.")
        .constructor<Names, const ReserveSpec&, py::Object, Buffer&>(
            {"system_names", "zone_counts", "arenacore", "master_buffer"});
    // Takes a single `total` where the zoned class takes a `ReserveSpec`, since its records are
    // not split by zone.
    py::Class<ComponentPointerAggregator>(module, "ComponentPointerAggregator",
                                          "For a batch: each entity's records, without zones.")
        .constructor<Names, u32, py::Object, Buffer&>({"system_names", "total", "arenacore", "master_buffer"});
}

}  // namespace plovix::modules
