/*
 * Checks that a vertex model notices indices beyond its vertex count after resizing, copying and a
 * failed write.
 */
#include "models/vertex_model.hpp"

#include "support/native.hpp"

namespace plovix {
namespace {

TEST(VertexModel, KnowsWhetherItsIndicesStayAmongItsVertices) {
    const py::Ref<VertexModel> model = get_test_model();
    model->set_textured_rectangle(2, 2, py::list(0, 0, 1, 1));
    EXPECT_TRUE(model->indices_in_range());
    // The rectangle's indices reach vertex 3, which a count of 3 leaves out.
    model->set_vertex_count(3);
    EXPECT_FALSE(model->indices_in_range());

    const py::Ref<VertexModel> copy = get_test_model();
    copy->copy_vertex_model(*model);
    EXPECT_FALSE(copy->indices_in_range());

    model->set_index_count(3);
    EXPECT_TRUE(model->indices_in_range());
    // The 9 is already written when -1 stops the call.
    EXPECT_RAISES(OverflowError, model->set_indices(py::list(0, 9, -1)));
    EXPECT_FALSE(model->indices_in_range());
}

}  // namespace
}  // namespace plovix
