/*
 * Connects Kivy's drawing to a batch: `init` registers the instruction, and `apply` then draws the
 * batch, after advancing it if Kivy flagged a change.
 */
#include "batching/facet_set.hpp"

#include "framework/graphics.hpp"
#include "framework/kivy.hpp"

namespace plovix {

FacetSet::~FacetSet() {
    if (batch_) {
        batch_->clear_frames();
    }
}

void FacetSet::init(const py::Kwargs& kwargs) {
    // Before Kivy's initialiser, which may put the instruction on a canvas.
    batch_ = kwargs.find("batch"_name).value_or(py::none()).as<py::Ref<IndexedBatch>>();
    kivy::ensure_window();
    kivy::VertexInstruction.get().attr("__init__"_name).apply(py::tuple(*this), kwargs);
    kivy::draw_with_apply(*this);
}

void FacetSet::apply(bool flagged) noexcept {
    // The local reference keeps the batch alive until drawing ends, even if `batch_` is dropped
    // meanwhile.
    if (const py::Ref<IndexedBatch> batch = batch_) {
        if (flagged) {
            batch->advance();
        }
        batch->draw_frame();
    }
}

}  // namespace plovix
