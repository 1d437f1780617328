/*
 * Keeps a model's vertices and its 16-bit indices in two stores and edits them from Python values.
 * Most edits pass through write, which converts one component at a time and asks component for a
 * checked address. A conversion may run Python code that resizes the model, so addresses are found
 * afresh and loops read the vertex count again on each turn. Changes to the indices end in
 * count_indexed_vertices, which keeps vertices_indexed_ in step.
 */
#include "models/vertex_model.hpp"

#include <tuple>

#include "models/vertex.hpp"

namespace plovix {
namespace {

constexpr u16 rectangle_indices[] = {0, 1, 2, 2, 3, 0};

[[noreturn]] void raise_wrong_size() { py::raise(py::Exception, "Provided data doesn't match internal size"); }

// The order is lower left, upper left, upper right, lower right. rectangle_indices relies on it:
// its triangles 0, 1, 2 and 2, 3, 0 share the diagonal from lower left to upper right.
std::array<std::array<double, 2>, 4> corners_of(double left, double bottom, double right, double top) {
    return {{{left, bottom}, {left, top}, {right, top}, {right, bottom}}};
}

}  // namespace

u64 VertexModel::next_serial_ = 0;

// Indices are read in place as u16 and need that alignment. Vertices need none, because their
// components are copied in and out as bytes. New indices are all 0, so any index count above 0
// starts with vertices_indexed_ at 1.
VertexModel::VertexModel(u32 vert_count, u32 index_count, FormatConfig& config, Buffer& index_buffer,
                         Buffer& vertex_buffer, py::Name name)
    : indices_(index_buffer, index_count, sizeof(u16), alignof(u16)),
      vertices_(vertex_buffer, vert_count, config.size(), 1),
      format_config_(config),
      name_(std::move(name)),
      serial_(next_serial_++) {
    count_indexed_vertices();
}

void VertexModel::set_index_count(u32 count) {
    if (count != index_count()) {
        indices_.resize(count);
        // Shrinking may have dropped the highest index, and growing from none adds zeros that
        // count.
        count_indexed_vertices();
    }
}

void VertexModel::set_indices(const std::optional<py::List>& new_indices) {
    if (!new_indices) {
        py::raise(py::TypeError, "object of type 'NoneType' has no len()");
    }
    if (new_indices->size() != index_count()) {
        raise_wrong_size();
    }
    std::vector<u16> converted;
    try {
        // Goes through a tuple of the items, so that code run by a conversion can change the list
        // without disturbing the loop.
        for (const py::Object& index : py::Tuple::from(*new_indices)) {
            converted.push_back(py::to_integer<u16>(index, "GLushort"));
        }
    } catch (...) {
        // The indices converted before the failure are still stored: if the third is bad, the
        // first two are replaced and the rest stay.
        store_indices(converted);
        throw;
    }
    store_indices(converted);
}

py::Ref<Vertex> VertexModel::vertex(u32 index) {
    require_vertex(index);
    return py::make<Vertex>(*this, index);
}

py::List VertexModel::vertices() {
    py::List views;
    for (u32 i = 0; i < vertex_count(); ++i) {
        views.append(vertex(i));
    }
    return views;
}

void VertexModel::set_vertices(const std::optional<py::Dict>& vert_dict) {
    const py::Object records = vert_dict ? py::Object(*vert_dict) : py::none();
    // Python's max over a dict gives its highest key, so keys 0 to 2 need a vertex count of 3.
    // None or an empty dict fails with the error of max itself.
    const i32 last = py::builtin("max"_name)(records).as<i32>();
    if (std::int64_t{last} + 1 != vertex_count()) {
        raise_wrong_size();
    }
    // A gap in the keys shows up only here, when the missing record is looked up; the vertices
    // before it have been written by then.
    for (i32 i = 0; std::cmp_less(i, vertex_count()); ++i) {
        const py::Dict record = records[i].as<py::Dict>();
        for (const py::Object& name : record) {
            write(i, attribute(name), record[name]);
        }
    }
}

void VertexModel::copy_vertex_model(const VertexModel& to_copy) {
    if (to_copy.vertex_size() != vertex_size()) {
        py::raise(py::ValueError, "cannot copy vertices of {} bytes into a model with vertices of {}",
                  to_copy.vertex_size(), vertex_size());
    }
    // Both counts are matched first, so that the copies below have room for everything.
    set_vertex_count(to_copy.vertex_count());
    set_index_count(to_copy.index_count());
    store_indices(to_copy.indices());
    std::memmove(vertices_.data(), to_copy.vertex_data(),
                 std::min(vertices_.byte_size(), to_copy.vertices_.byte_size()));
    // Equal vertex size does not mean equal layout, so the bytes bring along the config that
    // describes them.
    format_config_ = to_copy.format_config_;
}

void VertexModel::set_textured_rectangle(float width, float height, const std::optional<py::List>& uvs) {
    set_vertex_count(4);
    set_index_count(std::size(rectangle_indices));
    store_indices(rectangle_indices);
    if (!uvs || uvs->size() != 4) {
        py::unpack<4>(uvs ? py::Object(*uvs) : py::none(), py::UnpackWords::engine);  // for its error
    }
    // A width of 10 and a height of 4 give corners from (-5, -2) to (5, 2).
    write_corners("pos"_name, offsetof(AttribLayout4F, pos),
                  corners_of(width * -0.5, height * -0.5, width * 0.5, height * 0.5));
    set_rectangle_uvs(uvs.value());
}

void VertexModel::set_rectangle_uvs(const py::List& uvs) {
    const auto uv = [&](std::size_t i) { return uvs.item(i).as<double>(); };
    // All four numbers are converted before the first write, so a bad one leaves the old uvs in
    // place. They stand for left, bottom, right and top, in that order.
    const std::array<double, 4> bounds{uv(0), uv(1), uv(2), uv(3)};
    write_corners("uvs"_name, offsetof(AttribLayout4F, uvs), std::apply(corners_of, bounds));
}

void VertexModel::set_all_vertex_attribute(const py::Name& attribute_name, const py::Object& value) {
    const Attribute target = attribute(attribute_name);
    for (u32 i = 0; i < vertex_count(); ++i) {
        write(i, target, value);
    }
}

void VertexModel::add_all_vertex_attribute(const py::Name& attribute_name, const py::Object& value) {
    combine_all(attribute_name, value, py::operator+);
}

void VertexModel::mult_all_vertex_attribute(const py::Name& attribute_name, const py::Object& value) {
    combine_all(attribute_name, value, py::operator*);
}

// One component is returned as a bare number, any other count as a list.
py::Object VertexModel::read(u32 index, const Attribute& attribute) const {
    const ComponentType& type = attribute.known_type();
    require_vertex(index);
    if (attribute.count == 1) {
        return type.read(component(index, attribute, 0));
    }
    const py::List values;
    for (i32 i = 0; i < attribute.count; ++i) {
        values.append(type.read(component(index, attribute, i)));
    }
    return values;
}

// A value that is neither list nor tuple counts as length 1, so an attribute of one component
// takes 5 as well as [5]. The length is checked before anything is written, but if a later
// component fails to convert, those before it keep their new values.
void VertexModel::write(u32 index, const Attribute& attribute, const py::Object& value) {
    const bool is_sequence = py::List::is_kind(value) || py::Tuple::is_kind(value);
    const std::size_t length = is_sequence ? value.size() : 1;
    if (std::cmp_not_equal(length, attribute.count)) {
        py::raise(AttributeCountError, "Expected list of length {} gotlist of size {}", attribute.count, length);
    }
    require_vertex(index);
    for (i32 i = 0; i < attribute.count; ++i) {
        const ComponentType& type = attribute.known_type();
        const ComponentType::Bytes bytes = type.convert(is_sequence ? value.item(i) : value, type.gl_name);
        std::memcpy(component(index, attribute, i), bytes.data(), type.width);
    }
}

void VertexModel::references(py::Visitor& visit) {
    indices_.references(visit);
    vertices_.references(visit);
    visit(std::as_const(format_config_));
}

void VertexModel::require_vertex(u32 index) const {
    if (index >= vertex_count()) {
        py::raise(py::IndexError);
    }
}

// Found anew for each component: the conversion of the one before may have resized the model.
std::byte* VertexModel::component(u32 index, const Attribute& attribute, i32 number) const {
    require_vertex(index);
    if (!attribute.fits(vertex_size())) {
        py::raise(py::ValueError, "the attribute reaches past the {} bytes of its vertex", vertex_size());
    }
    // With records of 20 bytes, component 1 of a float pair at offset 8 in vertex 3 lies at 60 + 8
    // + 4 = 72. The type cannot be null here: callers pass a number below the count, and for a
    // positive count fits has already raised for an unknown type.
    return vertices_.data() + std::size_t{index} * vertex_size() + attribute.offset + attribute.type->width * number;
}

void VertexModel::store_indices(std::span<const u16> values) {
    if (!values.empty()) {
        // Limited to the room in the store, since a conversion may have resized it. The values may
        // be the store's own when a model is copied onto itself, hence memmove.
        std::memmove(indices_.data(), values.data(), std::min(values.size_bytes(), indices_.byte_size()));
        count_indexed_vertices();
    }
}

void VertexModel::count_indexed_vertices() {
    // The highest index plus one: 0, 1, 2, 2, 3, 0 gives 4. The empty case is split off because
    // max needs at least one element. The sum is an int, so index 65535 gives 65536 and does not
    // wrap.
    vertices_indexed_ = indices().empty() ? 0 : std::ranges::max(indices()) + 1;
}

// Every new sprite comes through here, so the usual layouts are written without a look-up or an object.
void VertexModel::write_corners(const py::Object& name, u32 usual_offset, const Corners& corners) {
    for (u32 i = 0; i < corners.size(); ++i) {
        const auto [x, y] = corners[i];
        require_vertex(i);
        // The flag vouches that both pairs are floats at the usual offsets inside the record.
        // Otherwise usual_offset is ignored, and write uses the type and offset that the layout
        // names.
        if (format_config_->begins_with_pos_and_uvs()) {
            const float pair[] = {static_cast<float>(x), static_cast<float>(y)};
            std::memcpy(vertices_.data() + std::size_t{i} * vertex_size() + usual_offset, pair, sizeof pair);
        } else {
            write(i, attribute(name), py::tuple(x, y));
        }
    }
}

void VertexModel::combine_all(const py::Name& name, const py::Object& value,
                              py::Object (*operation)(const py::Object&, const py::Object&)) {
    const Attribute target = attribute(name);
    // Only a list is paired with the components: (1, 2) times [3, 4] gives (3, 8), and times 2
    // gives (2, 4). A tuple is handed whole to the operator for each component.
    const bool is_pairwise = py::List::is_kind(value);
    for (u32 i = 0; i < vertex_count(); ++i) {
        const py::Object current = read(i, target);
        if (target.count == 1) {
            write(i, target, operation(current, value));
            continue;
        }
        const py::List results;
        // Stops at the shorter side. Surplus numbers in the list are ignored, while a list that is
        // too short yields too few results, which write refuses with AttributeCountError.
        for (std::size_t k = 0; k < current.size() && (!is_pairwise || k < value.size()); ++k) {
            results.append(operation(current.item(k), is_pairwise ? value.item(k) : value));
        }
        write(i, target, results);
    }
}

py::Ref<VertexModel> get_test_model() {
    const auto new_buffer = [] {
        auto buffer = py::make<Buffer>(10 * kib, 1u, 1u);
        buffer->allocate_memory();
        return buffer;
    };
    const auto config = py::make<FormatConfig>(attrib_layout_4f.name(), attrib_layout_4f, sizeof(AttribLayout4F));
    // The local references to the buffers end here, but each store in the model keeps its own, so
    // the buffers live as long as the model needs them.
    return py::make<VertexModel>(4, 6, *config, *new_buffer(), *new_buffer(), "test_model");
}

}  // namespace plovix
