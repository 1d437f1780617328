#pragma once

#include <functional>
#include <variant>
#include <vector>

#include "python/integers.hpp"
#include "python/object.hpp"

namespace plovix {

class Entity;

/// What an entity's creation has made so far: the components that `create_component` gave the entity, and what their
/// `init_component` made beyond them, such as the copy of a model whose name the game never learnt. It is open while
/// a creation of the entity runs, `init_entity` or a `create_component` called on its own, with the calls of either
/// for the same entity that run inside it.
class Creation {
public:
    using Undo = std::function<void()>;

    /// One call of the creation. A call that fails takes back what it made, at whatever depth it runs; one that
    /// succeeds leaves that to the calls around it, and the outermost forgets it when it returns.
    class Scope {
    public:
        explicit Scope(Entity& entity);
        Scope(const Scope&) = delete;
        ~Scope();

        /// For a call that failed, once its own component is taken apart: takes back what was noted since it began,
        /// the latest first, and prints what that raises under the operation's name.
        void undo(const char* operation) const;

    private:
        Entity& entity_;
        std::size_t first_note_;
    };

    bool is_open() const { return depth_ > 0; }

    /// A component that `create_component` finished: a failed creation has the system remove it, by name.
    void note_component(const py::Object& system, u32 component_index) {
        if (is_open()) {
            notes_.emplace_back(Given{system, component_index});
        }
    }
    /// What is noted must not keep alive what it names. Outside a creation nothing would undo it, so it is dropped.
    void note(Undo undo) {
        if (is_open()) {
            notes_.emplace_back(std::move(undo));
        }
    }

private:
    struct Given {
        py::Object system;
        u32 component_index;
    };

    std::vector<std::variant<Given, Undo>> notes_;
    u32 depth_ = 0;
};

}  // namespace plovix
