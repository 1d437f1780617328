#pragma once

#include "python/python.hpp"

namespace plovix {

/// A Kivy `ScreenManager` that shows the screen of the world's state. Its attribute `states` maps a state's name to a
/// screen's name, or to None for a state that keeps the screen; the world fills it.
class GameScreenManager : public py::Facade {
public:
    using Facade::Facade;

    void init(const py::Kwargs& kwargs) const;
    void on_state(const py::Object& instance, const py::Object& value) const;

    // These never claim a touch, so the game under the screens sees it too.
    void on_touch_down(const py::Object& touch) const { base().call("on_touch_down"_name, touch); }
    void on_touch_move(const py::Object& touch) const { base().call("on_touch_move"_name, touch); }
    void on_touch_up(const py::Object& touch) const { base().call("on_touch_up"_name, touch); }

private:
    py::Object base() const;
};

}  // namespace plovix
