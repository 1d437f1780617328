#include "framework/kivy.hpp"
#include "python/bind.hpp"
#include "widgets/screens.hpp"

namespace plovix::modules {
namespace {

constinit const py::Global Screen{"kivy.uix.screenmanager", "Screen"};
constinit const py::Global ScreenManager{"kivy.uix.screenmanager", "ScreenManager"};

}  // namespace

void stagepanes(py::Module& module) {
    module.imports(kivy::StringProperty).imports(ScreenManager).imports(Screen);

    constexpr const char* touch_doc = "Offers the touch to the screens, and never claims it.";
    py::PythonClass(module, "GameScreenManager",
                    "Shows the screen that belongs to the world's state. Give it to the world as `gamescreenmanager`.",
                    ScreenManager)
        .attribute("state", kivy::StringProperty("initial"))
        .def("__init__", &GameScreenManager::init)
        .def("on_state", &GameScreenManager::on_state, {"instance", "value"},
             "Shows the screen that `states` names for the new state, if it names one.")
        .def("on_touch_down", &GameScreenManager::on_touch_down, {"touch"}, touch_doc)
        .def("on_touch_up", &GameScreenManager::on_touch_up, {"touch"}, touch_doc)
        .def("on_touch_move", &GameScreenManager::on_touch_move, {"touch"}, touch_doc)
        .create();

    py::PythonClass(module, "GameScreen", "A screen of a GameScreenManager.", Screen)
        .attribute("name", kivy::StringProperty("default_screen_id"))
        .create();
}

}  // namespace plovix::modules
