#pragma once

#include "entities/aggregator.hpp"
#include "entities/comp_host.hpp"

namespace plovix {

inline constinit const py::Global NotAllocatedError{Aggregator::python_module, "NotAllocatedError"};

/// A system whose components are fixed-size records in the world's master buffer, by zone.
/// Whatever needs the store raises `NotAllocatedError` before `allocate`.
class PooledCompHost : public CompHost {
public:
    static constexpr const char* python_module = Aggregator::python_module;

    u32 get_component(const py::Object& zone) override;
    /// Builds the store and, for a `processor`, the aggregator. If it throws, the system is as it was.
    virtual void allocate(Buffer& master_buffer, const ReserveSpec& reserve_spec);
    /// In bytes.
    u32 get_system_size() const;
    /// In KiB: what `allocate` would take.
    u32 get_size_estimate(const ReserveSpec& reserve_spec) const;

    /// Both can be replaced by a second `allocate`: hold a `Ref` across any call into Python.
    IndexedMemoryZone& imz_components() const;
    ZonedAggregator& aggregator() const;

    bool is_allocated() const { return static_cast<bool>(imz_components_); }
    MemoryZone& allocated_zone() const { return imz_components().memory_zone(); }

    void references(py::Visitor& visit) override {
        CompHost::references(visit);
        visit(imz_components_, aggregator_);
    }

protected:
    /// What the system itself writes into its slots, if it is native.
    virtual std::optional<RecordKind> record_kind() const { return std::nullopt; }
    /// For a native processor: its chance to call `expect_records` on a new aggregator.
    virtual void prepare_aggregator(ZonedAggregator&) const {}

    bool is_in_use(u32 component_index) const override;
    void require_in_use(u32 component_index) const override { allocated_zone().require_in_use(component_index); }
    void free_slot(u32 component_index) override { allocated_zone().free_slot(component_index); }
    /// Marks the record free as well, which its own `clear_component` would have done: `memrange` takes a record
    /// that still names its entity for a live one. The entity's row in the aggregator goes too, if it points to this
    /// record, as a processor's own `remove_component` would have taken it out.
    void abandon_slot(u32 component_index) override;

    [[noreturn]] void raise_not_allocated() const;

private:
    void drop_row_of(u32 entity_id, const std::byte* record) const;

    py::Ref<IndexedMemoryZone> imz_components_;
    py::Ref<ZonedAggregator> aggregator_;
};

/// The base of a native system whose records are `Record`s, which begin with the owning entity's id.
/// Its `allocate` refuses a `type_size` or a `component_type` that does not go with them.
template <class Record>
class RecordHost : public PooledCompHost {
public:
    /// Of any slot, used or not.
    Record& record(u32 component_index) const {
        return *reinterpret_cast<Record*>(allocated_zone().get_pointer(component_index));
    }

protected:
    std::optional<RecordKind> record_kind() const override { return RecordKind::of<Record>(); }
};

}  // namespace plovix
