#include "renderers/renderer.hpp"
#include "support/native.hpp"

namespace plovix {
namespace {

/// The parts of a square around (40.5, 40.5) that tell the modes apart.
constexpr struct {
    char letter;
    int x, y;
} parts[] = {
    {'o', 20, 20},                                               // the first corner
    {'l', 20, 40}, {'t', 40, 60}, {'r', 60, 40}, {'b', 40, 20},  // the edges
    {'L', 30, 40}, {'T', 40, 50}, {'R', 50, 40}, {'B', 40, 30},  // the quarters between the diagonals
};

/// The letters of the parts that are lit when the corners are drawn clockwise from the lower left one.
std::string parts_drawn(const char* mode, std::string_view among) {
    const py::Object window = py::import("kivy.core.window").attr("Window"_name);
    const py::Object stage = py::import("support.stage").call("Stage"_name, py::none());
    stage.attr("renderer"_name).as<Renderer>()->batch_manager().set_mode(py::Str(mode));

    const py::Object models = stage.attr("models"_name);
    const py::Object name = models.call("load_model"_name, "attrib_layout_4f", 4, 6, "square");
    const auto square = models.attr("models"_name)[name].as<VertexModel>();
    square->set_textured_rectangle(40, 40, py::list(0, 0, 1, 1));
    square->set_index_count(4);
    square->set_indices(py::list(0, 1, 2, 3));
    stage.call("add"_name, py::none(), 40.5, 40.5, "model_key"_kw = name);

    const py::Object world = stage.attr("world"_name);
    world.call("update"_name, 0);
    window.call("add_widget"_name, world);
    window.call("dispatch"_name, "on_draw");
    window.call("remove_widget"_name, world);

    const py::Object picture = py::import("support.pixels").call("Picture"_name, py::tuple(64, 64));
    std::string lit;
    for (const auto& [letter, x, y] : parts) {
        if (among.find(letter) != among.npos && picture.call("at"_name, x, y).item(0).truthy()) {
            lit += letter;
        }
    }
    return lit;
}

// GL decides which triangle, or which line, has the pixels on its boundary: those are not asked for.
TEST(DrawingMode, EachNameDrawsItsOwnPrimitives) {
    EXPECT_EQ(parts_drawn("points", "oltrbLTRB"), "o");
    EXPECT_EQ(parts_drawn("lines", "ltrbLTRB"), "lr");
    EXPECT_EQ(parts_drawn("line_strip", "ltrbLTRB"), "ltr");
    EXPECT_EQ(parts_drawn("line_loop", "ltrbLTRB"), "ltrb");
    EXPECT_EQ(parts_drawn("triangles", "LTRB"), "LT");
    EXPECT_EQ(parts_drawn("triangle_strip", "LTRB"), "LTR");
    EXPECT_EQ(parts_drawn("triangle_fan", "LTRB"), "LTRB");
    EXPECT_EQ(parts_drawn("LINES", "LTRB"), "LT");
}

}  // namespace
}  // namespace plovix
