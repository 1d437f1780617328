#pragma once

#include <deque>
#include <span>

#include "entities/id_ledger.hpp"
#include "widgets/panel_node.hpp"

namespace plovix {

/// The base of every system: a light widget that owns one kind of component for many entities. Here components
/// are Python objects in a list. The world, and the system itself, call the hooks by name.
class CompHost : public PanelNode {
public:
    static constexpr const char* python_module = "plovix_core.systems.comphost";

    void init(const py::Kwargs& kwargs);

    /// Runs `update` once for each whole `update_time` in `dt` and in what earlier ticks left over.
    void _update(float dt);

    /// Takes a slot, enters it in the entity's row and has `init_component` fill it. All or nothing. The entity must
    /// exist and have no component here yet: a second one would take the first one's entry, which nothing then frees.
    /// An entity whose removal is running is refused too.
    py::Object create_component(u32 entity_id, const py::Name& zone, const py::Object& args);
    virtual u32 get_component(const py::Object& zone);
    void init_component(const py::Object& component_index, const py::Object& entity_id, const py::Object& zone,
                        const py::Object& args);
    /// Refuses a slot that is not in use. Otherwise runs `clear_component`, frees the slot and takes it out of its
    /// entity's row. It also undoes a failed `init_component`, so an override must cope with a half-filled record.
    virtual void remove_component(u32 component_index);
    /// For an undo that a raising hook cut short: frees what is left of the component, through `free_slot`, unless
    /// its slot is free already or has gone to another entity meanwhile.
    void free_leftover(u32 component_index, u32 entity_id);
    /// For a creation that failed after this system finished a component for it: removes the component, by name, and
    /// frees what a raising hook leaves of it.
    void take_back(u32 component_index, u32 entity_id);
    /// Whether the slot is in use and entered in that entity's row.
    bool holds(u32 component_index, u32 entity_id) const {
        return is_in_use(component_index) && entity_of(component_index) == entity_id;
    }

    void on_camerarig(const py::Object& instance, const py::Object& value);
    /// Sets `camerarig` to the id of the camera under which the system already is, without moving it.
    void note_camerarig(const py::Object& camera_id);

    /// Has `clock` give the system to the world's `add_system` on the next frame.
    void add_system_later(const py::Object& world, const py::Object& clock);
    /// For a system that is deleted: its components leave their entities, and a registration or a move to a camera
    /// that is still to come is called off.
    void leave_world();

    /// The world; an AttributeError while the game has not set it.
    py::Object arenacore() const;
    const py::List& components() const { return components_; }

    void references(py::Visitor& visit) override {
        PanelNode::references(visit);
        visit(components_, ledger_);
    }

    float frame_time = 0;

protected:
    /// Takes every component out of its entity's row.
    void disown_components();

    // The store of components, which `PooledCompHost` replaces.
    virtual bool is_in_use(u32 component_index) const;
    virtual void require_in_use(u32 component_index) const;
    virtual void free_slot(u32 component_index);
    /// Takes a slot out of its entity's row and frees it, for a component whose hooks may not all have run.
    virtual void abandon_slot(u32 component_index);
    /// For `init_component`: how to take back what it made for the entity beyond its component, should the call that
    /// creates the component, or one around it, fail.
    void note_undo(u32 entity_id, Creation::Undo undo) const;
    /// For the system's own `get_component`, once it has the slot to give: a creation that fails before it learns
    /// the index frees the slot.
    void note_taken(u32 component_index);
    /// The entity in whose row the slot is entered, or `no_index`.
    u32 entity_of(u32 component_index) const {
        return component_index < entries_.size() ? entries_[component_index].entity_id : no_index;
    }

private:
    /// Where an entity's row holds a component.
    struct Entry {
        u32 entity_id = no_index;
        u32 system_index = no_index;
    };

    /// Refuses what `create_component` cannot give a component to.
    void require_room(const EntityRow& row, u32 entity_id, u32 system_index) const;
    void enter_in_row(IdLedger& ledger, u32 component_index, Entry entry);
    void take_out_of_row(u32 component_index);
    /// Takes the slot out of its entity's row and frees it, without a hook.
    void release_slot(u32 component_index);
    /// For a creation that failed before it learnt its index: frees the slots that the system's own `get_component`
    /// took for it, as a game's `get_component` that raised after calling it left them.
    void free_untold(std::span<const u32> slots);
    void discard_component(u32 component_index);
    void retry_placement_later(const py::Object& instance, const py::Object& camera_id);
    void trace_update(const char* stage) const;

    py::List components_;
    std::vector<bool> in_use_;
    std::deque<u32> free_indices_;
    // By component index. Without these, a component that a game removes by hand would stay in its entity's row,
    // and removing that entity would free the slot again, under whoever has it by then.
    std::vector<Entry> entries_;
    py::Ref<IdLedger> ledger_;
    // While `create_component` waits for `get_component`: the slots that the system's own has taken for it since,
    // and that are in use still.
    std::vector<u32>* slots_for_creation_ = nullptr;
    u32 times_deleted_ = 0;  // a callback that was scheduled under an earlier count does nothing
    bool initialising_ = false;
    bool placement_postponed_ = false;
    bool noting_camerarig_ = false;
};

}  // namespace plovix
