/*
 * Turns the Python arguments of a new entity into its record, with one `fill` for each record
 * type, and sets a position from a tuple.
 */
#include "transforms/transform_systems.hpp"

namespace plovix {

void fill(PositionStruct2D& record, u32 entity_id, const py::Object& pair) {
    record = {entity_id, pair.item(0).as<float>(), pair.item(1).as<float>()};
}

void fill(RotateStruct2D& record, u32 entity_id, const py::Object& angle) { record = {entity_id, angle.as<float>()}; }

void fill(ScaleStruct2D& record, u32 entity_id, const py::Object& tuple_or_number) {
    const auto factor = [&](int axis) {
        // A tuple gives one factor per axis, (2, 3) becoming sx 2 and sy 3; a plain number such as
        // 2 serves for both.
        return (py::Tuple::is_kind(tuple_or_number) ? tuple_or_number.item(axis) : tuple_or_number).as<float>();
    };
    record = {entity_id, factor(0), factor(1)};
}

void fill(ColorStruct& record, u32 entity_id, const py::Object& channels) {
    record.entity_id = entity_id;
    // Four channels are required; further ones are ignored.
    for (std::size_t i = 0; i < record.color.size(); ++i) {
        record.color[i] = channels.item(i).as<u8>();
    }
}

void PositionComponent2D::set_pos(const std::optional<py::Tuple>& new_pos) {
    if (!new_pos) {
        py::raise(py::TypeError, "'NoneType' object is not subscriptable");
    }
    record().x = new_pos->item(0).as<float>();
    record().y = new_pos->item(1).as<float>();
}

}  // namespace plovix
