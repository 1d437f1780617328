#pragma once

// OpenGL itself. For source files only: whoever uses the engine's headers needs no GL headers.

#define GLEW_NO_GLU
#include <GL/glew.h>

#include "batching/error_probe.hpp"

namespace plovix {

/// Finds GL's entry points, the first time that it is called with a context current. Raises without one.
void load_gl();

}  // namespace plovix
