#include "batching/gl.hpp"

#include "python/error.hpp"

namespace plovix {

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
    loaded = true;
}

}  // namespace plovix
