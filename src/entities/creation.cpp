#include "entities/creation.hpp"

#include <cassert>
#include <iterator>
#include <ranges>
#include <utility>

#include "entities/comp_host.hpp"
#include "python/error.hpp"

namespace plovix {

Creation::Scope::Scope(Entity& entity, Call call)
    : entity_(entity), call_(call), first_note_(entity.creation.notes_.size()) {
    Creation& creation = entity.creation;
    ++creation.depth_;
    creation.component_calls_ += call == Call::create_component;
}

Creation::Scope::~Scope() {
    Creation& creation = entity_.creation;
    creation.component_calls_ -= call_ == Call::create_component;
    if (--creation.depth_ == 0) {
        // Taken out before they go: what they hold may run a finaliser, and it may create.
        const std::vector forgotten = std::exchange(creation.notes_, {});
    }
}

void Creation::Scope::finished(const py::Object& system, u32 component_index) const {
    // One of them is this call, which would free its own slot.
    if (entity_.creation.component_calls_ > 1) {
        entity_.creation.notes_.emplace_back(Given{system, component_index});
    }
}

void Creation::Scope::undo(const char* operation) const {
    std::vector<std::variant<Given, Undo>>& notes = entity_.creation.notes_;
    assert(first_note_ <= notes.size());  // calls inside this one have returned, and taken back no more than theirs
    // Taken out first: what is undone calls into Python, which may note more.
    const auto first = notes.begin() + static_cast<std::ptrdiff_t>(first_note_);
    const std::vector made(std::make_move_iterator(first), std::make_move_iterator(notes.end()));
    notes.erase(first, notes.end());
    for (const std::variant<Given, Undo>& note : std::views::reverse(made)) {
        py::ignoring_errors(operation, [&] {
            if (const Given* given = std::get_if<Given>(&note)) {
                // Unless the game has removed it meanwhile, and the slot may be another entity's by now.
                if (const auto system = given->system.as<CompHost>();
                    system->holds(given->component_index, entity_.id())) {
                    system->take_back(given->component_index, entity_.id());
                }
            } else {
                std::get<Undo>(note)();
            }
        });
    }
}

}  // namespace plovix
