/*
 * Gives entities their components and takes them back, keeping three records in step: the slot's
 * mark in `in_use_`, the entity's row in the ledger, and `entries_`, which tells by slot whose row
 * holds it. A creation runs `get_component`, `enter_in_row` and `init_component`, and a failure on
 * the way frees the slot again; a removal runs `clear_component` and then `release_slot`. Hooks
 * are called by name and may change any of this state, so checks are repeated after them. The
 * system also runs its updates in fixed steps and places itself under a camera, partly through
 * scheduled calls that `times_deleted_` can call off.
 */
#include "entities/comp_host.hpp"

#include "entities/fixed_step.hpp"
#include "framework/kivy.hpp"
#include "framework/widget_protocol.hpp"
#include "python/function.hpp"
#include "python/scoped_flag.hpp"

namespace plovix {
namespace {

constinit const py::Global debug{CompHost::python_module, "debug"};
constinit const py::Global Component{CompHost::python_module, "Component"};
constinit const py::Global Logger{CompHost::python_module, "Logger"};

constexpr const char* creating = "plovix_core.systems.comphost.CompHost.create_component";

/// Points the system's record of the slots that its own `get_component` takes at a list, for a scope.
class Recording {
public:
    // Keeps the outer list, because a `get_component` hook may itself create a component. The
    // inner creation then records into its own list, and the outer one resumes when the scope
    // ends.
    Recording(std::vector<u32>*& record, std::vector<u32>& list)
        : record_(record), outer_(std::exchange(record, &list)) {}
    Recording(const Recording&) = delete;
    ~Recording() { record_ = outer_; }

private:
    std::vector<u32>*& record_;
    std::vector<u32>* outer_;
};

}  // namespace

void CompHost::init(const py::Kwargs& kwargs) {
    {
        // The flag must be down again before the postponed call below, or `on_camerarig` would
        // only postpone once more.
        const ScopedFlag initialising(initialising_);
        PanelNode::init(kwargs);
    }
    // So that no property is first set up on the frame's path, where the collector may run.
    kivy::link_properties(self());
    if (std::exchange(placement_postponed_, false)) {
        call_method("on_camerarig"_name, *this, attr("camerarig"_name));
    }
}

py::Object CompHost::arenacore() const {
    py::Object world = attr("arenacore"_name);
    if (world.is_none()) {
        py::raise(py::AttributeError, "the arenacore of the system {!r} is not set", attr("system_id"_name));
    }
    return world;
}

void CompHost::_update(float dt) {
    const py::Object step = attr("update_time"_name);
    const py::Object update = attr("update"_name);
    const auto seconds = step.as<double>();
    // Written as a negation so that NaN, for which every comparison is false, is refused as well.
    if (!(seconds > 0)) {
        py::raise(py::ValueError, "update_time must be greater than 0, not {!r}", step);
    }
    // With an `update_time` of 0.25, a `dt` of 0.5 and 0.125 left over, `update` runs twice and
    // 0.125 is left for the next tick.
    frame_time = run_fixed_steps(dt + frame_time, seconds, [&] {
        trace_update("started");
        update(step);
    });
    trace_update("finished");
}

void CompHost::trace_update(const char* stage) const {
    if (debug.get().truthy()) {
        Logger.call("debug"_name, py::format("Plovix: {} update {}", attr("system_id"_name), stage));
    }
}

py::Object CompHost::create_component(u32 entity_id, const py::Name& zone, const py::Object& args) {
    const auto ledger = arenacore().attr("id_ledger"_name).as<IdLedger>();
    const auto system_index = attr("system_index"_name).as<u32>();
    const EntityRow row = ledger->row(entity_id);
    require_room(row, entity_id, system_index);
    const auto entity = ledger->memory_index().view(entity_id).as<Entity>();
    if (entity->being_removed) {
        // Its removal may have passed this system already, and would leave the component behind.
        py::raise(py::RuntimeError, "Entity {} is being removed; it cannot be given a component", entity_id);
    }
    // Opened only after the checks, so that a refused call has nothing to undo.
    const Creation::Scope creation(*entity, Creation::Scope::Call::create_component);

    // Tells the handler below how far the creation came: with an index there is one known slot to
    // discard, without one only the recorded slots.
    std::optional<u32> index;
    std::vector<u32> untold;  // slots that the system's own `get_component` took before the index was learnt
    try {
        py::Object taken;
        {
            // Covers `get_component` alone, so slots that `init_component` takes for other
            // purposes are not recorded. A result that is no index raises within the `try` too,
            // and leaves `index` empty.
            const Recording recording(slots_for_creation_, untold);
            taken = call_method("get_component"_name, zone);
            index = taken.as<u32>();
        }
        // The hook that cleared the slot may have given the entity a component here meanwhile.
        require_room(row, entity_id, system_index);
        // Entered before `init_component` runs, so the hook already finds the component in its
        // entity's row.
        enter_in_row(*ledger, *index, {entity_id, system_index});
        call_method("init_component"_name, taken, entity_id, zone, args);
        creation.finished(self(), *index);
        return taken;
    } catch (...) {
        if (index) {
            // If the second `require_room` refused, the slot has no entry yet, so discarding it
            // leaves the component that the entity got meanwhile in its row.
            discard_component(*index);
        } else {
            free_untold(untold);
        }
        creation.undo(creating);
        throw;
    }
}

void CompHost::free_untold(std::span<const u32> slots) {
    for (const u32 slot : slots) {
        // Still as the game's `get_component` left it, unless a hook that ran since has handed it out again.
        if (is_in_use(slot) && entity_of(slot) == no_index) {
            // Errors are ignored slot by slot, so one failure neither keeps the other slots taken
            // nor replaces the exception that ended the creation.
            py::ignoring_errors(creating, [&] { abandon_slot(slot); });
        }
    }
}

void CompHost::require_room(const EntityRow& row, u32 entity_id, u32 system_index) const {
    if (!row.is_active()) {
        py::raise(py::ValueError, "Entity {} is not active", entity_id);
    }
    // Must come before the read of `component`, which needs the column to exist.
    if (!row.has_column(system_index)) {
        py::raise(py::IndexError, "an entity's row has no entry for the system_index {}", system_index);
    }
    if (row.component(system_index) != no_index) {
        py::raise(py::ValueError, "Entity {} has a component of {!r} already", entity_id, attr("system_id"_name));
    }
}

void CompHost::discard_component(u32 component_index) {
    // Not by name: a game's own `remove_component` is written for components that were finished.
    if (is_in_use(component_index)) {
        py::ignoring_errors(creating, [&] { remove_component(component_index); });
    }
    // Still in use if `clear_component` raised, as `remove_component` then stops before it frees
    // anything. This second way runs no such hook.
    if (is_in_use(component_index)) {
        abandon_slot(component_index);
    }
}

void CompHost::take_back(u32 component_index, u32 entity_id) {
    try {
        call_method("remove_component"_name, component_index);
    } catch (...) {
        // The same call follows on both paths. After a complete removal `holds` is false and it
        // does nothing.
        free_leftover(component_index, entity_id);
        throw;
    }
    free_leftover(component_index, entity_id);
}

void CompHost::note_undo(u32 entity_id, Creation::Undo undo) const {
    const auto ledger = arenacore().attr("id_ledger"_name).as<IdLedger>();
    if (ledger->is_active(entity_id)) {
        // The undo is kept with the entity, so an entity that is no longer active gets none.
        ledger->memory_index().view(entity_id).as<Entity>()->creation.note(std::move(undo));
    }
}

void CompHost::free_leftover(u32 component_index, u32 entity_id) {
    if (holds(component_index, entity_id)) {
        abandon_slot(component_index);
    }
}

void CompHost::abandon_slot(u32 component_index) { release_slot(component_index); }

void CompHost::release_slot(u32 component_index) {
    // The row comes first: once freed, the slot may be handed out again, and its entry would then
    // be the new owner's.
    take_out_of_row(component_index);
    free_slot(component_index);
    if (slots_for_creation_) [[unlikely]] {
        // A slot that the hook took and freed itself must not be freed a second time by
        // `free_untold`.
        std::erase(*slots_for_creation_, component_index);
    }
}

void CompHost::note_taken(u32 component_index) {
    if (slots_for_creation_) [[unlikely]] {
        slots_for_creation_->push_back(component_index);
    }
}

u32 CompHost::get_component(const py::Object& /*zone*/) {
    const bool reuses = !free_indices_.empty();
    // The slot that was freed first is reused first. With 3 slots and slot 1 free this gives 1;
    // with none free it gives 3, and both lists grow to 4.
    const u32 index = reuses ? free_indices_.front() : checked_size(in_use_.size());
    if (reuses) {
        free_indices_.pop_front();
        // Marked before `Component` is called, since its constructor may run Python code that
        // takes another slot and must not get this one.
        in_use_[index] = true;
    } else {
        in_use_.push_back(true);
        components_.append(py::none());
    }
    try {
        components_.set_item(index, Component(index));
    } catch (...) {
        // Named with its class to pass by any override: the slot was taken from this store and
        // must return to it. It is not recorded yet, so nothing else frees it.
        CompHost::free_slot(index);
        throw;
    }
    note_taken(index);
    return index;
}

void CompHost::init_component(const py::Object& component_index, const py::Object& entity_id,
                              const py::Object& /*zone*/, const py::Object& args) {
    const py::Object component = components_[component_index];
    component.set_attr("entity_id"_name, entity_id);
    for (const py::Object& name : args) {
        component.set_attr(name, args[name]);
    }
}

void CompHost::remove_component(u32 component_index) {
    require_in_use(component_index);
    // The hook runs while the slot is in use and in the row, so it can still read the record. If
    // it raises, the component stays as it is.
    call_method("clear_component"_name, component_index);
    release_slot(component_index);
}

bool CompHost::is_in_use(u32 component_index) const {
    return component_index < in_use_.size() && in_use_[component_index];
}

void CompHost::require_in_use(u32 component_index) const {
    if (!CompHost::is_in_use(component_index)) {
        // With 3 slots, a freed slot 1 is a ValueError, while slot 5, which never existed, is an
        // IndexError.
        py::raise(component_index < in_use_.size() ? py::ValueError : py::IndexError, "slot {} is not in use",
                  component_index);
    }
}

void CompHost::free_slot(u32 component_index) {
    // A slot freed twice would stand in `free_indices_` twice and be given to two entities.
    CompHost::require_in_use(component_index);
    in_use_[component_index] = false;
    free_indices_.push_back(component_index);
    if (component_index < components_.size()) {
        components_.set_item(component_index, py::none());
    }
}

void CompHost::enter_in_row(IdLedger& ledger, u32 component_index, Entry entry) {
    ledger.set_component(entry.entity_id, component_index, entry.system_index);
    // A subclass with a store of its own gives indices that mean nothing here.
    if (!is_in_use(component_index)) {
        return;
    }
    if (ledger_.get() != &ledger) {
        // The old entries name entities of another ledger, whose ids mean nothing in this one.
        entries_.clear();
        ledger_ = ledger;
    }
    // Grows but never shrinks: slot 4 with 2 entries makes 5, and the gap holds `no_index`. The
    // sum is a `size_t`, so it cannot wrap at the largest `u32`.
    entries_.resize(std::max<std::size_t>(entries_.size(), component_index + std::size_t{1}));
    entries_[component_index] = entry;
}

void CompHost::take_out_of_row(u32 component_index) {
    if (component_index >= entries_.size() || !ledger_) {
        return;
    }
    // Emptied at once, so a second call for the slot finds `no_index` and does nothing.
    const auto [entity_id, system_index] = std::exchange(entries_[component_index], {});
    if (entity_id == no_index) {
        return;
    }
    // The row is cleared only if it still names this slot, for it may have been given another
    // component since.
    if (const EntityRow row = ledger_->row(entity_id); row.component(system_index) == component_index) {
        row.set_component(system_index, no_index);
    }
}

void CompHost::disown_components() {
    for (u32 index = 0; index < entries_.size(); ++index) {
        // Only the links to the entities go; the slots stay in use.
        take_out_of_row(index);
    }
}

void CompHost::add_system_later(const py::Object& world, const py::Object& clock) {
    static const py::Object& add = py::function(
        "plovix_core.systems.comphost.add_system_later",
        [](CompHost& system, u32 times_deleted, const py::Object& its_world, const py::Object&) {
            return system.times_deleted_ == times_deleted ? its_world.call("add_system"_name, system) : py::none();
        },
        {"system", "times_deleted", "world", "dt"});
    // Binds the present count. If it is 0 now and `leave_world` makes it 1 before the clock calls,
    // the callback returns None and adds nothing.
    kivy::schedule_in_turn(clock, py::partial(add, *this, times_deleted_, world));
}

void CompHost::leave_world() {
    ++times_deleted_;
    disown_components();
}

void CompHost::note_camerarig(const py::Object& camera_id) {
    // Setting the property calls `on_camerarig`, which returns at once while this flag is up, so
    // the widget is not moved.
    const ScopedFlag noting(noting_camerarig_);
    set_attr("camerarig"_name, camera_id);
}

void CompHost::on_camerarig(const py::Object& instance, const py::Object& value) {
    if (noting_camerarig_) {
        return;
    }
    // Given as a keyword, the property changes before the initialiser has made the canvas or set the other keywords.
    if (initialising_) {
        placement_postponed_ = true;
        return;
    }
    // Fetched before the widget leaves its parent, so that a world that is not set raises with the
    // widget still in place.
    const py::Object world = arenacore();
    if (const py::Object parent = attr("parent"_name); !parent.is_none()) {
        parent.call("remove_widget"_name, *this);
    }
    if (value.is_none()) {
        world.call("add_widget"_name, *this);
        return;
    }
    const auto registry = world.attr("host_registry"_name).as<HostRegistry>();
    if (const std::optional<u32> camera = registry->find_system_index(value)) {
        registry->system_at(*camera).call("add_widget"_name, *this);
    } else {
        // The camera is not registered yet. Until it is, the system has no parent, and each retry
        // comes back through here.
        retry_placement_later(instance, value);
    }
}

void CompHost::retry_placement_later(const py::Object& instance, const py::Object& camera_id) {
    static const py::Object& retry = py::function(
        "plovix_core.systems.comphost.retry_placement",
        [](CompHost& system, u32 times_deleted, const py::Object& sender, const py::Object& value, const py::Object&) {
            // Also dropped if `camerarig` has changed, since that change made its own call to
            // `on_camerarig` and this value is out of date.
            if (system.times_deleted_ == times_deleted && system.attr("camerarig"_name).equals(value)) {
                system.call_method("on_camerarig"_name, sender, value);
            }
        },
        {"system", "times_deleted", "instance", "value", "dt"});
    kivy::schedule_in_turn(kivy::Clock, py::partial(retry, *this, times_deleted_, instance, camera_id));
}

}  // namespace plovix
