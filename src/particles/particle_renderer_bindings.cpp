/*
 * Binds ParticleRenderer to Python with AttribLayout9F4UB as its vertex type, importing the
 * layout's module first because that import registers the format which `model_format` names by
 * default.
 */
#include "particles/particle_renderer.hpp"
#include "particles/particle_vertex.hpp"
#include "renderers/renderer_bindings.hpp"

namespace plovix::modules {

void spark_painters(py::Module& module) {
    module.loads({"plovix_core.systems.renderers"});
    module.imports(attrib_layout_9f4ub);
    bind_renderer<ParticleRenderer, AttribLayout9F4UB>(
        module, "ParticleRenderer",
        "Draws particles. Its shader reads `pos`, `uvs`, `center`, `scale`, `rotate` (radians) and `v_color`.",
        py::list("particle_renderer", "position", "scale", "rotate", "color"))
        .attribute("model_format", kivy::StringProperty(attrib_layout_9f4ub.name()));
}

}  // namespace plovix::modules
