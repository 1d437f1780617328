#pragma once

#include "memory/record_view.hpp"
#include "renderers/renderer.hpp"

namespace plovix {

/// The view of a `RenderStruct`. Size, texture and counts are the model's, and change for all who share it.
/// An assignment that fails changes nothing. What needs a model raises `NoComponentActiveError` without one.
class RenderComponent : public ViewOf<RenderStruct> {
public:
    static constexpr const char* python_module = Renderer::python_module;

    using ViewOf::ViewOf;

    // For a quad around the origin. A negative size mirrors it, and 0 is ignored.
    double width() const { return extent(0); }
    double height() const { return extent(1); }
    void set_width(float width) const { set_extent(0, width); }
    void set_height(float height) const { set_extent(1, height); }

    /// The texture's name, or None.
    py::Object texture_key() const;
    void set_texture_key(const py::Name& name) const;

    bool render() const { return record().render != 0; }
    void set_render(StrictFlag render) const { record().render = render.value; }

    u32 vertex_count() const { return model()->vertex_count(); }
    u32 index_count() const { return model()->index_count(); }
    void set_vertex_count(i32 count) const;
    void set_index_count(i32 count) const;

    py::Ref<VertexModel> model() const;
    void set_model(const py::Name& model_name) const { owner()->switch_model(record(), model_name); }

private:
    py::Ref<Renderer> owner() const;
    /// The model, which must have four corners.
    py::Ref<VertexModel> quad() const;
    double extent(u32 axis) const;
    void set_extent(u32 axis, float extent) const;
};

}  // namespace plovix
