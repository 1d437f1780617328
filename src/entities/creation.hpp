#pragma once

#include <functional>
#include <vector>

namespace plovix {

/// How to take back what an entity's creation made beyond its components, such as the copy of a model whose name
/// the game never learnt. It is open for as long as the outermost creation of the entity, `init_entity` or a
/// `create_component` called on its own, and forgets what it was told when that returns.
class Creation {
public:
    using Undo = std::function<void()>;

    /// Opens the entity's creation, or joins the one that is open.
    class Scope {
    public:
        explicit Scope(Creation& creation);
        Scope(const Scope&) = delete;
        ~Scope();

        /// For a creation that failed, once its components are taken apart: runs what was noted, the latest first,
        /// and prints what they raise under the operation's name. An inner scope leaves it to the outermost, which
        /// may still take apart components that were finished before.
        void undo(const char* operation) const;

    private:
        Creation& creation_;
        bool outermost_;
    };

    /// What is noted must not keep alive what it names. Outside a creation nothing would undo it, so it is dropped.
    void note(Undo undo) {
        if (open_) {
            undos_.push_back(std::move(undo));
        }
    }

private:
    std::vector<Undo> undos_;
    bool open_ = false;
};

}  // namespace plovix
