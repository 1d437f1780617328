#pragma once

#include "camera/point.hpp"
#include "entities/comp_host.hpp"

namespace plovix {

/// The camera system. Its children draw into its `RenderContext`, whose projection shows the world from `-camera_pos`
/// over `size` times `camera_scale`. It calls its own operations by name, so a game's subclass can replace them.
class CameraRig : public CompHost {
public:
    static constexpr const char* python_module = "plovix_core.systems.camerarig";

    // The view: camera_rig.cpp.
    void init(const py::Kwargs& kwargs);
    /// Stores the projection in the canvas. A view of no width or height keeps the last one.
    void update_render_state();
    /// A proposed change of `camera_pos`, limited to `currentmap`, which must be set.
    Point lock_scroll(float distance_x, float distance_y) const;
    void update(const py::Object& dt) const;
    void on_size(const py::Object& instance, const py::Object& value) const;
    void on_entity_to_focus(const py::Object& instance, const py::Object& value) const;
    Point convert_from_screen_to_world(const py::Object& pos) const;
    Point get_camera_center() const;
    Point get_camera_centered(const py::Object& map_size, const py::Object& camera_size, double camera_scale) const;
    void look_at(const py::Object& pos) const;

    // Panning and zooming: touch_control.cpp. Children see a touch first, with its `x` and `y` in the world.
    bool on_touch_down(const py::Object& touch) const;
    void on_touch_move(const py::Object& touch) const;
    void on_touch_up(const py::Object& touch) const;

    // The systems that it draws: hosting.cpp.
    void add_widget(const py::Object& widget);
    void remove_widget(const py::Object& widget);

    void references(py::Visitor& visit) override {
        CompHost::references(visit);
        visit(matrix, _touches, early_children_);
    }

private:
    double scale() const { return attr("camera_scale"_name).as<double>(); }
    /// In world units.
    Point view_size() const { return Point::from_items(attr("size"_name)) * scale(); }
    bool is_locked_to_map() const;
    Point limited(const py::Object& distance_x, const py::Object& distance_y) const;
    void scroll_by(Point distance) const;
    void follow_entity(double dt) const;

    /// Gives the touch world coordinates, and answers those that it had.
    std::array<py::Object, 2> move_into_world(const py::Object& touch) const;
    void pan(const py::Object& touch) const;
    void zoom(const py::Object& touch) const;

    py::Object index_in_order(const py::Object& widget) const;
    void watch_for_world();
    void schedule_settling();
    void settle_early_children();

    py::Object matrix;
    py::List _touches;  // the grabbed ones, in the order in which they went down
    std::array<Point, 2> shown_corners_;
    // In the order of their adding. A layout file adds children before it gives them ids or the camera a world.
    py::List early_children_;
    bool constructed_ = false;
};

}  // namespace plovix
