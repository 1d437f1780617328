/*
 * Reads one pending GL error and logs it; a failure to log is swallowed too, so a caller in the
 * middle of drawing carries on.
 */
#include "batching/gl.hpp"
#include "python/python.hpp"

namespace plovix {

void gl_log_debug_message(const char* label) noexcept {
    static constinit const py::Global Logger{"plovix_core.rendering.errprobe", "Logger"};
    if (const u32 code = glGetError(); code != GL_NO_ERROR) [[unlikely]] {
        py::ignoring_errors("plovix_core.rendering.errprobe.gl_log_debug_message", [&] {
            // The code appears in decimal and hex, as in 1282 / 502.
            Logger.get_or_builtin().call("error"_name, py::format("OpenGL Error ({0}) {1} / {1:x}", label, code));
        });
    }
}

}  // namespace plovix
