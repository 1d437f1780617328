#pragma once

#include <functional>
#include <variant>
#include <vector>

#include "python/integers.hpp"
#include "python/object.hpp"

namespace plovix {

class Entity;

/// What an entity's creation has made so far beyond the components in its row: the components that a
/// `create_component` gave the entity inside another, and what their `init_component` made beyond them, such as the
/// copy of a model whose name the game never learnt. It is open while a creation of the entity runs, `init_entity` or
/// a `create_component` called on its own, with the calls of either for the same entity that run inside it.
class Creation {
public:
    using Undo = std::function<void()>;

    /// One call of the creation. A call that fails takes back what it made, at whatever depth it runs; one that
    /// succeeds leaves that to the calls around it, and the outermost forgets it when it returns.
    class Scope {
    public:
        enum class Call { init_entity, create_component };

        Scope(Entity& entity, Call call);
        Scope(const Scope&) = delete;
        ~Scope();

        /// For a `create_component` that succeeded: a call of it around this one takes the component back if that
        /// call fails. `init_entity` needs no note, since it takes apart whatever the entity's row holds.
        void finished(const py::Object& system, u32 component_index) const;
        /// For a call that failed, once its own components are taken apart: takes back what was noted since it
        /// began, the latest first, and prints what that raises under the operation's name.
        void undo(const char* operation) const;

    private:
        Entity& entity_;
        Call call_;
        std::size_t first_note_;
    };

    bool is_open() const { return depth_ > 0; }

    /// What is noted must not keep alive what it names. Outside a creation nothing would undo it, so it is dropped.
    void note(Undo undo) {
        if (is_open()) {
            notes_.emplace_back(std::move(undo));
        }
    }

private:
    /// A component that a system finished for the entity.
    struct Given {
        py::Object system;
        u32 component_index;
    };

    std::vector<std::variant<Given, Undo>> notes_;
    u32 depth_ = 0;
    u32 component_calls_ = 0;
};

}  // namespace plovix
