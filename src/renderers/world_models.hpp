#pragma once

#include "assets/model_manager.hpp"

namespace plovix {

/// What a renderer asks of its world's `model_manager`. A game's subclass is called by name, so that its overrides
/// run; the engine's own class directly, since this is on the road of every sprite.
class WorldModels {
public:
    explicit WorldModels(const py::Object& world);

    py::Object load_textured_rectangle(const py::Name& format_name, float width, float height, const py::Name& texture,
                                       const py::Name& name, bool do_copy) const;
    py::Object copy_model(const py::Name& model_to_copy, const py::Name& model_name) const;
    void register_entity(u32 entity_id, const py::Name& system_id, const py::Name& model_name) const;
    /// The game may have done this itself, which is no error: the entity must still be removable.
    void unregister_entity(u32 entity_id, const py::Name& model_name) const;
    /// What is left of a registration that a renderer's own removal did not reach: only one that is the renderer's
    /// alone, since another renderer's of the same entity and model cannot be told apart from it.
    void unregister_leftover(u32 entity_id, const py::Name& system_id, const py::Name& model_name) const;

    /// Unloads the model of that name if it is still the one of that serial, and no entity is registered with it.
    void unload_if_unused(const py::Name& name, u64 serial) const;

    bool keep_name(const py::Name& name) const { return manager_->keep_name(name); }
    void give_up_name(const py::Name& name) const { manager_->give_up_name(name); }
    /// A KeyError for an unknown name, and a ValueError for a model that no renderer can draw.
    py::Ref<VertexModel> drawable_model(const py::Object& name) const;

private:
    py::Ref<ModelManager> manager_;
    bool is_subclass_;
};

/// Raises unless the model's vertices are large enough to begin with an `AttribLayout4F`.
void require_drawable(const VertexModel& model);

}  // namespace plovix
