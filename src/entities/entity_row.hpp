#pragma once

#include <algorithm>
#include <span>

#include "python/integers.hpp"

namespace plovix {

/// An entity: its own id, or `no_index` while the row is not in use, and then the index of its component in each
/// system with components, by system index. This refers to the entries and does not own them.
class EntityRow {
public:
    /// The record kind of the entity table, whose rows are as long as its `type_size` says.
    struct Head {
        u32 entity_id;
    };

    EntityRow(std::byte* start, u32 length) : entries_(reinterpret_cast<u32*>(start), length) {}

    bool is_active() const { return entries_[0] != no_index; }
    void activate(u32 entity_id) const { entries_[0] = entity_id; }
    void clear() const { std::ranges::fill(entries_, no_index); }

    bool has_column(u32 system_index) const { return system_index + std::size_t{1} < entries_.size(); }
    /// `no_index` for a system without a column, too.
    u32 component(u32 system_index) const { return has_column(system_index) ? entries_[system_index + 1] : no_index; }
    void set_component(u32 system_index, u32 component_id) const {
        if (!has_column(system_index)) {
            throw std::out_of_range("an entity's row has no entry for this system_index");
        }
        entries_[system_index + 1] = component_id;
    }

    std::span<const u32> entries() const { return entries_; }

private:
    std::span<u32> entries_;
};

}  // namespace plovix
