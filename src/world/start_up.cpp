/*
 * Takes a world from its first attributes to a running frame loop. Systems wait in a queue until
 * `init_arenacore` finds all the wanted ids there, with a new attempt scheduled while one is
 * missing; then `allocate` lays out the memory and `update` goes on the clock. Allocation carves
 * one master buffer in a set order: the id ledger, the systems, then the models. A running total
 * in bytes is what a system's estimate is checked against.
 */
#include "assets/model_manager.hpp"
#include "framework/kivy.hpp"
#include "python/function.hpp"
#include "world/arena_core.hpp"
#include "world/removal_queue.hpp"

namespace plovix {
namespace {

constexpr double seconds_between_attempts = 1.0;

// Called by the clock, which passes the elapsed time as the last argument. `init_arenacore`
// schedules this again if a system is still missing, so the attempts repeat until all are queued.
py::Object retry_start_up(const ArenaCore& world, const py::Object& list_of_systems, const py::Object& callback,
                          const py::Object& /*dt*/) {
    return world.call_method("init_arenacore"_name, list_of_systems, "callback"_kw = callback);
}

template <class... A>
void log_info(const char* text, A&&... arguments) {
    world::Logger.call("info"_name, py::format(text, std::forward<A>(arguments)...));
}

void log_layouts() {
    const AttribLayoutRegister& registrar = format_registrar();
    for (const py::Object& name : py::List::from(registrar.attrib_layouts())) {
        const auto layout = registrar.layout(name);
        log_info("Plovix: Attrib Layout: {} registered. Size per vertex is: {}. Format is {}.", name, layout->size(),
                 layout->format());
    }
}

}  // namespace

// Looks up from `world::Class`, not from the instance's own type, so an instance of a game's
// subclass reaches the methods above the world class and not its own override again.
py::Object ArenaCore::base() const { return py::super(world::Class, self()); }

py::Ref<IdLedger> ArenaCore::id_ledger() const {
    const py::Object ledger = attr("id_ledger"_name);
    // The attribute is None from `init` until `allocate`, and that state is reported here as a
    // TypeError that names the cause.
    if (ledger.is_none()) {
        py::raise(py::TypeError, "the world has no entities yet: it is not allocated");
    }
    return ledger.as<IdLedger>();
}

void ArenaCore::init(const py::Kwargs& kwargs) const {
    // All before the base's initialiser, which applies keywords and layout rules that may need any of them.
    set_attr("canvas"_name,
             kivy::make_render_context("use_parent_projection"_kw = true, "use_parent_modelview"_kw = true));
    set_attr("systems_to_add"_name, py::List());
    set_attr("states"_name, py::Dict());
    set_attr("state_callbacks"_name, py::Dict());
    set_attr("id_ledger"_name, py::none());
    set_attr("entities"_name, py::none());
    set_attr("_last_state"_name, "initial");
    set_attr("_system_count"_name, DEFAULT_SYSTEM_COUNT);
    RemovalQueue::install(*this);
    set_attr("host_registry"_name, py::make<HostRegistry>());
    set_attr("master_buffer"_name, py::none());
    set_attr("model_manager"_name, py::class_of<ModelManager>()());
    base().attr("__init__"_name).apply(py::none(), kwargs);
}

// Serves the time before `allocate`, which sets the queue to None.
py::List ArenaCore::queued_system_ids() const {
    const py::List ids;
    for (const py::Object& system : attr("systems_to_add"_name)) {
        ids.append(system.attr("system_id"_name));
    }
    return ids;
}

// Stops at the first id that is not queued, so one attempt logs one missing system. An empty list
// passes at once.
bool ArenaCore::ensure_startup(const py::Object& list_of_systems) const {
    const py::List queued = queued_system_ids();
    for (const py::Object& system_id : list_of_systems) {
        if (!queued.contains(system_id)) {
            world::Logger.call(
                "error"_name,
                py::format("CompHost: System_id: {} not attached retrying in 1 sec. If you see this error once or "
                           "twice, we are probably just waiting on the KV file to load. If you see it a whole bunch "
                           "something is probably wrong. Make sure all systems are setup properly.",
                           system_id));
            return false;
        }
    }
    return true;
}

void ArenaCore::init_arenacore(const py::Object& list_of_systems, const py::Object& callback) const {
    if (!call_method("ensure_startup"_name, list_of_systems).truthy()) {
        static const py::Object& retry = py::function("plovix_core.arenacore.retry_start_up", retry_start_up,
                                                      {"world", "list_of_systems", "callback", "dt"});
        world::Clock.call("schedule_once"_name, py::partial(retry, *this, list_of_systems, callback),
                          seconds_between_attempts);
        return;
    }
    // Memory comes before the first scheduled update, and the callback after both, so it finds a
    // world that is allocated and on the clock.
    call_method("allocate"_name);
    // Read one by one: C++ leaves the order of a call's arguments open, and a game's subclass may see it.
    const py::Object update = attr("update"_name);
    world::Clock.call("schedule_interval"_name, update, attr("update_time"_name));
    if (!callback.is_none()) {
        callback();
    }
}

py::Dict ArenaCore::declare_zones() const {
    const py::Object zones = attr("zones"_name);
    if (!zones.contains("general")) {
        // Written into the world's own `zones`, so a game that named only "test" finds "general"
        // there too. Both are then registered, and both counts go to the ledger.
        zones.set_item("general", DEFAULT_COUNT);
    }
    const py::Dict counts = py::Dict::from(zones);
    for (const py::Object& name : counts) {
        host_registry()->add_zone(name, counts[name]);
    }
    return counts;
}

/// Gives the bytes that the system took. Sizes stay Python's numbers here, since a game's system reports them.
py::Object ArenaCore::allocate_system(const py::Name& system_id, Buffer& master_buffer,
                                      const py::Object& carved) const {
    const auto registry = host_registry();
    const py::Object system = registry->get_system(system_id);
    if (!system.attr("do_allocation"_name).truthy()) {
        return 0;
    }
    registry->configure_system_allocation(system_id);
    const py::Dict reserve_spec = registry->get_system_config_dict(system_id);
    const py::Object estimate = system.call("get_size_estimate"_name, reserve_spec);
    // The estimate is in KiB but `carved` is in bytes, so all is compared in KiB. With 100 KiB
    // carved from a buffer of 1000, an estimate of 900 still fits and 901 raises, before the
    // system has taken anything.
    if (py::floor_divide(carved, kib) + estimate > master_buffer.real_size() / kib) {
        py::raise(ArenaCoreOutOfSpaceError, "System Name: {} will need {} KiB, we have only: {} KiB", system_id,
                  estimate, py::floor_divide(master_buffer.real_size() - carved, kib));
    }
    system.call("allocate"_name, master_buffer, reserve_spec);
    // The total grows by what the system reports after allocating, not by its estimate.
    py::Object size = system.call("get_system_size"_name);
    log_info("Plovix: {} allocated {} KiB", system_id, py::floor_divide(size, kib));
    return size;
}

void ArenaCore::allocate() const {
    // A second allocation fails at its zones. Let it do so before it replaces the buffer that is in use.
    if (!attr("id_ledger"_name).is_none()) {
        declare_zones();
    }
    // The attribute counts KiB; the product is turned into a `u32` only after the multiplication.
    const auto master_buffer = py::make<Buffer>((attr("size_of_arenacore"_name) * kib).as<u32>(), 1u, 1u);
    set_attr("master_buffer"_name, master_buffer);
    master_buffer->allocate_memory();
    log_layouts();

    const py::Dict zones = declare_zones();
    const py::Object declared_count = attr("system_count"_name);
    // A declared count wins, and None falls back to the default that `init` stored.
    const auto system_count = (declared_count.is_none() ? attr("_system_count"_name) : declared_count).as<u32>();
    const auto registry = host_registry();
    registry->set_system_count(system_count);
    for (const py::Object& system : attr("systems_to_add"_name)) {
        registry->add_system(system.attr("system_id"_name), system);
    }
    // The registry holds the systems from here on. None marks the queue as closed, which
    // `is_registered_or_queued` tests for.
    set_attr("systems_to_add"_name, py::none());

    const auto ledger = py::make<IdLedger>(*master_buffer, attr("size_of_entity_block"_name).as<u32>(),
                                           zones.as<ReserveSpec>(), system_count);
    set_attr("id_ledger"_name, ledger);
    set_attr("entities"_name, ledger->memory_index());

    // Starts with the ledger's own share, so that each system is checked against all that was
    // carved before it: a ledger of 100 bytes and two systems of 50 give 100, 150, then 200.
    py::Object carved = ledger->get_size();
    for (const py::Object& system_id : registry->system_names()) {
        carved = carved + allocate_system(system_id.as<py::Name>(), *master_buffer, carved);
    }
    carved = carved + attr("model_manager"_name)
                          .call("allocate"_name, master_buffer, py::Dict::from(attr("model_format_allocations"_name)));
    log_info("Plovix: We will need {} KiB for game, we have {} KiB", py::floor_divide(carved, kib),
             master_buffer->real_size() / kib);
}

}  // namespace plovix
