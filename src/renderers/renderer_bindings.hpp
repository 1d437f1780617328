#pragma once

#include "framework/kivy.hpp"
#include "python/bind.hpp"
#include "renderers/renderer.hpp"

namespace plovix {

/// Binds a kind of renderer, lets layout files name it, and gives its table to be continued.
/// The first of `system_names` is its own `system_id`; `Vertex` is what its vertex step makes.
template <class Kind, class Vertex>
py::Class<Kind, Renderer> bind_renderer(py::Module& module, const char* name, const char* doc,
                                        const py::List& system_names) {
    py::Class<Kind, Renderer> kind(module, name, doc);
    kind.attribute("system_names", kivy::ListProperty(system_names))
        .attribute("system_id", kivy::StringProperty(system_names.item(0)))
        .attribute("attrib_layout_size", kivy::NumericProperty(static_cast<i32>(sizeof(Vertex))));
    kivy::register_with_factory(kind.object());
    return kind;
}

}  // namespace plovix
