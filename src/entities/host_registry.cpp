/*
 * Gives a world's systems their indices, finds them by name or index, and records which of them
 * reserve slots in which zone. Systems with components take indices below the system count, and
 * the others take those from the count upwards. `set_system_count` must come before `add_system`,
 * and a system must be registered and its zones declared before `configure_system_allocation`.
 */
#include "entities/host_registry.hpp"

namespace plovix {

// The `extern` declarations in the header give these constants external linkage; a plain
// namespace-level const would be private to this file.
const u32 DEFAULT_SYSTEM_COUNT = 8;
const u32 DEFAULT_COUNT = 10000;

void SystemConfig::add_zone(const py::Object& zone_name, const py::Object& count) {
    if (zone_configs_.contains(zone_name)) {
        py::raise(ZoneAlreadyAddedError, "The zone {} has already beenadded", zone_name);
    }
    // The Python constructor converts the name and the count, so a value it refuses raises before
    // anything is stored.
    zone_configs_.set_item(zone_name, py::class_of<ZoneConfig>()(zone_name, count));
}

void SystemConfig::add_system_to_zone(const py::Object& system_name, const py::Object& zone_name) {
    // A zone that was never declared is a KeyError here.
    const auto zone = zone_configs_[zone_name].as<ZoneConfig>();
    if (zone->systems.contains(system_name)) {
        py::raise(SystemAlreadyAddedError, "The system {} has already beenadded to zone {}", system_name, zone_name);
    }
    zone->systems.append(system_name);
}

// If "general" has 1000 entities and lists two systems, and "ui" has 50 and lists only the second,
// the first system gets {general: 1000} and the second gets both. A system that no zone lists gets
// an empty dict.
py::Dict SystemConfig::get_config_dict(const py::Object& system_name) const {
    const py::Dict counts;
    for (const py::Object& zone_name : zone_configs_) {
        if (const auto zone = zone_configs_[zone_name].as<ZoneConfig>(); zone->systems.contains(system_name)) {
            counts.set_item(zone->zone_name, zone->count);
        }
    }
    return counts;
}

u32 HostRegistry::get_system_index(const py::Object& name) const { return system_index_[name].as<u32>(); }

std::optional<u32> HostRegistry::find_system_index(const py::Object& name) const {
    const std::optional<py::Object> index = system_index_.find(name);
    return index ? std::optional(index->as<u32>()) : std::nullopt;
}

py::Object HostRegistry::system_at(u32 index) const {
    // The bound covers both kinds of index. With a count of 8 and one system without components at
    // index 8, an unused 3 gives None and 9 is an IndexError.
    if (index >= first_non_component_index_) {
        py::raise(py::IndexError, "no system has the index {}", index);
    }
    const auto found = systems_.find(index);
    return found == systems_.end() ? py::none() : found->second;
}

void HostRegistry::set_system_count(u32 system_count) {
    // The old systems are released on return, when the counts are already set, since letting them
    // go may run Python code.
    const auto dropped = std::exchange(systems_, {});
    system_count_ = first_non_component_index_ = system_count;
    initialized_ = true;
}

// Freed indices are reused first, the oldest before the others, and each kind has its own queue.
// With a count of 2, systems with components get 0 and 1, those without get 2, 3 and so on, and a
// third with components is refused.
u32 HostRegistry::take_index(bool has_components) {
    std::deque<u32>& freed = has_components ? free_indices_ : free_non_component_indices_;
    if (!freed.empty()) {
        const u32 oldest = freed.front();
        freed.pop_front();
        return oldest;
    }
    if (!has_components) {
        return std::exchange(first_non_component_index_, checked_sum(first_non_component_index_, 1));
    }
    if (current_count_ >= system_count_) {
        py::raise(TooManySystemsError,
                  "More systems with components than\n"
                  "                    allocated for, raise system_count in ArenaCore or reduce\n"
                  "                    active CompHost with do_components = True");
    }
    return current_count_++;
}

void HostRegistry::add_system(const py::Object& system_name, const py::Object& system) {
    // Only a value equal to False opts out; None, for example, still counts as having components.
    const bool has_components = !system.attr("do_components"_name).equals(false);
    if (!initialized_) {
        py::raise(py::RuntimeError, "set_system_count must come before add_system");
    }
    find_system_index(system_name);  // refuses a name that cannot be a key, before an index is spent on it

    const u32 index = take_index(has_components);
    systems_[index] = system;
    system_index_.set_item(system_name, index);
    update_order_.append(index);
    if (has_components) {
        // Written last, because setting a Kivy property may run observers, which then find the
        // system fully registered.
        system.set_attr("system_index"_name, index);
    }
}

void HostRegistry::remove_system(const py::Object& system_name) {
    const u32 index = get_system_index(system_name.as<py::Name>());
    // Held until the return, so that the system cannot go away while the registry is half changed.
    const py::Object system = system_at(index);
    // The game may have set an order that omits the system, or names it more than once.
    if (const py::List order = update_order_; order.contains(index)) {
        order.call("remove"_name, index);
    }
    system_index_.del_item(system_name);
    // The entry stays as None, so a lookup still succeeds while the index is free. The index then
    // goes back to the queue of its own kind.
    systems_[index] = py::none();
    (index < system_count_ ? free_indices_ : free_non_component_indices_).push_back(index);
}

// A second call for the same system raises SystemAlreadyAddedError at its first zone.
void HostRegistry::configure_system_allocation(const py::Name& system_name) {
    for (const py::Object& zone_name : get_system(system_name).attr("zones"_name)) {
        system_config_->add_system_to_zone(system_name, zone_name);
    }
}

py::Dict HostRegistry::get_system_config_dict(const py::Object& system_name) const {
    return system_config_->get_config_dict(system_name);
}

void HostRegistry::set_update_order(const std::optional<py::List>& names) {
    const py::List indices;
    // None is passed on to be iterated like any object, which Python refuses.
    for (const py::Object& name : names ? py::Object(*names) : py::none()) {
        indices.append(get_system_index(name.as<py::Name>()));
    }
    // Replaced only once every name has been resolved, so an unknown name leaves the old order in
    // force.
    update_order_ = indices;
}

}  // namespace plovix
