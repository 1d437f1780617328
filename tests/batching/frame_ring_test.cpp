/*
 * Checks how a batch moves round its frames: filling prepares a frame, `advance` makes it the one
 * that is drawn, and without a filled frame `advance` stays put. The batches are built on plain
 * memory blocks, and the tests read back frame numbers, data sizes and addresses.
 */
#include "batching/indexed_batch.hpp"
#include "support/native.hpp"

namespace plovix {
namespace {

py::Ref<MemoryBlock> bank_block(Buffer& master, u32 count, u32 type_size) {
    auto block = carve(master, count, type_size);
    block->offer_to_bank();
    return block;
}

py::Ref<IndexedBatch> batch_of(u32 frame_count) {
    const auto master = master_of(kib);
    const auto layout = py::class_of<PXAttribLayout>()(8, py::tuple("pos", 2, "float", 0, false)).as<PXAttribLayout>();
    const py::List frames;
    for (u32 i = 0; i < frame_count; ++i) {
        // Each frame gets its own blocks, 12 indices of two bytes and 8 vertices of 8 bytes, so
        // frames can be told apart by address.
        frames.append(
            py::make<FixedFrameData>(*bank_block(*master, 12, sizeof(u16)), *bank_block(*master, 8, 8), *layout));
    }
    return py::make<IndexedBatch>(0u, 12u, 8u, frame_count, frames, 4, py::Ref<ComponentPointerAggregator>());
}

u32 indices_drawn(const IndexedBatch& batch) { return batch.get_current_vbo().index_vbo().data_size() / sizeof(u16); }

TEST(FrameRing, AdvancesOnceAndOnlyToAFrameThatWasFilled) {
    const auto batch = batch_of(3);
    batch->advance();
    EXPECT_EQ(batch->current_frame(), 0u);

    std::byte* const filled = batch->get_vbo_frame_to_draw();
    batch->set_index_count_for_frame(3);
    batch->set_index_count_for_frame(6);
    // The second count replaces the first, and neither shows until the frame becomes current.
    EXPECT_EQ(indices_drawn(*batch), 0u);
    batch->advance();
    // Finds the next frame unfilled, so the batch stays at frame 1.
    batch->advance();
    EXPECT_EQ(batch->current_frame(), 1u);
    EXPECT_EQ(indices_drawn(*batch), 6u);
    EXPECT_EQ(batch->get_current_vbo().vertex_vbo().memory_block().data(), filled);
    EXPECT_NE(batch->get_vbo_frame_to_draw(), filled);
}

TEST(FrameRing, ClearingLeavesNothingToDrawOrToAdvanceTo) {
    const auto batch = batch_of(1);
    batch->set_index_count_for_frame(12);
    EXPECT_RAISES(ValueError, batch->set_index_count_for_frame(13));
    batch->clear_frames();
    batch->advance();
    EXPECT_EQ(batch->current_frame(), 0u);
    EXPECT_EQ(indices_drawn(*batch), 0u);
    // Clearing drops the indices only; the vertex size stays at 8 vertices of 8 bytes.
    EXPECT_EQ(batch->get_current_vbo().vertex_vbo().data_size(), 64u);
}

}  // namespace
}  // namespace plovix
