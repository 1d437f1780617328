/*
 * Fills and empties a table of record addresses in memory taken from a master buffer, with one row
 * of `count_` pointers per entity. An add first runs `gather`, which looks up and checks every
 * address, then reserves a row in the derived class's store and ends in `store`. The derived
 * constructors finish with `adopt_rows`, since `gather` refuses entities while `rows_` is null.
 * `entity_block_index_` and the pointers must change together, because a walk knows a free row by
 * its null first pointer.
 */
#include "entities/aggregator.hpp"

#include <cassert>

#include "entities/pooled_comp_host.hpp"

namespace plovix {
namespace {

py::Object or_none(const std::optional<py::List>& list) { return list ? py::Object(*list) : py::none(); }

[[noreturn]] void raise_wrong_names(const std::vector<RecordKind>& kinds, const py::Object& system_names) {
    const py::List names;
    for (const RecordKind& kind : kinds) {
        names.append(kind.name());
    }
    py::raise(py::ValueError, "system_names is {!r}, but must name one system for each of {}", system_names,
              py::Str(", ").call("join"_name, names));
}

}  // namespace

Aggregator::Aggregator(const py::Object& system_names, py::Object arenacore)
    : arenacore_(std::move(arenacore)), system_names_(system_names), count_(checked_size(system_names.size())) {
    // A row of no pointers would have no first address, by which `process_row` tells a taken row
    // from a free one.
    if (count_ == 0) {
        py::raise(py::ValueError, "system_names is empty");
    }
}

void Aggregator::require_names_for(const std::vector<RecordKind>& kinds, const py::Object& system_names) {
    if (system_names.size() < kinds.size()) {
        raise_wrong_names(kinds, system_names);
    }
}

void Aggregator::expect_records(std::vector<RecordKind> kinds) {
    // Too few kinds fail here and too many in `expect_leading_records`, so the numbers must be
    // equal: with 3 names, 2 kinds raise here and 4 raise there.
    if (kinds.size() < count_) {
        raise_wrong_names(kinds, system_names_);
    }
    expect_leading_records(std::move(kinds));
}

void Aggregator::expect_leading_records(std::vector<RecordKind> kinds) {
    if (kinds.size() > count_) {
        raise_wrong_names(kinds, system_names_);
    }
    // Rows already in were checked against the old kinds, so the kinds may change only while there
    // are none.
    assert(check_empty() || kinds == kinds_);
    kinds_ = std::move(kinds);
}

void Aggregator::assert_expected([[maybe_unused]] std::size_t kind_count) const { assert(kinds_.size() == kind_count); }

void Aggregator::adopt_rows(std::byte* start, u32 capacity) {
    if (reinterpret_cast<std::uintptr_t>(start) % alignof(void*) != 0) {
        py::raise(py::ValueError, "the master buffer's free space is not aligned for addresses");
    }
    // Both fields are set before `clear`, which writes nulls through them. With null and 0 it
    // writes nothing, but still empties the index and the store.
    rows_ = reinterpret_cast<void**>(start);
    capacity_ = capacity;
    clear();
}

void Aggregator::clear() {
    release_all_rows();
    std::fill_n(rows_, std::size_t{capacity_} * count_, nullptr);
    entity_block_index_.clear();
}

std::vector<void*> Aggregator::gather(u32 entity_id) {
    const auto entities = arenacore_.attr("entities"_name).as<IndexedMemoryZone>();
    const auto registry = arenacore_.attr("host_registry"_name).as<HostRegistry>();
    const auto entity = entities->view(entity_id).as<Entity>();

    std::vector<void*> addresses(count_);
    for (u32 i = 0; i < count_; ++i) {
        const auto name = system_names_.item(i).as<py::Name>();
        const u32 system_index = registry->get_system_index(name);
        const auto system = registry->system_at(system_index).as<PooledCompHost>();
        const MemoryZone& zone = system->allocated_zone();
        const u32 component_index = entity->row().component(system_index);
        if (!zone.is_in_use(component_index)) {
            py::raise(NoComponentActiveError, "Entity {} have no componentactive for {}", entity_id, name);
        }
        MemoryBlock& block = zone.get_memory_block_from_index(component_index);
        // After `expect_leading_records` there may be fewer kinds than systems, and the later
        // systems go unchecked. For the others this check is what makes the cast in `process_row`
        // valid.
        if (i < kinds_.size() && block.record_kind() != kinds_[i]) {
            py::raise(py::TypeError, "item {} of system_names must be a system of {}, which {!r} is not", i,
                      kinds_[i].name(), name);
        }
        if (const py::Ref<Buffer> source = block.root(); std::ranges::find(sources_, source) == sources_.end()) {
            sources_.push_back(source);
        }
        addresses[i] = zone.get_pointer(component_index);
    }
    // Asked after the look-ups, whose attribute reads can run Python code, so that the answers are
    // fresh when the row is reserved.
    if (contains(entity_id)) {
        py::raise(py::ValueError, "Entity {} is in the aggregator already", entity_id);
    }
    if (!rows_) {
        py::raise(py::ValueError, "the aggregator has given its memory back");
    }
    return addresses;
}

u32 Aggregator::store(u32 entity_id, const std::vector<void*>& addresses, u32 row_index) {
    entity_block_index_.insert(entity_id, row_index);
    std::ranges::copy(addresses, rows_ + std::size_t{row_index} * count_);
    return row_index;
}

void Aggregator::remove(u32 entity_id) {
    const u32 row_index = entity_block_index_.take(entity_id);
    if (row_index == no_index) {
        py::raise_key_error(entity_id);
    }
    // Nulled before the release, so that a walk in progress skips the row if it still reaches it.
    std::fill_n(rows_ + std::size_t{row_index} * count_, count_, nullptr);
    release_row(row_index);
}

ZonedAggregator::ZonedAggregator(const std::optional<py::List>& system_names, const ReserveSpec& zone_counts,
                                 py::Object arenacore, Buffer& master_buffer)
    : AggregatorIn(or_none(system_names), std::move(arenacore),
                   [&](u32 row_size) { return py::make<RegionSlab>(row_size, zone_counts); }) {
    total_ = memory_block_->count();
    adopt_rows(memory_block_->allocate_memory_with_buffer(master_buffer), total_);
}

ComponentPointerAggregator::ComponentPointerAggregator(const std::optional<py::List>& system_names, u32 total,
                                                       py::Object arenacore, Buffer& master_buffer)
    : AggregatorIn(or_none(system_names), std::move(arenacore), [&](u32 row_size) {
          return py::make<MemoryBlock>(size_for(row_size / sizeof(void*), total), row_size, 1u);
      }) {
    total_ = total;
    // The capacity is what the block really holds, which can exceed the `total` asked for, so that
    // `clear` nulls the spare rows too.
    adopt_rows(memory_block_->allocate_memory_with_buffer(master_buffer), memory_block_->size());
}

u32 ComponentPointerAggregator::size_for(u32 system_count, u32 total) {
    // With 8-byte pointers, 3 systems and 100 entities fill 2400 bytes, which gives 2 + 1 KiB, or
    // 3072 bytes. An exact 2048 bytes also gives 3072, and a `total` of 0 gives 1024.
    const u32 filled = checked_product(checked_product(system_count, sizeof(void*)), total);
    return checked_product(filled / kib + 1, kib);
}

}  // namespace plovix
