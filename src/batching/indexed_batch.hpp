#pragma once

#include "batching/frame_data.hpp"
#include "entities/aggregator.hpp"

namespace plovix {

/// How many vertices and indices an entity has room for.
struct MeshSize {
    u32 vertex_count;
    u32 index_count;
    bool operator==(const MeshSize&) const = default;
};

/// Where a batch keeps an entity. The slots are the same in every frame.
struct BatchPlace {
    u32 batch_id;
    u32 vert_index;
    u32 ind_index;
};

/// Entities that share a texture and are drawn by one GL call. Their vertices and indices are in a ring of frames:
/// a renderer fills the next while the current one is drawn. The first frame's blocks keep the books for all.
class IndexedBatch : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.rendering.batching";
    /// As many as 16-bit indices can name.
    static constexpr u32 max_vertices = 65536;

    /// The two counts are not kept: the frames' blocks tell how much fits.
    IndexedBatch(u32 tex_key, u32 index_count, u32 vertex_count, u32 frame_count, const std::optional<py::List>& vbos,
                 const py::Object& mode, py::Ref<ComponentPointerAggregator> aggregator);

    /// All or nothing. Throws `std::bad_alloc` when there is no room, or no row.
    BatchPlace add_entity(u32 entity_id, MeshSize size);
    /// Takes the size that `add_entity` was given, and the place that it gave.
    void remove_entity(u32 entity_id, MeshSize size, BatchPlace place) noexcept;
    bool check_empty() const {
        return py::traced("plovix_core.rendering.batching.IndexedBatch.check_empty",
                          [this] { return entity_components_->check_empty(); });
    }
    /// Whether there is room for the vertices and indices. The rows are not asked.
    bool can_fit_data(MeshSize size) const {
        return py::traced("plovix_core.rendering.batching.IndexedBatch.can_fit_data", [&] {
            return vertex_room().can_fit_data(size.vertex_count) && index_room().can_fit_data(size.index_count);
        });
    }
    std::byte* get_vbo_frame_to_draw() const { return get_next_vbo().vertex_vbo().memory_block().get_pointer(0); }
    FixedFrameData& get_current_vbo() const {
        return py::traced(
            "plovix_core.rendering.batching.IndexedBatch.get_current_vbo", [this]() -> auto& {
                return frame(current_frame_);
            });
    }
    FixedFrameData& get_next_vbo() const {
        return py::traced(
            "plovix_core.rendering.batching.IndexedBatch.get_next_vbo", [this]() -> auto& {
                return frame(current_frame_ + 1);
            });
    }
    std::byte* get_indices_frame_to_draw() const { return get_next_vbo().index_vbo().memory_block().get_pointer(0); }
    /// Ends the filling of the next frame.
    void set_index_count_for_frame(u32 index_count);
    void draw_frame() noexcept;
    /// Leaves the batch as it was built: no entities, and no frame with anything to draw.
    void clear_frames();

    /// Makes the next frame the current one, if it was filled since this last did.
    void advance();

    u32 current_frame() const { return current_frame_; }
    ComponentPointerAggregator& entity_components() const { return *entity_components_; }

    void references(py::Visitor& visit) override {
        visit(std::as_const(frame_data_), mesh_instruction, entity_components_);
    }

    // The manager sets these.
    u32 tex_key;
    u32 batch_id = no_index;
    py::Object mesh_instruction;

private:
    FixedFrameData& slot(u32 index) const;
    FixedFrameData& frame(u32 counter) const;
    FreeList& vertex_room() const { return slot(0).vertex_vbo().memory_block(); }
    FreeList& index_room() const { return slot(0).index_vbo().memory_block(); }

    std::vector<py::Ref<FixedFrameData>> frame_data_;
    u32 current_frame_ = 0;
    u32 frame_count_;
    u32 mode_;
    bool next_frame_is_filled_ = false;
    py::Ref<ComponentPointerAggregator> entity_components_;
};

}  // namespace plovix
