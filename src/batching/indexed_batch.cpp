/*
 * Reserves room for entities in a batch and draws the batch with one indexed GL call. Ranges are
 * booked in the first frame's blocks alone, and the same places hold in every frame of the ring. A
 * renderer writes through the pointers of the next frame and ends with
 * `set_index_count_for_frame`; `advance` then makes that frame current, and `draw_frame` uploads
 * and draws it. `current_frame_` is a running counter that `frame` turns into a slot.
 */
#include "batching/indexed_batch.hpp"

#include <algorithm>

#include "batching/gl.hpp"

namespace plovix {
namespace {

constinit const py::Global debug{IndexedBatch::python_module, "debug"};
constinit const py::Global Logger{IndexedBatch::python_module, "Logger"};

void trace(u32 entity_id, const char* what, BatchPlace place) {
    if (debug.get().truthy()) {
        Logger.call("debug"_name, py::format("Plovix: Entity: {} {} at vertex#: {} indices#: {}", entity_id, what,
                                             place.vert_index, place.ind_index));
    }
}

}  // namespace

IndexedBatch::IndexedBatch(u32 tex_key, u32 /*index_count*/, u32 /*vertex_count*/, u32 frame_count,
                           const std::optional<py::List>& vbos, const py::Object& mode,
                           py::Ref<ComponentPointerAggregator> aggregator)
    : tex_key(tex_key),
      frame_count_(frame_count),
      mode_(py::to_integer<u32>(mode, "GLuint")),
      entity_components_(std::move(aggregator)) {
    for (const py::Object& vbo : vbos.value_or(py::List())) {
        frame_data_.push_back(vbo.as<FixedFrameData>());
    }
    // All frames are checked before the first one joins, so a refused list leaves none of them
    // claimed.
    if (std::ranges::any_of(frame_data_, [](const auto& each) { return each->in_a_batch(); })) {
        py::raise(py::ValueError, "a frame of vbos is another batch's");
    }
    for (const auto& each : frame_data_) {
        each->join_batch();
    }
}

FixedFrameData& IndexedBatch::slot(u32 index) const {
    if (index >= frame_data_.size()) {
        py::raise(py::IndexError, "the batch has no frame {}: its frame_count is {}", index, frame_count_);
    }
    return *frame_data_[index];
}

FixedFrameData& IndexedBatch::frame(u32 counter) const {
    // The remainder of the division: with 3 frames, counter 7 gives 7 - 2 * 3 = slot 1.
    return slot(counter - checked_quotient(counter, frame_count_) * frame_count_);
}

BatchPlace IndexedBatch::add_entity(u32 entity_id, MeshSize size) {
    constexpr const char* operation = "plovix_core.rendering.batching.IndexedBatch.add_entity";
    const BatchPlace place = py::traced(operation, [&] {
        if (!can_fit_data(size)) {
            throw std::bad_alloc();
        }
        // The row comes before the room: if this throws, no vertices or indices have been reserved
        // that would need giving back.
        entity_components_->add_entity(entity_id);
        return BatchPlace{batch_id, vertex_room().add_data(size.vertex_count), index_room().add_data(size.index_count)};
    });
    // Kept apart from the work above, so that a failing logger cannot make a completed placement
    // look like a failed one.
    py::ignoring_errors(operation, [&] { trace(entity_id, "batched", place); });
    return place;
}

void IndexedBatch::remove_entity(u32 entity_id, MeshSize size, BatchPlace place) noexcept {
    py::ignoring_errors("plovix_core.rendering.batching.IndexedBatch.remove_entity", [&] {
        // First, so that an entity which is not here gives back no room.
        entity_components_->remove_entity(entity_id);
        index_room().remove_data(place.ind_index, size.index_count);
        vertex_room().remove_data(place.vert_index, size.vertex_count);
        trace(entity_id, "removed from batch", place);
    });
}

void IndexedBatch::set_index_count_for_frame(u32 index_count) {
    // The bank counts bytes: 6 indices of 2 bytes make 12. Widening to `u64` first keeps a large
    // count from wrapping before `set_data_size` sees it.
    get_next_vbo().index_vbo().set_data_size(u64{index_count} * sizeof(u16));
    next_frame_is_filled_ = true;
}

void IndexedBatch::advance() {
    // Reading the flag also resets it, so a second call without a new fill stays on the same
    // frame.
    if (std::exchange(next_frame_is_filled_, false)) {
        ++current_frame_;
    }
}

void IndexedBatch::draw_frame() noexcept {
    py::ignoring_errors("plovix_core.rendering.batching.IndexedBatch.draw_frame", [this] {
        GpuBank& vertices = get_current_vbo().vertex_vbo();
        GpuBank& indices = get_current_vbo().index_vbo();
        if (indices.data_size() == 0) {
            return;
        }
        gl_log_debug_message("IndexedBatch.draw_frame-vertices bind");
        vertices.bind();
        gl_log_debug_message("IndexedBatch.draw_frame-indices bind");
        indices.bind();
        // Turns the bytes back into a count, 12 / 2 = 6. The null pointer means offset 0 in the
        // element buffer just bound, so `indices.bind()` must come before this.
        glDrawElements(mode_, static_cast<GLsizei>(indices.data_size() / sizeof(u16)), GL_UNSIGNED_SHORT, nullptr);
        gl_log_debug_message("IndexedBatch.draw_frame-glDrawElements");
        vertices.unbind();
        indices.unbind();
    });
}

void IndexedBatch::clear_frames() {
    if (entity_components_) {
        entity_components_->clear();
    }
    current_frame_ = 0;
    next_frame_is_filled_ = false;
    for (const auto& each : frame_data_) {
        each->clear();
    }
}

}  // namespace plovix
