#pragma once

#include "python/python.hpp"

namespace plovix {

/// Which entities draw which model. Each registration can be taken back once, whatever became of the model.
class ModelRegister {
public:
    /// The same renderer twice counts once, while it is the only one that draws the entity with that model.
    void add(u32 entity_id, const py::Object& system_id, const py::Object& model_name);
    /// A KeyError for what is not registered.
    void remove(u32 entity_id, const py::Object& model_name);
    /// Takes a model off the listing. Its entities can still be removed.
    void unlist(const py::Object& model_name);

    /// Whether the entity is registered with the model once, and by this system.
    bool lists_once(u32 entity_id, const py::Object& system_id, const py::Object& model_name) const;
    /// Whether any entity is registered with the model.
    bool lists_any(const py::Object& model_name) const;

    /// {model name: {entity id: the system id that was registered last}}
    const py::Dict& listing() const { return listing_; }

    void references(py::Visitor& visit) { visit(listing_, uncommon_counts_); }

private:
    /// 0 where the listing tells it all.
    u32 uncommon_count(const py::Object& entity, const py::Object& model_name) const;

    py::Dict listing_;
    // {(model name, entity id): registrations}, only for an entity of several renderers or of an unlisted model.
    py::Dict uncommon_counts_;
};

}  // namespace plovix
