#pragma once

#include <tuple>

#include "entities/pooled_comp_host.hpp"
#include "particles/emitter_holds.hpp"

namespace plovix {

/// What the particle system and the emitter system share: each `Record` may point to emitters, and has a row in the
/// aggregator with its entity's `Others`. Both go with the slot, whatever a game's own hooks have left undone.
template <class Record, class... Others>
class EffectHost : public RecordHost<Record> {
public:
    /// The records of an earlier store lose their emitters.
    void allocate(Buffer& master_buffer, const ReserveSpec& reserve_spec) override {
        PooledCompHost::allocate(master_buffer, reserve_spec);
        row_owners_.clear();
        holds_.release_all();
    }

    virtual void clear_component(u32 component_index) = 0;

    /// `remove_component` as a game calls it: a KeyError, with nothing changed, for a slot that has no row.
    void remove_initialised_component(u32 component_index) {
        this->aggregator();  // raises if there is none
        if (const Record& removed = this->record(component_index); !entry_at(row_owners_, component_index)) {
            py::raise_key_error(removed.entity_id);
        }
        this->remove_component(component_index);
    }

    void references(py::Visitor& visit) override {
        PooledCompHost::references(visit);
        holds_.references(visit);
    }

protected:
    /// Gives a slot its entity and its row, and gives the records of that row. All or nothing.
    std::tuple<Record&, Others&...> add_row(u32 component_index, u32 entity_id, const py::Name& zone) {
        const py::Ref<ZonedAggregator> rows = this->aggregator();
        this->allocated_zone().get_pointer(component_index);  // an IndexError, while nothing has changed
        void* const* const row = rows->row(rows->add_entity(entity_id, zone));
        if (rows.get() != &this->aggregator() || row[0] != &this->record(component_index)) {
            rows->remove_entity(entity_id);
            py::raise(py::ValueError, "slot {} of {!r} is not Entity {}'s component in the first of system_names",
                      component_index, this->attr("system_id"_name), entity_id);
        }
        entry_at(row_owners_, component_index) = static_cast<Record*>(row[0])->entity_id = entity_id;
        return records_in(row, std::index_sequence_for<Others...>());
    }

    /// Calls `process(Record&, Others&...)` for each row. It may call into Python; the records stay in memory.
    template <class Process>
    void for_each_row(Process process) const {
        const py::Ref<ZonedAggregator> rows = this->aggregator();
        rows->for_each<Record, Others...>(process);
    }

    void prepare_aggregator(ZonedAggregator& rows) const override { rows.expect_records<Record, Others...>(); }

    void free_slot(u32 component_index) override {
        const std::optional<u32> owner = std::exchange(entry_at(row_owners_, component_index), std::nullopt);
        if (owner && this->aggregator().contains(*owner)) {
            this->aggregator().remove_entity(*owner);
        }
        clear_component(component_index);
        PooledCompHost::free_slot(component_index);
    }

    EmitterHolds holds_;

private:
    template <std::size_t... i>
    static std::tuple<Record&, Others&...> records_in(void* const* row, std::index_sequence<i...>) {
        return {*static_cast<Record*>(row[0]), *static_cast<Others*>(row[i + 1])...};
    }

    // By slot, the entity under which its row was added. The record's own `entity_id` is gone once it is cleared.
    std::vector<std::optional<u32>> row_owners_;
};

}  // namespace plovix
