/*
 * Exposes the system registry, its zone records and its exceptions to Python. A caller fixes the
 * system count, declares zones and adds systems, then lists each system in its zones; only after
 * that does `get_system_config_dict` have counts to report for it.
 */
#include "entities/host_registry.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

void host_registry(py::Module& module) {
    module.exception(ZoneAlreadyAddedError, "A zone was declared twice.")
        .exception(SystemAlreadyAddedError, "A system was listed twice in one zone.")
        .exception(TooManySystemsError, "There are more systems with components than the world's system_count.");

    // `SystemConfig::add_zone` makes its zones by calling this class from native code with a name
    // and a count in that order, so a change to the constructor must be matched there.
    py::Class<ZoneConfig>(module, "ZoneConfig", "A zone's entity count, and the systems that reserve slots in it.")
        .constructor<py::Name, u32>({"name", "count"});

    // Each registry makes one of these for itself and forwards its own zone methods to it.
    py::Class<SystemConfig>(module, "SystemConfig", "Which system needs how many slots in which zone.")
        .def("add_zone", &SystemConfig::add_zone, {"zone_name", "count"}, "Declares a zone of `count` entities.")
        .def("add_system_to_zone", &SystemConfig::add_system_to_zone, {"system_name", "zone_name"},
             "Has a system reserve slots in a zone.")
        .def("get_config_dict", &SystemConfig::get_config_dict, {"system_name", "/"},
             "The entity count of each zone that lists the system.");

    // Reading `update_order` gives the registry's live list, so a change made in place takes
    // effect and must use indices. Assigning takes ids and builds a new list from them, so a list
    // that was read cannot be assigned back as it is, and one read earlier is no longer the one in
    // use.
    py::Class<HostRegistry>(module, "HostRegistry", "A world's systems by id, their update order and their zones.")
        .def("__getitem__", &HostRegistry::get_system, {"name"}, "The system that is registered under an id.")
        .property("update_order", &HostRegistry::update_order, &HostRegistry::set_update_order,
                  "Read as the list of system indices that the world updates; assigned as a list of system ids.",
                  "new_order")
        .def("set_system_count", &HostRegistry::set_system_count, {"system_count", "/"},
             "Fixes how many systems with components there can be.")
        .def("add_zone", &HostRegistry::add_zone, {"zone_name", "count"}, "Declares a zone of `count` entities.")
        .def("add_system", &HostRegistry::add_system, {"system_name", "system"},
             "Gives a system an index and the last place in the update order.")
        .def("remove_system", &HostRegistry::remove_system, {"system_name", "/"},
             "Unregisters a system and frees its index.")
        .def("configure_system_allocation", &HostRegistry::configure_system_allocation, {"system_name", "/"},
             "Lists a system in each zone of its `zones`.")
        .def("get_system_config_dict", &HostRegistry::get_system_config_dict, {"system_name", "/"},
             "The entity count of each zone that lists the system.");
}

}  // namespace plovix::modules
