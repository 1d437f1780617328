#pragma once

#include "memory/index_map.hpp"
#include "memory/region_slab.hpp"
#include "python/python.hpp"

namespace plovix {

/// For each of its entities, one row with the address of the entity's record in each system of `system_names`.
/// The look-ups happen once, when an entity is added, so that a frame's work is a walk over one array.
/// A row without an entity is all null.
class Aggregator : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.systems.pooledcomphost";

    /// Declares what the named systems must hold, before any entity is added. Raises now if their number differs;
    /// `add_entity` raises if a kind does. Only then may rows be read as these records.
    template <class... Records>
    void expect_records() {
        expect_records({RecordKind::of<Records>()...});
    }
    void expect_records(std::vector<RecordKind> kinds);
    /// The same for the first systems only. Such rows are read with `row`, and not with `for_each`.
    void expect_leading_records(std::vector<RecordKind> kinds);
    /// Raises if there are fewer names than kinds.
    static void require_names_for(const std::vector<RecordKind>& kinds, const py::Object& system_names);

    bool contains(u32 entity_id) const { return entity_block_index_.find(entity_id) != no_index; }
    bool check_empty() const { return entity_block_index_.empty(); }
    /// Takes all entities out.
    void clear();

    /// The `count` addresses of a row.
    void* const* row(u32 index) const { return rows_ + std::size_t{index} * count_; }
    /// Of an entity that is in.
    void* const* row_of(u32 entity_id) const { return row(entity_block_index_.find(entity_id)); }
    u32 count() const { return count_; }
    u32 total() const { return total_; }

    void references(py::Visitor& visit) override { visit(arenacore_, system_names_, std::as_const(sources_)); }

protected:
    Aggregator(const py::Object& system_names, py::Object arenacore);

    u32 row_size() const { return checked_product(count_, sizeof(void*)); }
    /// Gives the aggregator the memory for its rows, or with null takes it away.
    void adopt_rows(std::byte* start, u32 capacity);

    /// An entity that is not in is a KeyError.
    void remove(u32 entity_id);
    /// All or nothing. `take_row` reserves a row in the store and gives its index.
    template <class TakeRow>
    u32 add(u32 entity_id, TakeRow take_row) {
        const std::vector<void*> addresses = gather(entity_id);
        return store(entity_id, addresses, take_row());
    }

    /// Calls `process(Records&...)` if the row holds an entity.
    template <class... Records, class Process>
    void process_row(u32 index, Process& process) const {
        void* const* addresses = rows_ + std::size_t{index} * sizeof...(Records);
        if (addresses[0]) {
            [&]<std::size_t... i>(std::index_sequence<i...>) { process(*static_cast<Records*>(addresses[i])...); }
            (std::index_sequence_for<Records...>());
        }
    }
    /// Asserts that `expect_records` has declared this many kinds.
    void assert_expected(std::size_t kind_count) const;

    u32 total_ = 0;

private:
    virtual void release_row(u32 index) = 0;
    virtual void release_all_rows() = 0;

    std::vector<void*> gather(u32 entity_id);
    u32 store(u32 entity_id, const std::vector<void*>& addresses, u32 row_index);

    py::Object arenacore_;
    py::Object system_names_;
    u32 count_;
    void** rows_ = nullptr;
    u32 capacity_ = 0;
    IndexMap entity_block_index_;
    std::vector<RecordKind> kinds_;
    // The buffers that rows point into. A system may be deleted, or allocated anew, while its records are in here.
    std::vector<py::Ref<Buffer>> sources_;
};

/// An aggregator whose rows live in a store of its own: a `RegionSlab` or a `MemoryBlock`.
template <class Store>
class AggregatorIn : public Aggregator {
public:
    Store& memory_block() const { return *memory_block_; }
    void remove_from_buffer() {
        adopt_rows(nullptr, 0);
        memory_block_->remove_from_buffer();
    }

    void references(py::Visitor& visit) override {
        Aggregator::references(visit);
        visit(memory_block_);
    }

protected:
    /// `make_store(row_size)` makes the store, once the size of a row is known.
    template <class MakeStore>
    AggregatorIn(const py::Object& system_names, py::Object arenacore, MakeStore make_store)
        : Aggregator(system_names, std::move(arenacore)), memory_block_(make_store(row_size())) {}

    const py::Ref<Store> memory_block_;

private:
    void release_row(u32 index) override { memory_block_->remove_data(index, 1); }
    void release_all_rows() override { memory_block_->clear(); }
};

/// Rows by zone, exactly as many as each zone has entities.
class ZonedAggregator : public AggregatorIn<RegionSlab> {
public:
    ZonedAggregator(const std::optional<py::List>& system_names, const ReserveSpec& zone_counts, py::Object arenacore,
                    Buffer& master_buffer);

    /// In bytes.
    u32 get_size() const { return memory_block_->size(); }
    /// Gives the row. The entity must have a component in each named system, and must not be in yet.
    u32 add_entity(u32 entity_id, const py::Name& zone) {
        return py::traced("plovix_core.systems.pooledcomphost.ZonedAggregator.add_entity",
                          [&] { return add(entity_id, [&] { return memory_block_->add_data(1, zone); }); });
    }
    void remove_entity(u32 entity_id) {
        py::traced("plovix_core.systems.pooledcomphost.ZonedAggregator.remove_entity", [&] { remove(entity_id); });
    }

    /// Calls `process(Records&...)` for each entity in row order. Entities may be added and removed meanwhile.
    template <class... Records, class Process>
    void for_each(Process process) const {
        assert_expected(sizeof...(Records));
        for (const auto& zone : memory_block_->zones()) {
            const BlockZone& region = *zone;
            for (u32 i = 0; i < region.used_count(); ++i) {
                process_row<Records...>(region.start() + i, process);
            }
        }
    }
};

/// Rows without zones, for at least `total` entities.
class ComponentPointerAggregator : public AggregatorIn<MemoryBlock> {
public:
    ComponentPointerAggregator(const std::optional<py::List>& system_names, u32 total, py::Object arenacore,
                               Buffer& master_buffer);

    /// The bytes that one takes from its master: a KiB more than the whole KiB that `total` rows fill.
    static u32 size_for(u32 system_count, u32 total);

    /// In bytes.
    u32 get_size() const { return memory_block_->real_size(); }
    /// Gives the row. The entity must have a component in each named system, and must not be in yet.
    u32 add_entity(u32 entity_id) {
        return py::traced("plovix_core.systems.pooledcomphost.ComponentPointerAggregator.add_entity",
                          [&] { return add(entity_id, [&] { return memory_block_->add_data(1); }); });
    }
    void remove_entity(u32 entity_id) {
        py::traced("plovix_core.systems.pooledcomphost.ComponentPointerAggregator.remove_entity",
                   [&] { remove(entity_id); });
    }

    /// Calls `process(Records&...)` for each entity in row order. Entities may be added and removed meanwhile.
    template <class... Records, class Process>
    void for_each(Process process) const {
        assert_expected(sizeof...(Records));
        const MemoryBlock& block = *memory_block_;
        for (u32 i = 0; i < block.used_count(); ++i) {
            process_row<Records...>(i, process);
        }
    }
};

}  // namespace plovix
