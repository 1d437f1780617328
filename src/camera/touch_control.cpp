/*
 * Turns touches into panning and zooming. Children are offered a touch in world coordinates; the
 * window coordinates are then put back before the camera uses it, unless a child took it on the
 * way down. A touch that goes down on the camera is grabbed and listed in `_touches`, with its
 * starting state in its `ud`. Moves then pan or zoom by how many touches are listed, until
 * `on_touch_up` takes them off.
 */
#include <vector>

#include "camera/camera_rig.hpp"

namespace plovix {
namespace {

// Leaves `pos` unwritten, since `move_into_world` converts from it.
void set_position(const py::Object& touch, const std::array<py::Object, 2>& position) {
    touch.set_attr("x"_name, position[0]);
    touch.set_attr("y"_name, position[1]);
}

/// The index of the point that is farthest from `from`; the first among equals.
std::size_t farthest(const std::vector<Point>& points, Point from) {
    return std::ranges::max_element(points, {}, [&](Point point) { return (point - from).length(); }) - points.begin();
}

}  // namespace

std::array<py::Object, 2> CameraRig::move_into_world(const py::Object& touch) const {
    const py::Object world = call_method("convert_from_screen_to_world"_name, touch.attr("pos"_name));
    std::array before{touch.attr("x"_name), touch.attr("y"_name)};
    set_position(touch, {world.item(0), world.item(1)});
    return before;
}

bool CameraRig::on_touch_down(const py::Object& touch) const {
    const auto in_window = move_into_world(touch);
    if (PanelNode::on_touch_down(touch).truthy()) {
        return true;  // and the touch keeps its world coordinates
    }
    set_position(touch, in_window);
    const py::Object pos = touch.attr("pos"_name);
    if (!attr("collide_point"_name).apply(py::Tuple::from(pos)).truthy()) {
        return false;
    }
    // Kivy hands a grabbed touch's later events to the camera with `grab_current` set to it, which
    // the other two handlers test.
    touch.call("grab"_name, *this);
    _touches.append(touch);
    const py::Object notes = touch.attr("ud"_name);
    notes.set_item("world_pos"_name, call_method("get_camera_center"_name));
    notes.set_item("start_pos"_name, pos);
    notes.set_item("start_scale"_name, attr("camera_scale"_name));
    return true;
}

void CameraRig::on_touch_move(const py::Object& touch) const {
    const auto in_window = move_into_world(touch);
    PanelNode::on_touch_move(touch);
    set_position(touch, in_window);
    // Kivy may deliver one move twice, by ordinary dispatch and to the grabber. Acting on the
    // second alone keeps a pan from counting double.
    if (!touch.attr("grab_current"_name).is(self()) || attr("focus_entity"_name).truthy()) {
        return;
    }
    if (_touches.size() > 1 && attr("do_touch_zoom"_name).truthy()) {
        zoom(touch);
    } else if (_touches.size() == 1 && attr("do_scroll"_name).truthy()) {
        pan(touch);
    }
}

void CameraRig::on_touch_up(const py::Object& touch) const {
    const auto in_window = move_into_world(touch);
    PanelNode::on_touch_up(touch);
    set_position(touch, in_window);
    if (touch.attr("grab_current"_name).is(self())) {
        _touches.call("remove"_name, touch);
    }
}

void CameraRig::pan(const py::Object& touch) const {
    const Point moved{touch.attr("dx"_name).as<double>(), touch.attr("dy"_name).as<double>()};
    // Window units become world units: 10 at scale 2 moves the camera by 20. The multiplier goes
    // in before the limit, so a fast pan still stops at the map's edge.
    const Point distance = moved * scale() * attr("move_speed_multiplier"_name).as<double>();
    scroll_by(is_locked_to_map() ? limited(distance.x, distance.y) : distance);
}

// The anchor is the finger farthest from the moving one. Only the finger that went down last zooms about it.
void CameraRig::zoom(const py::Object& touch) const {
    const py::List touches = py::List::from(_touches);
    std::vector<Point> points;
    for (const py::Object& finger : touches) {
        points.push_back(Point::from_attributes(finger));
    }
    const Point now = Point::from_pair(touch.attr("pos"_name));
    const std::size_t anchor = farthest(points, now);
    // With fingers A and B down in that order, moving B makes A the anchor, and B, the last, is
    // farthest from A, so it zooms. Moving A makes B the anchor, and A is not last, so nothing
    // happens. The emptiness test must precede the indexing.
    if (points.empty() || farthest(points, points[anchor]) != points.size() - 1) {
        return;
    }

    const py::Object notes = touch.attr("ud"_name);
    const double span_at_start = (Point::from_pair(notes["start_pos"_name]) - points[anchor]).length();
    const double span = (now - points[anchor]).length();
    // A zero `span` would divide by zero, and a zero start would ask for scale 0.
    if (span_at_start == 0 || span == 0) {
        return;
    }
    // Spreading the fingers from 100 to 200 halves the starting scale, which magnifies the world.
    const py::Object wanted = span_at_start / span * notes["start_scale"_name].as<double>();
    const py::Object highest = attr("scale_max"_name), lowest = attr("scale_min"_name);
    set_attr("camera_scale"_name, wanted > highest ? highest : wanted < lowest ? lowest : wanted);
    // Must follow the new scale, from which `look_at` computes the view's size. It recentres on
    // the view centre noted when the anchor finger went down.
    call_method("look_at"_name, touches.item(anchor).attr("ud"_name)["world_pos"_name]);
}

}  // namespace plovix
