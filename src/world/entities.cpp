#include <ranges>
#include <span>

#include "entities/comp_host.hpp"
#include "memory/memrange.hpp"
#include "python/scoped_flag.hpp"
#include "world/arena_core.hpp"
#include "world/removal_queue.hpp"

namespace plovix {
namespace {

/// Refuses a system without components, and one reached before: its second component would take the first one's
/// entry in the row, and the first slot would never be freed.
void reach_component_system(const HostRegistry& registry, std::vector<u32>& reached, const py::Name& system_id) {
    const u32 index = registry.get_system_index(system_id);
    if (index >= registry.system_count()) {
        py::raise(py::ValueError, "the system {!r} has no components", system_id);
    }
    if (std::ranges::find(reached, index) != reached.end()) {
        py::raise(py::ValueError, "component_order names {!r} twice", system_id);
    }
    reached.push_back(index);
}

/// Does nothing if the component is gone already, or its system is. The trace names it `system_id`, or as its system
/// does if that is None.
void remove_component(const HostRegistry& registry, const Entity& entity, u32 system_index,
                      const py::Object& system_id) {
    const u32 component_index = entity.row().component(system_index);
    if (component_index == no_index) {
        return;
    }
    const py::Object system = registry.system_at(system_index);
    if (!system.is_none()) {
        system.call("remove_component"_name, component_index);
    }
    entity.row().set_component(system_index, no_index);
    if (world::debug.get().truthy() && !system.is_none()) {
        world::Logger.call("debug"_name,
                           py::format("Remove component {} from entity {}",
                                      system_id.is_none() ? system.attr("system_id"_name) : system_id, entity.id()));
    }
}

/// Walks a copy of the entity's order backwards: the list itself is the game's, and is often shared.
template <class Body>
void in_removal_order(Entity& entity, Body body) {
    const py::Object load_order = entity.load_order();
    if (load_order.is_none()) {
        py::raise(py::AttributeError, "Entity {} cannot be removed while its load_order is None", entity.id());
    }
    const py::Tuple system_ids = py::Tuple::from(load_order);
    for (std::size_t i = system_ids.size(); i-- > 0;) {
        body(system_ids.item(i));
    }
}

void free_row(const ArenaCore& world, IdLedger& ledger, Entity& entity) {
    RemovalQueue(world).forget(entity.id());
    entity.reset_load_order();
    ledger.remove_entity(entity.id());
}

/// For a creation that failed: the component is the entity's, so a hook of its system that raises is printed, and
/// what it leaves of the slot is freed.
void take_apart(const HostRegistry& registry, const Entity& entity, u32 system_index, const char* operation) {
    const u32 component_index = entity.row().component(system_index);
    if (component_index == no_index) {
        return;
    }
    py::ignoring_errors(operation, [&] {
        const py::Object system = registry.system_at(system_index);
        if (const auto host = py::try_cast<CompHost>(system)) {
            host->take_back(component_index, entity.id());
        } else {
            system.call("remove_component"_name, component_index);
        }
    });
    entity.row().set_component(system_index, no_index);
}

/// The caller gets the error that ended the creation, so any further one can only be printed.
void abandon_entity(const ArenaCore& world, IdLedger& ledger, const HostRegistry& registry, Entity& entity,
                    std::span<const u32> reached, const Creation::Scope& creation) {
    constexpr const char* operation = "plovix_core.arenacore.ArenaCore.init_entity";
    // Every component that the row holds, however it got there: those of the order in reverse, then any that a
    // system's hook gave the entity.
    for (const u32 system_index : std::views::reverse(reached)) {
        take_apart(registry, entity, system_index, operation);
    }
    for (u32 system_index = registry.system_count(); system_index-- > 0;) {
        take_apart(registry, entity, system_index, operation);
    }
    creation.undo(operation);
    py::ignoring_errors(operation, [&] { free_row(world, ledger, entity); });
}

}  // namespace

u32 ArenaCore::init_entity(const std::optional<py::Dict>& components_to_use, const std::optional<py::List>& order,
                           const py::Name& zone) const {
    if (!order) {
        py::raise(py::TypeError, "'NoneType' object is not iterable");
    }
    const py::List& component_order = *order;
    if (!components_to_use && component_order.size() > 0) {
        py::raise(py::TypeError, "'NoneType' object is not subscriptable");
    }
    const py::Object arguments = components_to_use ? py::Object(*components_to_use) : py::none();
    const auto ledger = id_ledger();
    const auto registry = host_registry();

    const auto entity = ledger->memory_index().view(call_method("get_entity"_name, zone).as<u32>()).as<Entity>();
    const py::Object entity_id = entity->id();
    entity->set_load_order(component_order);
    entity->host_registry = registry;
    const Creation::Scope creation(*entity, Creation::Scope::Call::init_entity);
    // A hook may change the list while it is walked, so each id is checked as it is reached, and a failed creation
    // takes apart first what it reached and not what the list names by then.
    std::vector<u32> reached;
    reached.reserve(component_order.size());
    try {
        std::string made;
        for (std::size_t i = 0; i < component_order.size(); ++i) {
            const auto system_id = component_order.item(i).as<py::Name>();
            reach_component_system(*registry, reached, system_id);
            const py::Object index =
                registry->get_system(system_id).call("create_component"_name, entity_id, zone, arguments[system_id]);
            if (world::debug.get().truthy()) {
                made += py::format("{}: {}, ", system_id, index).view();
            }
        }
        if (world::debug.get().truthy()) {
            world::Logger.call("debug"_name,
                               py::format("Plovix: Entity {} created with components: {}", entity_id, made));
        }
    } catch (...) {
        abandon_entity(*this, *ledger, *registry, *entity, reached, creation);
        throw;
    }
    return entity->id();
}

void ArenaCore::remove_entity(u32 entity_id) const {
    const auto ledger = id_ledger();
    const auto registry = host_registry();
    ledger->require_active(entity_id);
    const auto entity = ledger->memory_index().view(entity_id).as<Entity>();
    if (entity->being_removed) {
        return;
    }
    if (entity->creation.is_open()) {
        py::raise(py::RuntimeError, "Entity {} is still being created; queue it with timed_remove_entity", entity_id);
    }
    const ScopedFlag being_removed(entity->being_removed);
    in_removal_order(*entity, [&](const py::Object& system_id) {
        remove_component(*registry, *entity, registry->find_system_index(system_id).value_or(no_index), system_id);
    });
    // Then what a hook or the game gave it outside its order, which nothing else would ever free.
    const EntityRow row = entity->row();
    for (u32 system_index = registry->system_count(); system_index-- > 0;) {
        if (row.component(system_index) != no_index) [[unlikely]] {
            remove_component(*registry, *entity, system_index, py::none());
        }
    }
    free_row(*this, *ledger, *entity);
}

void ArenaCore::timed_remove_entity(u32 entity_id, const py::Object& /*dt*/) const {
    // A timer may fire after its entity has gone, and must not wait for the next one in that row.
    if (id_ledger()->is_active(entity_id)) {
        attr("entities_to_remove"_name).call("append"_name, entity_id);
    }
}

void ArenaCore::remove_entities() const {
    RemovalQueue queue(*this);
    if (!queue.ids().truthy()) {
        return;
    }
    const auto ledger = id_ledger();
    const py::Tuple queued = py::Tuple::from(queue.ids());
    queue.in_bulk([&] {
        for (std::size_t position = 0; position < queued.size(); ++position) {
            const py::Object entity_id = queued.item(position);
            if (!queue.is_struck_out(entity_id, position) && ledger->is_active(entity_id.as<u32>())) {
                call_method("remove_entity"_name, entity_id);
            }
            // Still there if it was never active, or if a subclass has kept the entity.
            if (!queue.is_struck_out(entity_id, position)) {
                queue.forget(entity_id);
            }
        }
    });
}

void ArenaCore::clear_entities() const {
    const py::Object active = py::class_of<memrange>()(id_ledger()->memory_index());
    RemovalQueue(*this).in_bulk([&] {
        for (const py::Object& entity : active) {
            call_method("remove_entity"_name, entity.as<Entity>()->id());
        }
    });
}

}  // namespace plovix
