#pragma once

#include <unordered_map>

#include "models/vertex_model.hpp"

namespace plovix {

/// Keeps alive the models that records point to, since a record cannot hold a reference itself.
class ModelHolds {
public:
    void hold(VertexModel& model) { ++holds_.try_emplace(&model, model).first->second.records; }
    /// May destroy the model: take the record's pointer away first.
    void release(VertexModel& model) {
        const py::Ref<VertexModel> outlives_the_entry = model;
        if (--holds_.at(&model).records == 0) {
            holds_.erase(&model);
        }
    }
    bool empty() const { return holds_.empty(); }

    void references(py::Visitor& visit) const {
        for (const auto& [address, hold] : holds_) {
            visit(hold.model);
        }
    }

private:
    struct Hold {
        explicit Hold(VertexModel& model) : model(model) {}

        py::Ref<VertexModel> model;
        u32 records = 0;
    };

    std::unordered_map<const VertexModel*, Hold> holds_;
};

}  // namespace plovix
