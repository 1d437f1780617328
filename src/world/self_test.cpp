/*
 * Builds a world with one position system, makes 150 entities in it and prints each one's
 * position, for reading by eye since nothing is asserted. Zones and the system are given to the
 * world before `allocate`, which turns them into memory, and entities are made only after it.
 */
#include "memory/memrange.hpp"
#include "transforms/transform_systems.hpp"
#include "world/arena_core.hpp"

namespace plovix {

void test_arenacore() {
    const py::Object world = world::Class();
    const py::Dict zones;
    for (const char* name : {"test", "general", "test2"}) {
        zones.set_item(name, 1000);
    }
    world.set_attr("zones"_name, zones);

    const py::Object positions = py::class_of<PositionSystem2D>()();
    positions.set_attr("system_id"_name, "position");
    positions.set_attr("zones"_name, py::list("test", "general"));
    positions.set_attr("arenacore"_name, world);
    world.call("add_system"_name, positions);
    world.call("allocate"_name);

    for (int x = 0; x < 150; ++x) {
        const py::Dict components;
        components.set_item("position", py::tuple(10.0, 10.0));
        py::print(py::tuple("making entity", x));
        py::print(world.call("init_entity"_name, components, py::list("position")));
    }
    // Goes through the entity index itself, not the ids printed above, so it shows what the memory
    // holds.
    for (const py::Object& entity : py::class_of<memrange>()(world.attr("entities"_name))) {
        const py::Object position = entity.attr("position"_name);
        py::print(py::tuple(entity.attr("entity_id"_name), position.attr("x"_name), position.attr("y"_name)));
    }
}

}  // namespace plovix
