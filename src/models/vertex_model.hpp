#pragma once

#include "models/attrib_layouts.hpp"
#include "models/attribute.hpp"
#include "models/model_store.hpp"
#include "models/vertex_records.hpp"

namespace plovix {

class Vertex;

/// Geometry in static memory: vertex records of one layout, and the 16-bit indices that make triangles of them.
class VertexModel : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.rendering.model";

    /// Both buffers count in bytes. Vertices and indices start zeroed.
    VertexModel(u32 vert_count, u32 index_count, FormatConfig& config, Buffer& index_buffer, Buffer& vertex_buffer,
                py::Name name);
    ~VertexModel() override { indices_.release(); }

    // What the renderers read for each sprite. Addresses hold until the next call into Python.
    u32 vertex_count() const { return vertices_.count(); }
    u32 index_count() const { return indices_.count(); }
    /// The stride of `vertex_data`. Records need not be aligned: read them with `memcpy`.
    u32 vertex_size() const { return vertices_.element_size(); }
    const std::byte* vertex_data() const { return vertices_.data(); }
    std::span<const u16> indices() const { return {reinterpret_cast<const u16*>(indices_.data()), index_count()}; }
    /// Whether every index names one of the vertices.
    bool indices_in_range() const { return vertices_indexed_ <= vertex_count(); }

    MemoryBlock& vertices_block() const { return vertices_.block(); }
    MemoryBlock& indices_block() const { return indices_.block(); }
    FormatConfig& format_config() const { return *format_config_; }
    const py::Name& name() const { return name_; }
    /// Models are numbered as they are made, so that a caller can tell a model that its call made from one that was
    /// there before, without holding either.
    u64 serial() const { return serial_; }
    /// The serial that the next model will have.
    static u64 next_serial() { return next_serial_; }

    /// Each keeps what fits and zeroes what is new. If it throws, nothing has changed.
    void set_vertex_count(u32 count) { vertices_.resize(count); }
    void set_index_count(u32 count);

    py::List index_list() const { return py::list_of(std::vector<u16>(indices().begin(), indices().end())); }
    /// Takes exactly `index_count` numbers, and stores those before the first that is no index.
    void set_indices(const std::optional<py::List>& new_indices);
    py::Ref<Vertex> vertex(u32 index);
    py::List vertices();
    /// Takes {vertex index: {attribute name: value}}, with every index in it.
    void set_vertices(const std::optional<py::Dict>& vert_dict);

    /// Takes the counts, the layout and the contents of a model whose records have the same size.
    void copy_vertex_model(const VertexModel& to_copy);
    /// Makes this a rectangle around the origin: lower left, upper left, upper right, lower right.
    /// `uvs` is [u, v, u, v] of the first and the third corner. Other attributes keep their values.
    void set_textured_rectangle(float width, float height, const std::optional<py::List>& uvs);
    /// Only the texture coordinates of such a rectangle.
    void set_rectangle_uvs(const py::List& uvs);

    void set_all_vertex_attribute(const py::Name& attribute_name, const py::Object& value);
    void add_all_vertex_attribute(const py::Name& attribute_name, const py::Object& value);
    void mult_all_vertex_attribute(const py::Name& attribute_name, const py::Object& value);

    Attribute attribute(const py::Object& name) const { return Attribute::find(format_config_->format_dict(), name); }
    /// A number for an attribute of one component, else a list. A missing vertex is a bare IndexError.
    py::Object read(u32 index, const Attribute& attribute) const;
    /// Takes a list, a tuple or a lone number, and stores the components before the first that does not convert.
    void write(u32 index, const Attribute& attribute, const py::Object& value);

    void references(py::Visitor& visit) override;

private:
    using Corners = std::array<std::array<double, 2>, 4>;

    void require_vertex(u32 index) const;
    std::byte* component(u32 index, const Attribute& attribute, i32 number) const;
    void store_indices(std::span<const u16> values);
    void count_indexed_vertices();
    void write_corners(const py::Object& name, u32 usual_offset, const Corners& corners);
    void combine_all(const py::Name& name, const py::Object& value,
                     py::Object (*operation)(const py::Object&, const py::Object&));

    ModelStore indices_;
    ModelStore vertices_;
    u32 vertices_indexed_ = 0;  // one more than the highest index
    py::Ref<FormatConfig> format_config_;
    py::Name name_;
    u64 serial_;

    static u64 next_serial_;
};

/// Raised for a value with more or fewer components than its attribute.
inline constinit const py::Global AttributeCountError{VertexModel::python_module, "AttributeCountError"};

/// A blank sprite-sized model, in buffers of its own.
py::Ref<VertexModel> get_test_model();

}  // namespace plovix
