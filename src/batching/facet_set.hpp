#pragma once

#include "batching/indexed_batch.hpp"

namespace plovix {

/// The canvas instruction that draws one batch. Kivy binds its `texture` before it.
class FacetSet : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.rendering.facetset";

    /// Clears the batch's frames, unless the collector has taken the batch away first.
    ~FacetSet() override;

    void init(const py::Kwargs& kwargs);

    /// What Kivy's drawing of the canvas comes to. Without a batch, nothing.
    void apply(bool flagged) noexcept;

    void references(py::Visitor& visit) override { visit(batch_); }

private:
    py::Ref<IndexedBatch> batch_;
};

}  // namespace plovix
