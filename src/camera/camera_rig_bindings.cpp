/*
 * Exposes `CameraRig` to Python as a Kivy widget class. The settings are Kivy properties and not
 * C++ fields, and the C++ methods read and write them by the names given here. The methods are
 * bound under the names that `call_method` looks up, which is how a Python override gets called
 * from C++. A name changed here must therefore change in the C++ code too.
 */
#include "camera/camera_rig.hpp"
#include "framework/kivy.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

void camerarig(py::Module& module) {
    // Comes before the class is made, since `CompHost` is its base.
    module.loads({"plovix_core.systems.comphost"});
    module
        .imports_from("kivy.properties",
                      {"StringProperty", "BooleanProperty", "ListProperty", "NumericProperty", "ObjectProperty"})
        .imports(kivy::Clock)
        .imports_from("kivy.vector", {"Vector"})
        .imports_from("kivy.graphics.transformation", {"Matrix"})
        .imports(kivy::RenderContext)
        .imports(kivy::Factory)
        .imports_from("kivy.input.motionevent", {"MotionEvent"});
    // Kivy finds `on_size` and `on_entity_to_focus` by their names and calls them with the
    // instance and the new value when `size` or `entity_to_focus` changes, so nothing binds them
    // explicitly.
    py::Class<CameraRig, CompHost> camera(
        module, "CameraRig",
        "The camera. The systems under it are drawn from `-camera_pos` over its size times `camera_scale`. It follows "
        "`entity_to_focus` and pans with one finger, both within `currentmap`, and with `do_touch_zoom` zooms with "
        "two.");
    // With these defaults a new camera pans with one finger but does not zoom, and
    // `do_scroll_lock` has no effect until `currentmap` is set. A larger scale shows more of the
    // world: a widget 800 wide shows 400 units at `scale_min` and 6400 at `scale_max`. Those two
    // bounds are applied by the pinch in `zoom`, not by the `camera_scale` property.
    // `entity_to_focus` needs `allownone` because None is both its default and the way to stop
    // following.
    camera.attribute("system_id", kivy::StringProperty("default_camerarig"))
        .attribute("do_scroll_lock", kivy::BooleanProperty(true))
        .attribute("camera_pos", kivy::ListProperty(py::tuple(0, 0)))
        .attribute("camera_scale", kivy::NumericProperty(1.0))
        .attribute("focus_entity", kivy::BooleanProperty(false))
        .attribute("do_touch_zoom", kivy::BooleanProperty(false))
        .attribute("do_scroll", kivy::BooleanProperty(true))
        .attribute("entity_to_focus", kivy::NumericProperty(py::none(), "allownone"_kw = true))
        .attribute("updateable", kivy::BooleanProperty(true))
        .attribute("scale_min", kivy::NumericProperty(0.5))
        .attribute("scale_max", kivy::NumericProperty(8.0))
        .attribute("camera_speed_multiplier", kivy::NumericProperty(1.0))
        .attribute("render_system_order", kivy::ListProperty(py::List()))
        .attribute("move_speed_multiplier", kivy::NumericProperty(1.0))
        .attribute("do_components", kivy::BooleanProperty(false))
        .attribute("currentmap", kivy::ObjectProperty(py::none()))

        .def("__init__", &CameraRig::init)
        .def("update_render_state", &CameraRig::update_render_state, "Makes the canvas show the present view.")
        .def("lock_scroll", &CameraRig::lock_scroll, {"distance_x", "distance_y"},
             "Limits a change of `camera_pos` to `currentmap`, and centres a map that is smaller than the view.")
        .def("update", &CameraRig::update, {"dt"}, "Moves towards the followed entity, and refreshes the view.")
        .def("on_size", &CameraRig::on_size, {"instance", "value"}, "Keeps the resized view within the map.")
        .def("on_entity_to_focus", &CameraRig::on_entity_to_focus, {"instance", "value"},
             "Starts following or, for None, stops.")
        .def("convert_from_screen_to_world", &CameraRig::convert_from_screen_to_world, {"pos"},
             "The world position under a point of the window.")
        .def("get_camera_center", &CameraRig::get_camera_center, "The world position at the centre of the view.")
        .def("get_camera_centered", &CameraRig::get_camera_centered, {"map_size", "camera_size", "camera_scale"},
             "For each axis, half of what the scaled view is larger than the map, or 0.")
        .def("look_at", &CameraRig::look_at, {"pos"}, "Centres the view on a world position, whatever the map.")

        .def("on_touch_down", &CameraRig::on_touch_down, {"touch"}, "Grabs a touch on the camera that no child takes.")
        .def("on_touch_move", &CameraRig::on_touch_move, {"touch"}, "Pans or zooms, unless an entity is followed.")
        .def("on_touch_up", &CameraRig::on_touch_up, {"touch"}, "Forgets a grabbed touch.")

        .def("add_widget", &CameraRig::add_widget, {"widget", "/"},
             "Draws a widget through the camera. A system goes to its place in `render_system_order`, first on top, "
             "and is registered with the world on the frame after the camera has one.")
        .def("remove_widget", &CameraRig::remove_widget, {"widget", "/"},
             "Removes a child. A system stays registered.");
    // Done once the class has all its attributes and methods. The factory is where Kivy's layout
    // language looks up a widget class by name.
    kivy::register_with_factory(camera.object());
}

}  // namespace plovix::modules
