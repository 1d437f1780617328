/*
 * Checks that a model manager hands out aligned memory from reservations of awkward sizes, and
 * that loading a rectangle again under its own name reshapes it without making tracked Python
 * objects.
 */
#include "assets/model_manager.hpp"

#include "support/native.hpp"

namespace plovix {
namespace {

TEST(ModelManager, OddReservationsMisalignNothingAndKeepTheirSizes) {
    const py::Ref<Buffer> master = master_of(kib);
    const auto manager = py::make<ModelManager>();
    const py::Dict reservations;
    reservations.set_item("attrib_layout_4f", py::tuple(79, 13));
    // The reported size is the plain sum, 79 + 13, with no padding counted in.
    EXPECT_EQ(manager->allocate(*master, reservations), 92u);

    const auto model = manager->model(manager->load_model("attrib_layout_4f", 4, 6, "sprite"));
    EXPECT_EQ((model->indices_block().data() - master->data()) % 8, 0);
    EXPECT_EQ((carve(*master, 1, 8)->data() - master->data()) % 8, 0);
    // Four vertices leave too little of the reservation for a fifth, and the bytes that pad it for
    // alignment must not be lent out.
    EXPECT_RAISES(MemoryError, manager->load_model("attrib_layout_4f", 1, 0, "in the padding"));
}

// Every sprite that is made comes through here.
TEST(ModelManager, ReshapesALoadedRectangleWithoutMakingObjects) {
    // Tries the probe itself first: silent for an empty body, and set off by a new list.
    EXPECT_FALSE(makes_tracked_objects([] {}));
    EXPECT_TRUE(makes_tracked_objects([] { py::List(); }));

    const char* const layouts[] = {"attrib_layout_4f", "attrib_layout_7f", "attrib_layout_4f4ub"};
    const py::Ref<Buffer> master = master_of(kib);
    const auto manager = py::make<ModelManager>();
    const py::Dict reservations;
    for (const char* layout : layouts) {
        reservations.set_item(layout, py::tuple(128, 12));
    }
    manager->allocate(*master, reservations);
    const py::Dict sized;
    sized.set_item("size", py::tuple(8, 8));
    // An instance of a class made on the spot, with nothing but a `size`, is enough of a texture
    // here.
    texture_manager().load_texture("unshaped", py::builtin("type"_name)("Sized", py::Tuple(), sized)());

    for (const char* layout : layouts) {
        const py::Name name = manager->load_textured_rectangle(layout, 10, 10, "unshaped", layout);
        EXPECT_FALSE(
            makes_tracked_objects([&] { manager->load_textured_rectangle(layout, 30, 40, "unshaped", name); }));
        const VertexModel& model = *manager->model(name);
        // The rectangle is centred on the origin, so 30 by 40 puts this corner at half of each, 15
        // and 20.
        EXPECT_TRUE(model.read(2, model.attribute("pos"_name)).equals(py::list(15.0, 20.0))) << layout;
    }
    texture_manager().unload_texture("unshaped");
}

}  // namespace
}  // namespace plovix
