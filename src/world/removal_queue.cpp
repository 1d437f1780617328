/*
 * Outside a bulk removal an id leaves the Python list at once. During one, a dict notes how long
 * the list was when the entity went, and closing the bulk rebuilds the list in one pass. The
 * result goes in through a full slice, so code that holds the list object goes on seeing the
 * current entries.
 */
#include "world/removal_queue.hpp"

namespace plovix {

void RemovalQueue::install(const py::Facade& world) {
    world.set_attr("entities_to_remove"_name, py::List());
    world.set_attr("_struck_out"_name, py::none());
}

RemovalQueue::RemovalQueue(const py::Facade& world)
    : world_(world), ids_(world.attr("entities_to_remove"_name)), struck_out_(world.attr("_struck_out"_name)) {}

void RemovalQueue::forget(const py::Object& entity_id) {
    const std::size_t length = ids_.size();
    if (length == 0) {
        return;
    }
    if (!struck_out_.is_none()) {
        // An id struck out at length 5 loses its entries at positions 0 to 4; the same id appended
        // afterwards, at position 5, stays.
        struck_out_.set_item(entity_id, length);
        return;
    }
    while (ids_.contains(entity_id)) {
        ids_.call("remove"_name, entity_id);
    }
}

bool RemovalQueue::is_struck_out(const py::Object& entity_id, std::size_t position) const {
    const std::optional<py::Object> end = struck_out_.as<py::Dict>().find(entity_id);
    return end && position < end->as<std::size_t>();
}

void RemovalQueue::begin_bulk() {
    struck_out_ = py::Dict();
    world_.set_attr("_struck_out"_name, struck_out_);
}

void RemovalQueue::end_bulk() {
    world_.set_attr("_struck_out"_name, py::none());
    const py::List kept;
    std::size_t position = 0;
    for (const py::Object& id : ids_) {
        if (!is_struck_out(id, position++)) {
            kept.append(id);
        }
    }
    struck_out_ = py::none();
    ids_.set_item(py::builtin("slice"_name)(py::none()), kept);
}

}  // namespace plovix
