#pragma once

// Where a child goes in its parent's `children` and canvas. Parent and child may each be a `Widget` or a `PanelNode`.

#include "python/python.hpp"

namespace plovix {

/// Makes `widget`, or the widget behind that proxy, a child of `parent` at `index` of its `children`; index 0 is drawn
/// on top. `canvas` "before" or "after" names a group of the parent's canvas, and counts only for a child that goes
/// on top. A refusal changes nothing. On a `Widget` parent, `Widget.remove_widget` undoes all of it.
void place_child(const py::Object& parent, const py::Object& widget, const py::Object& index, const py::Object& canvas);

/// Enter a child in its parent's `children` and canvas, and take it out of them. Neither checks anything or touches
/// the child's own properties, so together they move a child unnoticed.
void list_child(const py::Object& parent, const py::Object& child, const py::Object& index,
                const py::Object& canvas = {});
void unlist_child(const py::Object& parent, const py::Object& child);

/// Whichever of a canvas and its after and before groups holds the instruction, if any.
std::optional<py::Object> group_holding(const py::Object& canvas, const py::Object& instruction);

}  // namespace plovix
