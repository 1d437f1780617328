#pragma once

#include "models/vertex_model.hpp"

namespace plovix {

/// One vertex of a model, by the attribute names of its layout. It keeps the model alive and finds its record
/// at each access, so it follows a resize.
class Vertex : public py::Native {
public:
    static constexpr const char* python_module = VertexModel::python_module;

    /// A view of no record, which is all that Python can make.
    explicit Vertex(const std::optional<py::Dict>& format) : format_dict_(format ? py::Object(*format) : py::none()) {}
    Vertex(VertexModel& model, u32 index)
        : format_dict_(model.format_config().format_dict()), model_(model), index_(index) {}

    py::Object get(const py::Object& name) const;
    void set(const py::Object& name, const py::Object& value) const;

    void references(py::Visitor& visit) override { visit(format_dict_, model_); }

private:
    py::Ref<VertexModel> model() const;

    py::Object format_dict_;
    py::Ref<VertexModel> model_;
    u32 index_ = 0;
};

}  // namespace plovix
