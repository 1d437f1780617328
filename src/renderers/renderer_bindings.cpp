/*
 * Fills the Python module with the renderer classes, the view of their component and the names
 * that games and the C++ code look up there. The order matters: `renderers` imports the names
 * first, because the base class takes its default blend factors from them. Then it binds the
 * component's type, which becomes the default of `component_type`, then `Renderer`, and last the
 * kinds that derive from it. The Kivy properties declared on the base are the settings that the
 * renderer's methods later read by name, so a string here must match the one in the method.
 */
#include "renderers/renderer_bindings.hpp"

#include "memory/record_view_bindings.hpp"
#include "renderers/render_component.hpp"
#include "renderers/renderer_kinds.hpp"

namespace plovix::modules {
namespace {

// These names are more than a convenience for games. `_set_blend_func` finds `glBlendFunc` through
// this module, and `Renderer::textures` finds `texture_manager` there, so dropping an import can
// break code that compiles.
void import_names(py::Module& module) {
    module.imports(attrib_layout_4f).imports(attrib_layout_7f).imports(attrib_layout_4f4ub);
    module.imports(texture_manager_variable).imports(kivy::Factory).imports(kivy::Clock).imports(py::partial);
    module.imports_from("kivy.properties",
                        {"BooleanProperty", "StringProperty", "NumericProperty", "ListProperty", "ObjectProperty"});
    module.imports_from("kivy.graphics", {"RenderContext", "Callback"});
    // For a game to set the blend factors with.
    module.imports_from("kivy.graphics.opengl",
                        {"glEnable", "glBlendFunc", "glDisable", "GL_SRC_ALPHA", "GL_ONE", "GL_ZERO", "GL_SRC_COLOR",
                         "GL_ONE_MINUS_SRC_COLOR", "GL_ONE_MINUS_SRC_ALPHA", "GL_DST_ALPHA", "GL_ONE_MINUS_DST_ALPHA",
                         "GL_DST_COLOR", "GL_ONE_MINUS_DST_COLOR"});
}

py::Object bind_component(py::Module& module) {
    using View = RenderComponent;
    // The read-only entries come straight from the fields of `RenderStruct`. The others go through
    // the view's methods, since most of them have to reach the model or the owner, and a plain
    // write to the field would leave batches and registrations behind. `model` is uneven on
    // purpose of its types: it reads as an object and is assigned a name.
    return bind_view<View>(module, "RenderComponent",
                           "What is drawn for an entity. Size, texture and counts change for all who share its model.")
        .readonly("entity_id", &RenderStruct::entity_id, "The entity that has the slot now, or 4294967295.")
        .property("width", &View::width, &View::set_width, "Of a quad. A negative one mirrors it; 0 is ignored.")
        .property("height", &View::height, &View::set_height, "Of a quad. A negative one mirrors it; 0 is ignored.")
        .readonly("batch_id", &RenderStruct::batch_id, "4294967295 while the entity is not batched.")
        .property("texture_key", &View::texture_key, &View::set_texture_key, "The name of the texture, or None.")
        .property("render", &View::render, &View::set_render, "Whether the entity is drawn.")
        .property("vertex_count", &View::vertex_count, &View::set_vertex_count)
        .property("index_count", &View::index_count, &View::set_index_count)
        .property("model", &View::model, &View::set_model, "Reads as a VertexModel; assign a model's name.",
                  "model_name")
        .object();
}

void bind_base(py::Module& module, const py::Object& component_type) {
    // Read back from the module, so `import_names` must have run.
    const py::Object source_alpha = module.object().attr("GL_SRC_ALPHA"_name);
    const py::Object one_minus_source_alpha = module.object().attr("GL_ONE_MINUS_SRC_ALPHA"_name);

    py::Class<Renderer, PooledCompHost> renderer(
        module, "Renderer",
        "Draws entities at their positions. Set `shader_source` to a shader that reads `pos` and `uvs`.");
    // The first of `system_names` has to equal `system_id`, or `place` refuses to batch any entity
    // with a ValueError. The `blend_factor` and `reset_blend_factor` defaults are the same pair,
    // so a game that changes the first pair still gets source-alpha blending back after the
    // renderer has drawn. `attrib_layout_size` feeds the size estimate; the frames themselves get
    // their vertex size from the `FrameFormat`.
    renderer.attribute("system_id", kivy::StringProperty("renderer"))
        .attribute("updateable", kivy::BooleanProperty(true))
        .attribute("renderable", kivy::BooleanProperty(true))
        .attribute("static_rendering", kivy::BooleanProperty(false))
        .attribute("force_update", kivy::BooleanProperty(false))
        .attribute("max_batches", kivy::NumericProperty(20))
        .attribute("size_of_batches", kivy::NumericProperty(256))
        .attribute("attrib_layout_size", kivy::NumericProperty(static_cast<i32>(sizeof(AttribLayout4F))))
        .attribute("frame_count", kivy::NumericProperty(2))
        .attribute("smallest_vertex_count", kivy::NumericProperty(4))
        .attribute("system_names", kivy::ListProperty(py::list("renderer", "position")))
        // Nothing is loaded until it is assigned, so assigning the default must count as a change.
        .attribute("shader_source", kivy::StringProperty("positionshader.glsl", "force_dispatch"_kw = true))
        .attribute("model_format", kivy::StringProperty("attrib_layout_4f"))
        .attribute("blend_factor_source", kivy::NumericProperty(source_alpha))
        .attribute("blend_factor_dest", kivy::NumericProperty(one_minus_source_alpha))
        .attribute("reset_blend_factor_source", kivy::NumericProperty(source_alpha))
        .attribute("reset_blend_factor_dest", kivy::NumericProperty(one_minus_source_alpha))
        .attribute("type_size", kivy::NumericProperty(static_cast<i32>(sizeof(RenderStruct))))
        .attribute("component_type", kivy::ObjectProperty(component_type))
        .readonly("update_trigger", &Renderer::update_trigger, "Call it for one forced update in the next frame.")
        .def("__init__", &Renderer::init)
        .def("on_shader_source", &Renderer::on_shader_source, {"instance", "value"}, "Loads the shader file.")
        .def("_set_blend_func", &Renderer::_set_blend_func, {"instruction"})
        .def("_reset_blend_func", &Renderer::_reset_blend_func, {"instruction"})
        .def("_update", &Renderer::_update, {"dt"}, "Runs `update` once, however much time has passed.")
        .def("update", &Renderer::update, {"force_update", "dt"},
             "Writes the next frame of every batch; with `static_rendering`, only when forced.")
        .def("allocate", &Renderer::allocate, {"master_buffer", "reserve_spec"},
             "Carves the records, and the frames of `max_batches` batches, from the master buffer.")
        .def("get_size_estimate", &Renderer::get_size_estimate, {"reserve_spec"},
             "About the KiB that the records and all batches would take.")
        .def("get_system_size", &Renderer::get_system_size, "The bytes that the records and all batches take.")
        .def("init_component", &Renderer::init_component, {"component_index", "entity_id", "zone_name", "args"},
             "Takes a dict with any of 'texture', 'size', 'model_key', 'copy', 'copy_name' and 'render'.")
        .def("clear_component", &Renderer::clear_component, {"component_index"}, "Resets a record.")
        .def("remove_component", &Renderer::remove_component, {"component_index"},
             "Takes the entity out of its batch and off its model, and frees the slot.")
        .def("batch_entity", &Renderer::batch_entity, {"entity_id"}, "Shows an entity that was unbatched.")
        .def("unbatch_entity", &Renderer::unbatch_entity, {"entity_id"},
             "Hides an entity and gives back its room in its batch.");
    // Registration lets layout files name the class. The base does it here, while `bind_renderer`
    // does it for the kinds that it binds.
    kivy::register_with_factory(renderer.object());
}

}  // namespace

void renderers(py::Module& module) {
    module.loads({"plovix_core.managers.asset_depots", "plovix_core.rendering.batching",
                  "plovix_core.systems.placement_units", "plovix_core.systems.size_units",
                  "plovix_core.systems.tint_units", "plovix_core.systems.turn_units"});
    import_names(module);
    // `bind_component` is evaluated first and hands its type to `bind_base`.
    bind_base(module, bind_component(module));
    // No attribute is set here, so it inherits the base's `system_id`, "renderer", along with
    // `system_names` and the rest.
    py::Class<PhysicsRenderer, Renderer>(module, "PhysicsRenderer", "A Renderer under another name.");
    // `bind_renderer` replaces three defaults: `system_names`, `system_id`, here
    // "rotate_renderer", and `attrib_layout_size`. The others are inherited, among them
    // `model_format`. Rectangles made for an entity therefore still have the format
    // "attrib_layout_4f", while `AttribLayout7F` describes the vertices that are written into the
    // frames.
    bind_renderer<RotateRenderer, AttribLayout7F>(
        module, "RotateRenderer", "Draws entities turned. Its shader reads `pos`, `uvs`, `rot` (degrees) and `center`.",
        py::list("rotate_renderer", "position", "rotate"));
    // As with the rotating kind, the shader is left at the inherited default, so a game has to set
    // `shader_source` to one that reads `vColor`. With three system names, a row in the size
    // estimate takes 24 bytes with 8-byte pointers, against 16 for the base.
    bind_renderer<ColorRenderer, AttribLayout8F>(module, "ColorRenderer",
                                                 "Draws entities tinted. Its shader reads `pos`, `uvs` and `vColor`.",
                                                 py::list("color_renderer", "position", "color"));
}

}  // namespace plovix::modules
