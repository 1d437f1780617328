#include "widgets/png_export.hpp"

#include "python/bytes.hpp"
#include "widgets/child_placement.hpp"

namespace plovix {
namespace {

constinit const py::Global ClearBuffers{"kivy.graphics", "ClearBuffers"};
constinit const py::Global ClearColor{"kivy.graphics", "ClearColor"};
constinit const py::Global Fbo{"kivy.graphics", "Fbo"};
constinit const py::Global Translate{"kivy.graphics", "Translate"};

/// Python's `try` and `finally`.
template <class Body, class Cleanup>
void try_finally(Body body, Cleanup cleanup) {
    try {
        body();
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
}

/// A cleared framebuffer onto which the widget's rectangle maps.
py::Object framebuffer_for(const PanelNode& widget) {
    const py::Object fbo = Fbo("size"_kw = widget.attr("size"_name), "with_stencilbuffer"_kw = true);
    const py::Object x = -widget.attr("x"_name), y = -widget.attr("y"_name);
    fbo.call("__enter__"_name);
    try_finally(
        [&] {
            ClearColor(0, 0, 0, 1);
            ClearBuffers();
            Translate(x, y, 0);
        },
        [&] { fbo.call("__exit__"_name, py::none(), py::none(), py::none()); });
    return fbo;
}

/// Kivy leaves the framebuffer bound when an instruction raises while it draws, and the window would draw into it
/// from then on.
void draw_into(const py::Object& fbo) {
    try {
        fbo.call("draw"_name);
    } catch (const py::Error&) {
        try {
            fbo.call("release"_name);
        } catch (const py::Error&) {  // it was not bound any more
        }
        throw;
    }
}

/// The framebuffer's texture with its top row first, as in an image file. A mirroring matrix would not reach what a
/// camera draws, which has matrices of its own, and Kivy 1.9 ignores `flipped` when it saves.
py::Object upright_texture(const py::Object& fbo) {
    const py::Object texture = fbo.attr("texture"_name);
    const auto pixels = fbo.attr("pixels"_name).as<py::Bytes>();
    const std::string_view bottom_up = pixels.view();
    const std::size_t row_size = std::size_t{4} * texture.attr("width"_name).as<u32>();
    std::string top_down;
    for (std::size_t end = bottom_up.size(); end >= row_size; end -= row_size) {
        top_down += bottom_up.substr(end - row_size, row_size);
    }
    texture.call("blit_buffer"_name, py::Bytes(top_down), "colorfmt"_kw = "rgba");
    return texture;
}

// Kivy's image writers answer True also when they could not open the file.
void save(const py::Object& texture, const py::Object& filename) {
    const py::Object os = py::import("os"), path = os.attr("path"_name);
    const bool written = texture.call("save"_name, filename, "flipped"_kw = false).truthy() &&
                         path.call("isfile"_name, filename).truthy() &&
                         os.call("access"_name, filename, os.attr("W_OK"_name)).truthy() &&
                         path.call("getsize"_name, filename).truthy();
    if (!written) {
        py::raise(py::IOError, "Cannot write the image {!r}", filename);
    }
}

}  // namespace

void export_to_png(const PanelNode& widget, const py::Object& filename) {
    const py::Object canvas = widget.canvas;
    if (canvas.is_none()) {
        py::raise(py::ValueError, "Cannot export {!r}, it has no canvas", widget);
    }
    // Kivy cannot make such a framebuffer, and fails half way through trying.
    if (widget.attr("width"_name) < 1 || widget.attr("height"_name) < 1) {
        py::raise(py::ValueError, "Cannot export {!r}, it covers no pixel", widget);
    }
    const py::Object fbo = framebuffer_for(widget), parent = widget.attr("parent"_name);
    const auto draw = [&] {
        fbo.call("add"_name, canvas);
        try_finally([&] { draw_into(fbo); }, [&] { fbo.call("remove"_name, canvas); });
    };

    // An instruction can be in only one group at a time.
    if (const auto group = parent.is_none() ? std::nullopt : group_holding(parent.attr("canvas"_name), canvas)) {
        const py::Object position = group->call("indexof"_name, canvas);
        group->call("remove"_name, canvas);
        try_finally(draw, [&] {
            if (widget.attr("parent"_name).is(parent)) {
                group->call("insert"_name, position, canvas);
            }
        });
    } else {
        draw();
    }
    save(upright_texture(fbo), filename);
}

}  // namespace plovix
