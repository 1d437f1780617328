#pragma once

#include "memory/zone.hpp"
#include "particles/particle_emitter.hpp"

namespace plovix {

/// The entry of a table that grows as far as it is used.
template <class Entry>
Entry& entry_at(std::vector<Entry>& table, std::size_t index) {
    if (index >= table.size()) [[unlikely]] {
        table.resize(index + 1);
    }
    return table[index];
}

/// Keeps alive the emitters that records point to, since a record cannot hold a reference itself. Views outlive
/// their system, so each pointer is emptied before its emitter is let go. The system gives each pointer a number.
///
/// Letting an emitter go may run a game's finaliser. Each operation does that last.
class EmitterHolds {
public:
    EmitterHolds() = default;
    EmitterHolds(const EmitterHolds&) = delete;
    ~EmitterHolds() { release_all(); }

    /// `pointer` is a field of a record in `memory`.
    void point(std::size_t number, ParticleEmitter*& pointer, ParticleEmitter& emitter, MemoryZone& memory) {
        const Hold released_last = std::exchange(entry_at(holds_, number), {&pointer, emitter, memory});
        released_last.empty_pointer();
        pointer = &emitter;
    }

    /// Empties a pointer, and hands over what it pointed to, if anything.
    py::Ref<ParticleEmitter> take(std::size_t number) {
        const Hold taken = number < holds_.size() ? std::exchange(holds_[number], {}) : Hold();
        taken.empty_pointer();
        return taken.emitter;
    }

    void release_all() {
        for (const Hold& hold : std::exchange(holds_, {})) {
            hold.empty_pointer();
        }
    }

    void references(py::Visitor& visit) const {
        for (const Hold& hold : holds_) {
            visit(hold.emitter, hold.memory);
        }
    }

private:
    struct Hold {
        void empty_pointer() const {
            if (pointer) {
                *pointer = nullptr;
            }
        }

        ParticleEmitter** pointer = nullptr;
        py::Ref<ParticleEmitter> emitter;
        py::Ref<MemoryZone> memory;
    };

    std::vector<Hold> holds_;
};

}  // namespace plovix
