#pragma once

// The names of Kivy that several folders use. Each imports its module at its first use.

#include "python/python.hpp"

namespace plovix::kivy {

inline constinit const py::Global AliasProperty{"kivy.properties", "AliasProperty"};
inline constinit const py::Global BooleanProperty{"kivy.properties", "BooleanProperty"};
inline constinit const py::Global DictProperty{"kivy.properties", "DictProperty"};
inline constinit const py::Global ListProperty{"kivy.properties", "ListProperty"};
inline constinit const py::Global NumericProperty{"kivy.properties", "NumericProperty"};
inline constinit const py::Global ObjectProperty{"kivy.properties", "ObjectProperty"};
inline constinit const py::Global ReferenceListProperty{"kivy.properties", "ReferenceListProperty"};
inline constinit const py::Global StringProperty{"kivy.properties", "StringProperty"};

inline constinit const py::Global Builder{"kivy.lang", "Builder"};
inline constinit const py::Global Clock{"kivy.clock", "Clock"};
inline constinit const py::Global EventDispatcher{"kivy.event", "EventDispatcher"};
inline constinit const py::Global EventLoop{"kivy.base", "EventLoop"};
inline constinit const py::Global Factory{"kivy.factory", "Factory"};
inline constinit const py::Global Logger{"kivy.logger", "Logger"};
inline constinit const py::Global RenderContext{"kivy.graphics", "RenderContext"};
inline constinit const py::Global Widget{"kivy.uix.widget", "Widget"};
inline constinit const py::Global WidgetException{"kivy.uix.widget", "WidgetException"};
inline constinit const py::Global Window{"kivy.core.window", "Window"};

/// Kivy's graphics objects call GL as they are made, which crashes while there is no window.
inline void ensure_window() { EventLoop.call("ensure_window"_name); }

template <class... Keywords>
py::Object make_render_context(Keywords&&... keywords) {
    ensure_window();
    return RenderContext(std::forward<Keywords>(keywords)...);
}

/// Has `clock` call a `py::partial` on the next frame, after those that were given here before it.
inline void schedule_in_turn(const py::Object& clock, const py::Object& partial) {
    // Kivy 1.9 sorts events into buckets by the address of `__self__`, and keeps their order only within a bucket.
    partial.set_attr("__self__"_name, clock);
    clock.call("schedule_once"_name, partial);
}

/// Lets layout files name a class.
inline void register_with_factory(const py::Object& cls) {
    Factory.call("register"_name, cls.attr("__name__"_name), "cls"_kw = cls);
}

}  // namespace plovix::kivy
