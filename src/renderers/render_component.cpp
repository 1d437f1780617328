/*
 * Reads and edits the model and texture key that an entity's render record refers to. Edits that
 * keep the mesh size and the texture group are written directly; the others go through the owner's
 * `rebatch`, which receives the new key and size along with a callback that makes the change.
 * `model` and `owner` throw for a record that is not in use.
 */
#include "renderers/render_component.hpp"

#include <cmath>

namespace plovix {
namespace {

/// On which side of the origin each corner of a quad lies, along x and along y.
constexpr float corner_sides[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

[[noreturn]] void raise_not_in_use() { py::raise(NoComponentActiveError, "the render component is not in use"); }

}  // namespace

// The record holds a plain pointer; the returned reference keeps the model alive while the caller
// works on it.
py::Ref<VertexModel> RenderComponent::model() const {
    if (!record().model) {
        raise_not_in_use();
    }
    return *record().model;
}

py::Ref<Renderer> RenderComponent::owner() const {
    if (!record().owner || record().owner->is_being_destroyed()) {
        raise_not_in_use();
    }
    return *record().owner;
}

py::Ref<VertexModel> RenderComponent::quad() const {
    py::Ref<VertexModel> shape = model();
    if (shape->vertex_count() < std::size(corner_sides)) {
        py::raise(py::IndexError, "the model {!r} has fewer than four vertices", shape->name());
    }
    return shape;
}

double RenderComponent::extent(u32 axis) const {
    const py::Ref<VertexModel> shape = model();
    // Judged by the first vertex alone, as if the model were centred on the origin: an x of -50
    // gives a width of 100.
    return std::abs(shape->read(0, shape->attribute("pos"_name)).item(axis).as<double>() * 2);
}

void RenderComponent::set_extent(u32 axis, float extent) const {
    if (extent == 0) {
        return;
    }
    const py::Ref<VertexModel> shape = quad();
    const Attribute pos = shape->attribute("pos"_name);
    for (u32 corner = 0; corner < std::size(corner_sides); ++corner) {
        const py::Object point = shape->read(corner, pos);
        // An extent of 100 along axis 0 puts the corners at x = -50, -50, 50, 50. The point's
        // other values are written back as read. `axis` must be 0 or 1, the columns of
        // `corner_sides`.
        point.set_item(axis, corner_sides[corner][axis] * extent * 0.5f);
        shape->write(corner, pos, point);
    }
}

py::Object RenderComponent::texture_key() const {
    const u32 key = record().tex_key;
    return key == no_index ? py::none() : Renderer::textures().get_texname_from_texkey(key);
}

void RenderComponent::set_texture_key(const py::Name& name) const {
    const TextureLookup textures = Renderer::textures();
    // The look-ups come before the change, so one that throws leaves model and record as they
    // were.
    const u32 old_group_key = textures.get_groupkey_from_texkey(record().tex_key);
    const u32 key = textures.get_texkey_from_name(name);
    const py::List uvs = textures.get_uvs(key);
    const bool keeps_its_batch = textures.get_texkey_in_group(key, old_group_key);

    const py::Ref<VertexModel> shape = quad();
    // Captures locals by reference, so it must run before this function returns.
    const auto change = [&] {
        shape->set_rectangle_uvs(uvs);
        record().tex_key = key;
    };
    if (keeps_its_batch) {
        change();
    } else {
        owner()->rebatch(record(), key, size_of(*shape), change);
    }
}

void RenderComponent::set_vertex_count(i32 count) const {
    const py::Ref<VertexModel> shape = model();
    // Holds the new count while the model still has the old one. A plain cast would turn -1 into
    // 4294967295, hence the conversion through `Object`.
    const MeshSize size{py::Object(count).as<u32>(), shape->index_count()};
    owner()->rebatch(record(), record().tex_key, size, [&] { shape->set_vertex_count(size.vertex_count); });
}

void RenderComponent::set_index_count(i32 count) const {
    const py::Ref<VertexModel> shape = model();
    const MeshSize size{shape->vertex_count(), py::Object(count).as<u32>()};
    owner()->rebatch(record(), record().tex_key, size, [&] { shape->set_index_count(size.index_count); });
}

}  // namespace plovix
