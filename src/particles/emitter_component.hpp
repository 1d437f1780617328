#pragma once

#include "memory/record_view.hpp"
#include "particles/particle_emitter.hpp"

namespace plovix {

/// How many emitters one entity can carry.
inline constexpr std::size_t MAX_EMITTERS = 8;

/// The default values are those of a cleared slot.
struct EmitterStruct {
    u32 entity_id = no_index;
    std::array<ParticleEmitter*, MAX_EMITTERS> emitters = {};  // null where free; set only through `EmitterHolds`
};

static_assert(sizeof(EmitterStruct) == 8 + 8 * MAX_EMITTERS && offsetof(EmitterStruct, emitters) == 8);

/// Shows a record's emitters in a list. The list is only a picture: whatever a game does to it, they go on emitting.
class EmitterComponent : public ViewOf<EmitterStruct> {
public:
    static constexpr const char* python_module = ParticleEmitter::python_module;

    using ViewOf::ViewOf;

    /// The same list until the record is cleared. It is made when it is first asked for.
    py::Object emitters();
    /// Makes the list agree with the record again, in place.
    void refresh_list() const;
    /// Leaves the list, as it is, to whoever has kept it.
    void forget_list() { emitters_ = py::none(); }

    void references(py::Visitor& visit) override { visit(emitters_); }

private:
    py::List list_record() const;

    py::Object emitters_;
};

}  // namespace plovix
