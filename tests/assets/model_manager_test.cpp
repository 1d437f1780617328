#include "assets/model_manager.hpp"

#include "support/native.hpp"

namespace plovix {
namespace {

TEST(ModelManager, OddReservationsMisalignNothingAndKeepTheirSizes) {
    const py::Ref<Buffer> master = master_of(kib);
    const auto manager = py::make<ModelManager>();
    const py::Dict reservations;
    reservations.set_item("attrib_layout_4f", py::tuple(79, 13));
    EXPECT_EQ(manager->allocate(*master, reservations), 92u);

    const auto model = manager->model(manager->load_model("attrib_layout_4f", 4, 6, "sprite"));
    EXPECT_EQ((model->indices_block().data() - master->data()) % 8, 0);
    EXPECT_EQ((carve(*master, 1, 8)->data() - master->data()) % 8, 0);
    EXPECT_RAISES(MemoryError, manager->load_model("attrib_layout_4f", 1, 0, "in the padding"));
}

}  // namespace
}  // namespace plovix
