/*
 * Streams one texture in and out a hundred times beside another that stays, and checks that the
 * renderer's groups and batches do not pile up.
 */
#include "renderers/renderer.hpp"
#include "support/native.hpp"

namespace plovix {
namespace {

// A game that streams its textures puts a group to use once, and every tick would walk whatever it left behind.
TEST(StreamedTextures, LeaveNoGroupsBehind) {
    const py::Object textures = py::import("plovix_core.managers.asset_depots").attr("texture_manager"_name);
    const py::Object pixels = py::import("support.pixels");
    const py::Object image = pixels.call("striped_texture"_name, py::list(pixels.attr("RED"_name)));
    const py::Object stage = py::import("support.stage").call("Stage"_name, py::none());
    const py::Object world = stage.attr("world"_name);
    // This is a reference into the renderer, so `stage` has to outlive it.
    const BatchManager& batches = stage.attr("renderer"_name).as<Renderer>()->batch_manager();

    textures.call("load_texture"_name, "kept", image);
    const py::Object kept = stage.call("add"_name, "kept");
    std::size_t most_groups = 0;
    for (int i = 0; i < 100; ++i) {
        textures.call("load_texture"_name, "streamed", image);
        const py::Object sprite = stage.call("add"_name, "streamed");
        world.call("update"_name, 0);
        // Measured while the sprite is still there, when its group stands beside the kept one.
        most_groups = std::max(most_groups, batches.batch_groups().size());
        stage.call("remove"_name, sprite);
        textures.call("unload_texture"_name, "streamed");
    }
    EXPECT_EQ(most_groups, 2u);
    EXPECT_EQ(batches.batch_groups().size(), 1u);
    // A hundred streamed groups have come and gone, yet there are only two batches.
    EXPECT_EQ(batches.batch_count(), 2u);

    stage.call("remove"_name, kept);
    textures.call("unload_texture"_name, "kept");
    // The last group goes with its last sprite and texture.
    EXPECT_TRUE(batches.batch_groups().empty());
}

}  // namespace
}  // namespace plovix
