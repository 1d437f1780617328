#pragma once

// The loop that fills a batch's next frame. Every kind of renderer gets its own copy, with its vertex step inlined.

#include <cstring>
#include <tuple>

#include "renderers/render_record.hpp"

namespace plovix {

/// All that one kind of renderer differs in. Made by `frame_format`.
struct FrameFormat {
    /// Writes every visible entity, except those whose model is no longer the size of their room: these it lists.
    using Write = void (*)(IndexedBatch& batch, std::vector<RenderStruct*>& resized);

    /// The module variable that lists the attributes of a vertex.
    const py::Global& layout;
    u32 vertex_size;
    /// What the systems of `system_names` must hold, in order.
    std::vector<RecordKind> records;
    Write write;
};

namespace detail {

/// Shifts the indices two at a time. No sum carries into its neighbour, since each names a vertex of the batch.
[[gnu::always_inline]] inline void write_indices(std::byte* target, const u16* indices, u32 count, u32 first_vertex) {
#pragma GCC unroll 3
    for (std::size_t n = 0; n + 1 < count; n += 2) {
        u32 pair;
        std::memcpy(&pair, indices + n, sizeof pair);
        pair += first_vertex * 0x10001;
        std::memcpy(target + n * sizeof(u16), &pair, sizeof pair);
    }
    if (count % 2) {
        const auto last = static_cast<u16>(indices[count - 1] + first_vertex);
        std::memcpy(target + (count - 1) * sizeof last, &last, sizeof last);
    }
}

template <auto step, class = decltype(step)>
struct FrameWriter;

template <auto step, class Vertex, class... Records>
struct FrameWriter<step, Vertex (*)(const AttribLayout4F&, const Records&...)> {
    static FrameFormat format(const py::Global& layout) {
        return {layout, sizeof(Vertex), {RecordKind::of<RenderStruct>(), RecordKind::of<Records>()...}, write};
    }

    static void write(IndexedBatch& batch, std::vector<RenderStruct*>& resized) {
        constexpr MeshSize quad{4, 6};
        const ComponentPointerAggregator& rows = batch.entity_components();
        const u32 row_length = rows.count();
        void* const* const rows_end = rows.row(rows.memory_block().used_count());
        std::byte* const vertices = batch.get_vbo_frame_to_draw();
        std::byte* const first_index = batch.get_indices_frame_to_draw();
        std::byte* next_index = first_index;

        for (void* const* row = rows.row(0); row != rows_end; row += row_length) {
            auto* const record = static_cast<RenderStruct*>(row[0]);
            if (!record || !record->render) {
                continue;
            }
            const VertexModel& model = *record->model;
            const MeshSize size = size_of(model);
            if (size != record->reserved()) [[unlikely]] {
                resized.push_back(record);
            } else if (model.indices_in_range()) [[likely]] {
                // Twice, so that the loops of the usual case have constant lengths and unroll.
                if (size == quad) {
                    write_entity(row, model, quad, vertices, next_index, std::index_sequence_for<Records...>());
                } else {
                    write_entity(row, model, size, vertices, next_index, std::index_sequence_for<Records...>());
                }
                next_index += size.index_count * sizeof(u16);
            }
        }
        batch.set_index_count_for_frame(static_cast<u32>((next_index - first_index) / sizeof(u16)));
    }

    template <std::size_t... i>
    [[gnu::always_inline]] static void write_entity(void* const* row, const VertexModel& model, MeshSize size,
                                                    std::byte* vertices, std::byte* indices,
                                                    std::index_sequence<i...>) {
        // Copies: for all that the compiler knows, each byte written could change the originals.
        const std::tuple<Records...> records{*static_cast<const Records*>(row[i + 1])...};
        const u32 first_vertex = static_cast<const RenderStruct*>(row[0])->place().vert_index;
        const u16* const model_indices = model.indices().data();
        const std::byte* const model_vertices = model.vertex_data();
        const std::size_t model_stride = model.vertex_size();

        write_indices(indices, model_indices, size.index_count, first_vertex);
#pragma GCC unroll 4
        for (std::size_t n = 0; n < size.vertex_count; ++n) {
            AttribLayout4F corner;
            std::memcpy(&corner, model_vertices + n * model_stride, sizeof corner);
            // In place: a vertex that is put together on the stack and then copied stalls the processor.
            new (vertices + (first_vertex + n) * sizeof(Vertex)) Vertex(step(corner, std::get<i>(records)...));
        }
    }
};

}  // namespace detail

/// The format of a renderer whose vertex step is a function such as
///     AttribLayout7F turned(const AttribLayout4F& model_vertex, const PositionStruct2D&, const RotateStruct2D&);
/// Its result is the vertex that `layout` describes. Its records are those of `system_names`, after the first.
template <auto step>
FrameFormat frame_format(const py::Global& layout) {
    return detail::FrameWriter<step>::format(layout);
}

}  // namespace plovix
