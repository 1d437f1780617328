#pragma once

#include <deque>
#include <map>

#include "batching/indexed_batch.hpp"

namespace plovix {

/// A renderer's batches, by texture group. It reserves the memory of all their frames at once, builds a batch when a
/// group needs one, and parks one that empties for the next group that does.
/// It calls into Python as it works, and its owner must keep that from changing the batches meanwhile.
class BatchManager : public py::Native {
public:
    static constexpr const char* python_module = IndexedBatch::python_module;
    static constinit inline const py::Global MaxBatchException{python_module, "MaxBatchException"};

    /// A group's batches in the order in which they joined it.
    using Group = std::vector<py::Ref<IndexedBatch>>;

    BatchManager(u32 vbo_size_in_kb, u32 batch_count, u32 frame_count, PXAttribLayout& attrib_layout,
                 Buffer& master_buffer, const std::optional<py::Str>& mode_str, py::Object canvas,
                 py::List system_names, u32 smallest_vertex_count, py::Object arenacore);

    /// For batches that are built from now on. An unknown name means "triangles".
    void set_mode(const std::optional<py::Str>& mode_str);
    const std::optional<py::Str>& get_mode() const { return mode_str_; }
    /// The bytes of the master buffer that it takes once every batch is built.
    u32 get_size() const;
    u32 get_size_of_component_pointers() const;
    /// Puts a batch to use for a group, at the end of the canvas: the one parked longest, or else a new one.
    u32 create_batch(u32 tex_key);
    /// Parks a batch that is in use. A group that it leaves empty is dropped.
    void remove_batch(u32 batch_id);
    /// The first of the group's batches with room, or else one more.
    IndexedBatch& get_batch_with_space(u32 tex_key, MeshSize size);
    /// All or nothing.
    BatchPlace batch_entity(u32 entity_id, u32 tex_key, MeshSize size);
    /// Takes the size that `batch_entity` was given, and the place that it gave.
    void unbatch_entity(u32 entity_id, MeshSize size, BatchPlace place);
    /// Cuts the frames of one batch from the stores.
    py::List get_vbos();

    /// Declares what the first of `system_names` must hold, before any batch is built. The rest may hold anything.
    void expect_records(std::vector<RecordKind> kinds) { record_kinds_ = std::move(kinds); }
    bool fits_an_empty_batch(MeshSize size) const;

    /// An id that names no batch is an IndexError.
    IndexedBatch& batch(u32 batch_id) const;
    const std::map<u32, Group>& batch_groups() const { return batch_groups_; }
    u32 batch_count() const { return static_cast<u32>(batches_.size()); }

    void references(py::Visitor& visit) override {
        visit(batch_block_, indices_block_, batches_, batch_groups_, arenacore_, attrib_layout_, canvas_, system_names_,
              master_buffer_);
    }

private:
    void build_batch();
    u32 frame_bytes() const { return vbo_size_in_kb_ * kib; }

    py::Ref<MemoryBlock> batch_block_;
    py::Ref<MemoryBlock> indices_block_;
    std::vector<py::Ref<IndexedBatch>> batches_;
    std::deque<u32> free_batches_;
    std::map<u32, Group> batch_groups_;
    py::Object arenacore_;
    u32 max_batches_;
    u32 frame_count_;
    u32 slots_per_block_;
    u32 index_slots_per_block_;
    u32 vbo_size_in_kb_;
    std::optional<py::Str> mode_str_;
    u32 mode_ = 0;
    py::Ref<PXAttribLayout> attrib_layout_;
    py::Object canvas_;
    py::List system_names_;
    py::Ref<Buffer> master_buffer_;
    u32 ent_per_batch_;
    std::vector<RecordKind> record_kinds_;
};

}  // namespace plovix
