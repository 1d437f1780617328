#pragma once

#include <unordered_map>

#include "memory/zone.hpp"
#include "particles/particle_emitter.hpp"

namespace plovix {

/// Keeps alive the emitters that records point to, since a record cannot hold a reference itself. Views outlive
/// their system, so each pointer is emptied before its emitter is let go.
///
/// Letting an emitter go may run a game's finaliser. Each operation does that last.
class EmitterHolds {
public:
    EmitterHolds() = default;
    EmitterHolds(const EmitterHolds&) = delete;
    ~EmitterHolds() { release_all(); }

    /// `pointer` is a field of a record in `memory`.
    void point(ParticleEmitter*& pointer, ParticleEmitter& emitter, MemoryZone& memory) {
        const Hold before = std::exchange(holds_[&pointer], {emitter, memory});
        pointer = &emitter;
    }

    /// Empties a pointer, and hands over what it pointed to, if anything.
    py::Ref<ParticleEmitter> take(ParticleEmitter*& pointer) {
        if (!std::exchange(pointer, nullptr)) {
            return {};
        }
        const auto entry = holds_.extract(&pointer);
        return entry ? entry.mapped().emitter : py::Ref<ParticleEmitter>();
    }

    void release_all() {
        const auto released = std::exchange(holds_, {});
        for (const auto& [pointer, hold] : released) {
            *pointer = nullptr;
        }
    }

    void references(py::Visitor& visit) const {
        for (const auto& [pointer, hold] : holds_) {
            visit(hold.emitter, hold.memory);
        }
    }

private:
    struct Hold {
        py::Ref<ParticleEmitter> emitter;
        py::Ref<MemoryZone> memory;
    };

    std::unordered_map<ParticleEmitter**, Hold> holds_;
};

}  // namespace plovix
