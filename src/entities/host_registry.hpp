#pragma once

#include <deque>
#include <map>

#include "memory/reserve_spec.hpp"
#include "python/python.hpp"

namespace plovix {

/// How many systems with components a world has room for, unless the game says otherwise.
extern const u32 DEFAULT_SYSTEM_COUNT;
/// The entities of the zone "general", unless the game says otherwise.
extern const u32 DEFAULT_COUNT;

inline constexpr const char* host_registry_module = "plovix_core.managers.host_registry";
inline constinit const py::Global ZoneAlreadyAddedError{host_registry_module, "ZoneAlreadyAddedError"};
inline constinit const py::Global SystemAlreadyAddedError{host_registry_module, "SystemAlreadyAddedError"};
inline constinit const py::Global TooManySystemsError{host_registry_module, "TooManySystemsError"};

/// A zone's entity count, and the systems that reserve a slot for each of those entities.
class ZoneConfig : public py::Native {
public:
    static constexpr const char* python_module = host_registry_module;

    ZoneConfig(py::Name name, u32 count) : zone_name(std::move(name)), count(count) {}

    void references(py::Visitor& visit) override { visit(systems); }

    const py::Name zone_name;
    const py::List systems;
    const u32 count;
};

/// Which system needs how many slots in which zone.
class SystemConfig : public py::Native {
public:
    static constexpr const char* python_module = host_registry_module;

    void add_zone(const py::Object& zone_name, const py::Object& count);
    void add_system_to_zone(const py::Object& system_name, const py::Object& zone_name);
    py::Dict get_config_dict(const py::Object& system_name) const;

    void references(py::Visitor& visit) override { visit(zone_configs_); }

private:
    py::Dict zone_configs_;
};

/// A world's systems by name and by index, their update order and their zones. A system with components has an
/// index below `system_count`, which is its column in every entity's row; the others follow without limit.
class HostRegistry : public py::Native {
public:
    static constexpr const char* python_module = host_registry_module;

    /// An unknown name is a KeyError.
    u32 get_system_index(const py::Object& name) const;
    std::optional<u32> find_system_index(const py::Object& name) const;
    py::Object get_system(const py::Name& name) const { return system_at(get_system_index(name)); }
    /// None at an index that is free.
    py::Object system_at(u32 index) const;
    /// The registered names, in the order of the host's dict.
    py::List system_names() const { return py::List::from(system_index_); }

    void set_system_count(u32 system_count);
    void add_zone(const py::Object& zone_name, const py::Object& count) { system_config_->add_zone(zone_name, count); }
    void add_system(const py::Object& system_name, const py::Object& system);
    void remove_system(const py::Object& system_name);
    void configure_system_allocation(const py::Name& system_name);
    py::Dict get_system_config_dict(const py::Object& system_name) const;

    /// System indices. The game may change this very list, so nothing in it can be trusted.
    const py::List& update_order() const { return update_order_; }
    void set_update_order(const std::optional<py::List>& names);

    /// Whether the system count is fixed, after which systems can be registered.
    bool initialized() const { return initialized_; }
    u32 system_count() const { return system_count_; }

    void references(py::Visitor& visit) override { visit(systems_, system_index_, update_order_, system_config_); }

private:
    u32 take_index(bool has_components);

    std::map<u32, py::Object> systems_;
    py::Dict system_index_;
    py::List update_order_;
    bool initialized_ = false;
    std::deque<u32> free_indices_;
    std::deque<u32> free_non_component_indices_;
    u32 first_non_component_index_ = DEFAULT_SYSTEM_COUNT;
    u32 system_count_ = DEFAULT_SYSTEM_COUNT;
    u32 current_count_ = 0;
    const py::Ref<SystemConfig> system_config_ = py::make<SystemConfig>();
};

}  // namespace plovix
