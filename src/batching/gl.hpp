#pragma once

// OpenGL itself. For source files only: whoever uses the engine's headers needs no GL headers.

#define GLEW_NO_GLU
#include <GL/glew.h>

#include "batching/error_probe.hpp"

namespace plovix {

/// Finds GL's entry points, the first time that it is called with a context current. Raises without one.
void load_gl();

/// `GL_MAX_VERTEX_ATTRIBS`, read by `load_gl`: no location at or beyond it exists. GLES 2 promises only 8.
GLuint vertex_attribute_locations();

}  // namespace plovix
