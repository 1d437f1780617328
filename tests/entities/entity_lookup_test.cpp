#include "entities/entity.hpp"
#include "support/native.hpp"
#include "transforms/transform_systems.hpp"

namespace plovix {
namespace {

TEST(EntityLookup, FindsAComponentWithoutMakingAnException) {
    const py::Object world = py::import("support.world").call("make_world"_name, py::class_of<PositionSystem2D>()());
    const py::Dict arguments;
    arguments.set_item("position", py::tuple(1.5, 2));
    const py::Object entity_id = world.call("init_entity"_name, arguments, py::list("position"));
    const py::Object entities = world.attr("entities"_name);

    const ExceptionsMade exceptions;
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_EQ(entities[entity_id].attr("position"_name).attr("x"_name).as<double>(), 1.5);
    }
    EXPECT_EQ(exceptions.made(), 0);
    // What the count would have seen: the ordinary look-up failing on the way to the component.
    EXPECT_RAISES(AttributeError, entities[entity_id].attr("postion"_name));
    EXPECT_GT(exceptions.made(), 0);
}

}  // namespace
}  // namespace plovix
