#include "particles/emitter_component.hpp"

namespace plovix {

py::Object EmitterComponent::emitters() {
    if (emitters_.is_none()) {
        emitters_ = list_record();
    }
    return emitters_;
}

void EmitterComponent::refresh_list() const {
    if (const py::Object list = emitters_; !list.is_none()) {
        list.set_item(py::builtin("slice"_name)(py::none()), list_record());
    }
}

py::List EmitterComponent::list_record() const {
    const py::List list;
    for (const ParticleEmitter* emitter : record().emitters) {
        list.append(emitter ? emitter->self() : py::none());
    }
    return list;
}

}  // namespace plovix
