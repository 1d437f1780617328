#pragma once

// Plain data that tells an editor how to offer an effect's parameters. The engine reads none of it, and an emitter
// accepts values outside these bounds. Each call builds all of it anew.

#include "python/python.hpp"

namespace plovix {

/// A slider or a choice for each parameter, by its name.
py::Dict describe_editor_fields();

/// Each panel's label and parameters, and under "panel_order" the order of the panels.
py::Dict describe_editor_panels();

}  // namespace plovix
