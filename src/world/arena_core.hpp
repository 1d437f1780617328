#pragma once

#include "entities/id_ledger.hpp"

namespace plovix {

inline constexpr const char* arenacore_module = "plovix_core.arenacore";
inline constinit const py::Global ArenaCoreOutOfSpaceError{arenacore_module, "ArenaCoreOutOfSpaceError"};

/// The world. At run time it is an ordinary Python class on Kivy's `Widget`: its state is the attributes of
/// that object, and it calls its own operations by name, so that a game's subclass can replace any of them.
class ArenaCore : public py::Facade {
public:
    using Facade::Facade;

    // Start-up: start_up.cpp.
    void init(const py::Kwargs& kwargs) const;
    bool ensure_startup(const py::Object& list_of_systems) const;
    void allocate() const;
    void init_arenacore(const py::Object& list_of_systems, const py::Object& callback) const;

    // States: states.cpp.
    void add_state(const py::Object& state_name, const py::Object& screenmanager_screen,
                   const py::Object& systems_added, const py::Object& systems_removed, const py::Object& systems_paused,
                   const py::Object& systems_unpaused, const py::Object& on_change_callback) const;
    void on_state(const py::Object& instance, const py::Object& value) const;

    // Entities: entities.cpp.
    u32 get_entity(const py::Name& zone) const { return id_ledger()->generate_entity(zone); }
    /// All or nothing.
    u32 init_entity(const std::optional<py::Dict>& components_to_use, const std::optional<py::List>& order,
                    const py::Name& zone) const;
    void timed_remove_entity(u32 entity_id, const py::Object& dt) const;
    /// If a system fails, what is removed stays removed, and a second call goes on from there.
    void remove_entity(u32 entity_id) const;
    void remove_entities() const;
    void clear_entities() const;

    // Systems: systems.cpp.
    void update(const py::Object& dt) const;
    void delete_system(const py::Name& system_id) const;
    void add_system(const py::Object& widget) const;
    void add_widget(const py::Object& widget, const py::Object& index, const py::Object& canvas) const;
    void remove_widget(const py::Object& widget) const;

    py::Ref<HostRegistry> host_registry() const { return attr("host_registry"_name).as<HostRegistry>(); }
    /// A TypeError before `allocate`.
    py::Ref<IdLedger> id_ledger() const;

private:
    py::Dict declare_zones() const;
    py::Object allocate_system(const py::Name& system_id, Buffer& master_buffer, const py::Object& carved) const;
    py::List queued_system_ids() const;
    /// The class's base, through `super`.
    py::Object base() const;
};

/// Variables of the world's module, which are read at each use so that a game can assign them.
namespace world {
inline constinit const py::Global debug{arenacore_module, "debug"};
inline constinit const py::Global Clock{arenacore_module, "Clock"};
inline constinit const py::Global Logger{arenacore_module, "Logger"};
inline constinit const py::Global Widget{arenacore_module, "Widget"};
inline constinit const py::Global WidgetException{arenacore_module, "WidgetException"};
inline constinit const py::Global Class{arenacore_module, "ArenaCore"};
}  // namespace world

/// Builds a small world by hand, creates 150 entities in it and prints them.
void test_arenacore();

}  // namespace plovix
