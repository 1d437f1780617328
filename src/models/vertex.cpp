/*
 * Resolves attribute names through the layout's dict, then has the model read or write the record.
 * The name comes first, so an unknown one raises AttributeError even without a model.
 */
#include "models/vertex.hpp"

namespace plovix {

py::Object Vertex::get(const py::Object& name) const {
    const Attribute attribute = Attribute::find(format_dict_, name);
    return model()->read(index_, attribute);
}

void Vertex::set(const py::Object& name, const py::Object& value) const {
    const Attribute attribute = Attribute::find(format_dict_, name);
    model()->write(index_, attribute, value);
}

py::Ref<VertexModel> Vertex::model() const {
    if (!model_) {
        py::raise(py::ValueError, "this Vertex belongs to no model");
    }
    return model_;
}

}  // namespace plovix
