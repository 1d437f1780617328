/*
 * Loads GL's entry points once, and keeps the number of attribute locations that the context
 * offers.
 */
#include "batching/gl.hpp"

#include <algorithm>

#include "python/error.hpp"

namespace plovix {
namespace {

// Stays 0 until `load_gl` succeeds.
GLuint location_count = 0;

}  // namespace

void load_gl() {
    static bool loaded = false;
    if (loaded) {
        return;
    }
    // Under EGL or Wayland GLEW finds everything but GLX, and reports that.
    if (const GLenum status = glewInit(); status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
        py::raise(py::RuntimeError, "cannot load OpenGL: {}",
                  reinterpret_cast<const char*>(glewGetErrorString(status)));
    }
    if (!GLEW_VERSION_2_0) {
        py::raise(py::RuntimeError, "Plovix needs OpenGL 2.0 or later");
    }
    GLint locations = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &locations);
    // A negative answer would become a huge unsigned count.
    location_count = static_cast<GLuint>(std::max(locations, 0));
    // Set last, so that a call that raised is tried again in full.
    loaded = true;
}

GLuint vertex_attribute_locations() { return location_count; }

}  // namespace plovix
