#pragma once

#include "widgets/panel_node.hpp"

namespace plovix {

/// Saves what a widget draws inside its rectangle, on opaque black. Raises when no file was written. Whatever
/// happens, the widget's canvas returns to the place that held it.
void export_to_png(const PanelNode& widget, const py::Object& filename);

}  // namespace plovix
