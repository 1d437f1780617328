#pragma once

// What each version of Kivy asks of a widget that is not a `Widget`, and of a parent that places its own children.

#include "python/python.hpp"

namespace plovix::kivy {

/// Gives a finished widget class the further events, properties and methods that this Kivy's builder, window and
/// widgets expect. The methods are `Widget`'s own.
void complete_widget_class(const py::Object& cls);

/// Applies the layout rules of a widget that was made by a call, not by a layout file.
void apply_layout_rules(const py::Object& widget);

/// Has Kivy set up the storage of every property of the object now. Kivy 2 does it at a property's first use, and a
/// finaliser or a collector's callback that sets the same property meanwhile crashes it or loses the value.
void link_properties(const py::Object& dispatcher);

/// Disables a new child of a disabled parent, in the way that the parent's `remove_widget` expects.
void pass_on_disabled(const py::Object& parent, const py::Object& child);

/// Starts and stops routing to a child the motion events that it asks for. It is in `children` for the first.
void route_motion(const py::Object& parent, const py::Object& child);
void stop_routing_motion(const py::Object& parent, const py::Object& child);

}  // namespace plovix::kivy
