/*
 * Exposes Vertex and VertexModel to Python, with a maker of test models and the error for a wrong
 * number of components. A vertex's attributes are not declared one by one: their names go to
 * Vertex::get and Vertex::set, which consult the layout. Thus model[0].pos = (1, 2) makes a view,
 * resolves "pos" and ends in VertexModel::write.
 */
#include "models/vertex.hpp"
#include "python/bind.hpp"

namespace plovix::modules {

void model(py::Module& module) {
    // The first module declares FormatConfig, and the second loads bytestore for Buffer; the
    // VertexModel constructor takes both.
    module.loads({"plovix_core.rendering.attrib_layouts", "plovix_core.memory_handlers.block"});
    // Python calls __getattr__ only when the normal look-up finds nothing, but __setattr__ for
    // each assignment. Setting a name that the layout lacks therefore raises AttributeError and
    // creates no new attribute.
    py::Class<Vertex>(module, "Vertex", "One vertex of a model. Its attributes are those of the model's layout.")
        .constructor<const std::optional<py::Dict>&>({"format"})
        .def("__getattr__", &Vertex::get, {"name"})
        .def("__setattr__", &Vertex::set, {"name", "value"});

    // Both buffers have the same type, so passing them in the wrong order is not noticed; the
    // index buffer comes first. Reading vertices gives views that write through to the model,
    // whereas indices gives a copy, which has to be assigned back as a whole to take effect.
    py::Class<VertexModel>(module, "VertexModel", "Vertices of one layout, and the indices of their triangles.")
        .constructor<u32, u32, FormatConfig&, Buffer&, Buffer&, py::Name>(
            {"vert_count", "index_count", "config", "index_buffer", "vertex_buffer", "name"})
        .readonly("name", &VertexModel::name)
        .readonly("format_config", &VertexModel::format_config)
        .property("vertex_count", &VertexModel::vertex_count, &VertexModel::set_vertex_count,
                  "Setting it keeps the vertices that fit; new ones are zeroed.")
        .property("index_count", &VertexModel::index_count, &VertexModel::set_index_count,
                  "Setting it keeps the indices that fit; new ones are 0.")
        .property("vertices", &VertexModel::vertices, &VertexModel::set_vertices,
                  "Reads as a list of Vertex; takes {index: {attribute: value}} with every index.", "vert_dict")
        .property("indices", &VertexModel::index_list, &VertexModel::set_indices,
                  "A copy of the indices; takes a list of exactly index_count.", "new_indices")
        .def("__getitem__", &VertexModel::vertex, {"index"}, "A view of one vertex.")
        .def("copy_vertex_model", &VertexModel::copy_vertex_model, {"to_copy", "/"},
             "Takes the vertices and indices of a model whose vertices have the same size.")
        .def("set_textured_rectangle", &VertexModel::set_textured_rectangle, {"width", "height", "uvs"},
             "Makes this a rectangle around the origin; uvs is [u, v, u, v] of its lower left and upper right.")
        .def("set_all_vertex_attribute", &VertexModel::set_all_vertex_attribute, {"attribute_name", "value"},
             "Sets one attribute of every vertex.")
        .def("add_all_vertex_attribute", &VertexModel::add_all_vertex_attribute, {"attribute_name", "value"},
             "Adds a number, or a list with one for each component, to one attribute of every vertex.")
        .def("mult_all_vertex_attribute", &VertexModel::mult_all_vertex_attribute, {"attribute_name", "value"},
             "Multiplies one attribute of every vertex by a number, or by a list with one for each component.");

    module.imports(attrib_layout_4f)
        .imports(attrib_layout_7f)
        .def("get_test_model", get_test_model, "A blank model of 4 vertices and 6 indices, in buffers of its own.")
        .exception(AttributeCountError, "A value has more or fewer components than its vertex attribute.");
}

}  // namespace plovix::modules
