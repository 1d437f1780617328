#pragma once

namespace plovix {

/// Logs one pending GL error, if there is any, under a label of the form "Class.method-glCall".
/// This is all that a GL error ever leads to.
void gl_log_debug_message(const char* label) noexcept;

}  // namespace plovix
