/*
 * Sorts entities into batches by texture key and manages the memory those batches draw from.
 * `batch_entity` asks `get_batch_with_space` for the first batch of the key's group with room; if
 * there is none, `create_batch` takes the head of the queue of parked batches, which `build_batch`
 * fills when it is empty. `unbatch_entity` goes the other way and parks a batch through
 * `remove_batch` once its last entity leaves. A batch's id is its index in `batches_`, from which
 * nothing is removed, so ids hold while batches move between groups and the queue.
 */
#include "batching/batch_manager.hpp"

#include "batching/facet_set.hpp"
#include "batching/gl.hpp"
#include "framework/graphics.hpp"

namespace plovix {
namespace {

constinit const py::Global Logger{BatchManager::python_module, "Logger"};
constinit const py::Global textures{BatchManager::python_module, "texture_manager"};

// "triangles" has no entry, because `set_mode` starts from GL_TRIANGLES and changes it only on a
// match.
constexpr std::pair<std::string_view, GLenum> modes[] = {
    {"points", GL_POINTS}, {"line_strip", GL_LINE_STRIP},         {"line_loop", GL_LINE_LOOP},
    {"lines", GL_LINES},   {"triangle_strip", GL_TRIANGLE_STRIP}, {"triangle_fan", GL_TRIANGLE_FAN},
};

/// One block of a store, seen as `count` elements, for one GL buffer.
py::Ref<MemoryBlock> take_block(Buffer& store, u32 count, u32 type_size) {
    // The product cannot overflow: `get_vbos` passes counts that came from dividing a frame's
    // bytes by the element size. With 16 KiB and vertices of 24 bytes that is 682 elements, or
    // 16368 of 16384 bytes.
    auto block = py::make<MemoryBlock>(1u, type_size, count * type_size);
    block->allocate_memory_with_buffer(store);
    // The GpuBank that is built on the block calls `take_for_bank`, so the offer has to come
    // first.
    block->offer_to_bank();
    return block;
}

}  // namespace

// The checked product in `slots_per_block_` runs before the plain products of the same factors,
// here and in `frame_bytes`, so those cannot wrap. `ent_per_batch_` reckons as if each entity had
// `smallest_vertex_count` vertices: 682 slots at 4 vertices give 170.
BatchManager::BatchManager(u32 vbo_size_in_kb, u32 batch_count, u32 frame_count, PXAttribLayout& attrib_layout,
                           Buffer& master_buffer, const std::optional<py::Str>& mode_str, py::Object canvas,
                           py::List system_names, u32 smallest_vertex_count, py::Object arenacore)
    : arenacore_(std::move(arenacore)),
      max_batches_(batch_count),
      frame_count_(frame_count),
      slots_per_block_(checked_quotient(checked_product(vbo_size_in_kb, kib), attrib_layout.vertex_size())),
      index_slots_per_block_(vbo_size_in_kb * kib / sizeof(u16)),
      vbo_size_in_kb_(vbo_size_in_kb),
      attrib_layout_(attrib_layout),
      canvas_(std::move(canvas)),
      system_names_(std::move(system_names)),
      master_buffer_(master_buffer),
      ent_per_batch_(checked_quotient(slots_per_block_, smallest_vertex_count)) {
    // Both stores are sized for the frames of every batch at once: 4 batches of 3 frames make 12
    // frames in each.
    const u32 frames = checked_product(max_batches_, frame_count_);
    Logger.call(
        "info"_name,
        py::format("Plovix: Batches for canvas: {} will have {} verts and {} indices.VBO will be {} in KiB per "
                   "frame with {} total vbos, an estimated {} enities fit in each batch with {} verts per entity",
                   canvas_.str(), slots_per_block_, index_slots_per_block_, vbo_size_in_kb_, frames, ent_per_batch_,
                   smallest_vertex_count));
    batch_block_ = carve_lender(master_buffer, frames, frame_bytes());
    indices_block_ = carve_lender(master_buffer, frames, frame_bytes());
    set_mode(mode_str);
}

// With no name or an unknown one the mode is GL_TRIANGLES, yet `get_mode` still returns what was
// given.
void BatchManager::set_mode(const std::optional<py::Str>& mode_str) {
    mode_str_ = mode_str;
    mode_ = GL_TRIANGLES;
    for (const auto& [name, mode] : modes) {
        if (mode_str && mode_str->view() == name) {
            mode_ = mode;
        }
    }
}

// The sum is made in 64 bits, so it cannot wrap before `checked_size` narrows it.
u32 BatchManager::get_size() const {
    return checked_size(u64{get_size_of_component_pointers()} + indices_block_->real_size() +
                        batch_block_->real_size());
}

u32 BatchManager::get_size_of_component_pointers() const {
    const u32 system_count = checked_size(system_names_.size());
    return checked_product(ComponentPointerAggregator::size_for(system_count, ent_per_batch_), max_batches_);
}

IndexedBatch& BatchManager::batch(u32 batch_id) const {
    if (batch_id >= batches_.size()) {
        throw std::out_of_range("list index out of range");
    }
    return *batches_[batch_id];
}

// The vertex limit is the one by which `get_vbos` cuts its blocks. A mesh that is refused here
// would not fit a new batch either.
bool BatchManager::fits_an_empty_batch(MeshSize size) const {
    return size.vertex_count <= std::min(slots_per_block_, IndexedBatch::max_vertices) &&
           size.index_count <= index_slots_per_block_;
}

py::List BatchManager::get_vbos() {
    return py::traced("plovix_core.rendering.batching.BatchManager.get_vbos", [&] {
        const u32 vertex_count = std::min(slots_per_block_, IndexedBatch::max_vertices);
        const py::List frames;
        for (u32 i = 0; i < frame_count_; ++i) {
            const auto index_block = take_block(*indices_block_, index_slots_per_block_, sizeof(u16));
            const auto vertex_block = take_block(*batch_block_, vertex_count, attrib_layout_->vertex_size());
            frames.append(py::make<FixedFrameData>(*index_block, *vertex_block, *attrib_layout_));
        }
        return frames;
    });
}

// The new batch is parked, so that it is not lost if putting it to use fails.
void BatchManager::build_batch() {
    // Checked before any memory is taken, since the stores hold the frames of `max_batches_`
    // batches and no more.
    if (batch_count() == max_batches_) {
        py::raise(MaxBatchException("Cannot allocate another batch: Max batches: ", max_batches_,
                                    "raise your max_batches or size_of_batches for this renderer\n"
                                    "                or pack your textures more appropriately to reduce number\n"
                                    "                of batches"));
    }
    const auto rows = py::make<ComponentPointerAggregator>(system_names_, ent_per_batch_, arenacore_, *master_buffer_);
    rows->expect_leading_records(record_kinds_);
    // `no_index` stands in for the texture key until `create_batch` gives the batch a group.
    const auto built = py::make<IndexedBatch>(no_index, index_slots_per_block_, slots_per_block_, frame_count_,
                                              get_vbos(), mode_, rows);
    // The batch and its instruction refer to each other. Kivy's initialiser may have put the
    // instruction on a canvas, so it is detached until `create_batch` adds it to `canvas_`.
    built->mesh_instruction = py::class_of<FacetSet>()("batch"_kw = built);
    kivy::detach(built->mesh_instruction);
    // Read before the batch is stored, the count is the index it will get: the third batch gets id
    // 2.
    built->batch_id = batch_count();
    batches_.push_back(built);
    free_batches_.push_back(built->batch_id);
}

u32 BatchManager::create_batch(u32 tex_key) {
    return py::traced("plovix_core.rendering.batching.BatchManager.create_batch", [&] {
        if (free_batches_.empty()) {
            build_batch();
        }
        IndexedBatch& chosen = batch(free_batches_.front());
        chosen.mesh_instruction.set_attr("texture"_name, textures.call("get_texture"_name, tex_key));
        canvas_.call("add"_name, chosen.mesh_instruction);
        // The batch leaves the queue only now. If the texture lookup or the canvas had raised, it
        // would still be parked at the head.
        free_batches_.pop_front();
        chosen.tex_key = tex_key;
        batch_groups_[tex_key].push_back(chosen);
        return chosen.batch_id;
    });
}

void BatchManager::remove_batch(u32 batch_id) {
    return py::traced("plovix_core.rendering.batching.BatchManager.remove_batch", [&] {
        IndexedBatch& parked = batch(batch_id);
        const auto group = batch_groups_.find(parked.tex_key);
        // A parked batch keeps its old `tex_key`, and that group may live on with other batches.
        // Hence both tests: the group may be gone, or may no longer hold this batch. Either way
        // nothing has changed yet.
        if (group == batch_groups_.end() || std::erase(group->second, py::Ref<IndexedBatch>(parked)) == 0) {
            throw std::invalid_argument("the batch is not in use");
        }
        // Every tick walks the groups, and a game that streams its textures would leave a key behind for each one.
        if (group->second.empty()) {
            batch_groups_.erase(group);
        }
        parked.clear_frames();
        free_batches_.push_back(batch_id);
        // Last, because it calls into Python: should it raise, the batch is already parked.
        kivy::detach(parked.mesh_instruction);
    });
}

// Looks the group up with `find`, as indexing the map would leave an empty group behind. A batch
// fresh from `create_batch` is not asked whether the mesh fits.
IndexedBatch& BatchManager::get_batch_with_space(u32 tex_key, MeshSize size) {
    return py::traced("plovix_core.rendering.batching.BatchManager.get_batch_with_space", [&]() -> IndexedBatch& {
        if (const auto group = batch_groups_.find(tex_key); group != batch_groups_.end()) {
            for (const py::Ref<IndexedBatch>& member : group->second) {
                if (member->can_fit_data(size)) {
                    return *member;
                }
            }
        }
        return batch(create_batch(tex_key));
    });
}

BatchPlace BatchManager::batch_entity(u32 entity_id, u32 tex_key, MeshSize size) {
    return py::traced("plovix_core.rendering.batching.BatchManager.batch_entity", [&] {
        IndexedBatch& chosen = get_batch_with_space(tex_key, size);
        try {
            return chosen.add_entity(entity_id, size);
        } catch (...) {
            // A batch that holds other entities stays in use. An empty one is parked again:
            // `remove_batch` appends its id, so a queue of 5, 2 becomes 5, 2, 7, and the rotation
            // makes it 7, 5, 2.
            if (chosen.check_empty()) {
                remove_batch(chosen.batch_id);
                // Back to the head of the queue, where it came from.
                std::rotate(free_batches_.begin(), free_batches_.end() - 1, free_batches_.end());
            }
            throw;
        }
    });
}

// `holder` stays valid after the batch is parked, because `batches_` still owns it.
void BatchManager::unbatch_entity(u32 entity_id, MeshSize size, BatchPlace place) {
    return py::traced("plovix_core.rendering.batching.BatchManager.unbatch_entity", [&] {
        IndexedBatch& holder = batch(place.batch_id);
        holder.remove_entity(entity_id, size, place);
        if (holder.check_empty()) {
            remove_batch(place.batch_id);
        }
    });
}

}  // namespace plovix
