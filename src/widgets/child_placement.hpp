#pragma once

// Where a child goes in its parent's `children` and canvas. Parent and child may each be a `Widget` or a `PanelNode`.

#include "framework/kivy.hpp"

namespace plovix {

/// Where the checks of `place_child` find the class that a child may be besides a `PanelNode`, and the exception
/// that they raise. Both are read at each use.
struct WidgetNames {
    const py::Global& widget;
    const py::Global& exception;
};
inline constexpr WidgetNames kivy_widget_names{kivy::Widget, kivy::WidgetException};

/// Makes `widget`, or the widget behind that proxy, a child of `parent` at `index` of its `children`; index 0 is drawn
/// on top. `canvas` "before" or "after" names a group of the parent's canvas, and counts only for a child that goes
/// on top. A refusal changes nothing. On a `Widget` parent, `Widget.remove_widget` undoes all of it.
void place_child(const py::Object& parent, const py::Object& widget, const py::Object& index, const py::Object& canvas,
                 const WidgetNames& names = kivy_widget_names);

/// Enter a child in its parent's `children` and canvas, and take it out of them. Neither checks anything or touches
/// the child's own properties, so together they move a child unnoticed.
void list_child(const py::Object& parent, const py::Object& child, const py::Object& index,
                const py::Object& canvas = {});
void unlist_child(const py::Object& parent, const py::Object& child);

/// Whichever of a canvas and its after and before groups holds the instruction, if any.
std::optional<py::Object> group_holding(const py::Object& canvas, const py::Object& instruction);

}  // namespace plovix
