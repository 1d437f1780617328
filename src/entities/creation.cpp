#include "entities/creation.hpp"

#include <ranges>
#include <utility>

#include "python/error.hpp"

namespace plovix {

Creation::Scope::Scope(Creation& creation) : creation_(creation), outermost_(!std::exchange(creation.open_, true)) {}

Creation::Scope::~Scope() {
    if (outermost_) {
        creation_.open_ = false;
        creation_.undos_.clear();
    }
}

void Creation::Scope::undo(const char* operation) const {
    if (!outermost_) {
        return;
    }
    // Taken out first: an undo calls into Python, which may note more.
    const std::vector<Undo> undos = std::exchange(creation_.undos_, {});
    for (const Undo& undo : std::views::reverse(undos)) {
        py::ignoring_errors(operation, undo);
    }
}

}  // namespace plovix
