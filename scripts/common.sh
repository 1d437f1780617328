# Shared by the scripts beside it. Source it; it leaves the shell in the project's root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

say() { printf '\n== %s\n' "$*"; }

# Prints the path of a Python 2.7 from PATH or pyenv, or nothing.
find_python27() {
    local candidate
    for candidate in python2.7 "$(pyenv prefix 2.7 2>/dev/null || true)/bin/python2.7"; do
        if "$candidate" -c 'import sys; print(sys.executable)' 2>/dev/null; then
            return
        fi
    done
}

has_display() { [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; }

# Runs a command on the current display, or under Xvfb when there is none.
with_display() {
    if has_display; then
        "$@"
    else
        xvfb-run --auto-servernum --server-args='-screen 0 1280x1024x24' "$@"
    fi
}
