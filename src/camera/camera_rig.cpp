/*
 * Moves `camera_pos` and keeps the canvas projection in step with it. `camera_pos` is what is
 * added to a world position to place it in the view, so its negative is the view's lower left
 * corner. Following and resizing pass their change through `lock_scroll` when a map limits the
 * camera, and `scroll_by` applies it; `look_at` writes the position directly. `update` and
 * `on_size` end by refreshing the projection.
 */
#include "camera/camera_rig.hpp"

#include "camera/scroll_limits.hpp"
#include "framework/kivy.hpp"

namespace plovix {
namespace {

constinit const py::Global Matrix{"kivy.graphics.transformation", "Matrix"};

float single(double value) { return static_cast<float>(value); }

}  // namespace

void CameraRig::init(const py::Kwargs& kwargs) {
    // Both come first: keywords and layout rules resize the camera and draw into it.
    matrix = Matrix();
    canvas = kivy::make_render_context();
    CompHost::init(kwargs);
    // Last, because it sets `constructed_`; until then `add_widget` queues children instead of
    // registering them.
    watch_for_world();
}

void CameraRig::update_render_state() {
    // With `camera_pos` (-100, -50), size 800 by 600 and scale 2, the view runs from (100, 50) to
    // (1700, 1250).
    const Point low = -Point::from_items(attr("camera_pos"_name));
    const Point high = view_size() + low;
    // Written as a negated "less than" so that a NaN corner is turned away along with an empty
    // view.
    if (!(low.x < high.x && low.y < high.y)) {
        return;
    }
    const py::Object context = canvas;
    context.set_item("projection_mat"_name,
                     py::Object(matrix).call("view_clip"_name, low.x, high.x, low.y, high.y, 0.0, 100.0, 0));
    // The matrix changes in place, which the canvas does not notice.
    if (const std::array corners{low, high}; std::exchange(shown_corners_, corners) != corners) {
        context.call("ask_update"_name);
    }
}

Point CameraRig::lock_scroll(float distance_x, float distance_y) const {
    const py::Object map = attr("currentmap"_name);
    const Point origin = Point::from_items(attr("pos"_name)), view = view_size();
    const Point map_size = Point::from_items(map.attr("map_size"_name));
    const Point margins = Point::from_items(map.attr("margins"_name));
    const Point offset = Point::from_items(attr("camera_pos"_name));
    // The pointer to member picks x or y out of every value, so both axes are built alike.
    const auto along = [&](double Point::*axis) {
        return ScrollAxis{single(origin.*axis), single(view.*axis), single(map_size.*axis), single(margins.*axis),
                          single(offset.*axis)};
    };
    return {limit_scroll_x(along(&Point::x), distance_x), limit_scroll_y(along(&Point::y), distance_y)};
}

bool CameraRig::is_locked_to_map() const {
    return attr("do_scroll_lock"_name).truthy() && attr("currentmap"_name).truthy();
}

Point CameraRig::limited(const py::Object& distance_x, const py::Object& distance_y) const {
    return Point::from_pair(call_method("lock_scroll"_name, distance_x, distance_y));
}

// One item at a time, each read afresh: an observer of the first change may move the camera too.
void CameraRig::scroll_by(Point distance) const {
    for (const auto& [axis, change] : {std::pair(0, distance.x), std::pair(1, distance.y)}) {
        const py::Object offset = attr("camera_pos"_name);
        offset.set_item(axis, offset[axis].as<double>() + change);
    }
}

void CameraRig::update(const py::Object& dt) const {
    if (attr("focus_entity"_name).truthy()) {
        follow_entity(dt.as<double>());
    }
    call_method("update_render_state"_name);
}

void CameraRig::follow_entity(double dt) const {
    const auto entity_id = attr("entity_to_focus"_name).as<i32>();
    const Point target = Point::from_attributes(arenacore().attr("entities"_name)[entity_id].attr("position"_name));
    const auto speed = attr("camera_speed_multiplier"_name).as<float>();
    // The change that would centre the target at once: for a view 800 wide, `camera_pos` 0 and a
    // target at 1000, it is -0 - 1000 + 400 = -600, which shows 600 to 1400.
    Point distance = -Point::from_items(attr("camera_pos"_name)) - target + view_size() * 0.5;
    if (is_locked_to_map()) {
        distance = limited(single(distance.x), single(distance.y));
    }
    // Covers a share of the distance: at speed 1 and a `dt` of 0.02, -600 becomes -12. The
    // remainder is measured anew on the next update, so the camera slows as it nears.
    scroll_by(Point{single(distance.x) * speed, single(distance.y) * speed} * dt);
}

void CameraRig::on_size(const py::Object&, const py::Object&) const {
    if (is_locked_to_map()) {
        // Proposing no movement leaves just the correction that the new size calls for.
        scroll_by(limited(0, 0));
    }
    call_method("update_render_state"_name);
}

void CameraRig::on_entity_to_focus(const py::Object&, const py::Object& value) const {
    // Compared with None and not tested for truth, since 0 is an entity id too.
    set_attr("focus_entity"_name, !value.is_none());
}

Point CameraRig::convert_from_screen_to_world(const py::Object& pos) const {
    const Point in_window = Point::from_pair(pos);
    // Window point 110, widget at 10, scale 2 and `camera_pos` -300 give (110 - 10) * 2 + 300 =
    // 500.
    return (in_window - Point::from_pair(attr("pos"_name))) * scale() - Point::from_pair(attr("camera_pos"_name));
}

Point CameraRig::get_camera_center() const { return view_size() * 0.5 - Point::from_pair(attr("camera_pos"_name)); }

Point CameraRig::get_camera_centered(const py::Object& map_size, const py::Object& camera_size,
                                     double camera_scale) const {
    const Point excess = Point::from_items(camera_size) * camera_scale - Point::from_items(map_size);
    // A camera of 800 at scale 2 over a map of 1000 has 600 to spare, which gives 300; over a map
    // of 2000 it gives 0.
    return {std::max(excess.x / 2, 0.0), std::max(excess.y / 2, 0.0)};
}

void CameraRig::look_at(const py::Object& pos) const {
    // The inverse of `get_camera_center`: passing that method's result here leaves the camera
    // where it is.
    const Point offset = view_size() * 0.5 - Point::from_items(pos);
    attr("camera_pos"_name).set_item(0, offset.x);
    attr("camera_pos"_name).set_item(1, offset.y);
}

}  // namespace plovix
