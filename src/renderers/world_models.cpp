/*
 * Passes a renderer's requests on to the model manager of its world. Loading, registering,
 * unregistering and unloading choose between a call by Python name and a direct C++ call, by a
 * flag that is set once at construction. The two conditional clean-ups first consult the manager's
 * registrations and do nothing if these do not allow it.
 */
#include "renderers/world_models.hpp"

namespace plovix {

// The test is for the exact class, so an instance of any derived class counts as a subclass. It
// reads `manager_`, which must therefore stay declared before `is_subclass_`.
WorldModels::WorldModels(const py::Object& world)
    : manager_(world.attr("model_manager"_name).as<ModelManager>()),
      is_subclass_(!manager_->self().type().is(py::class_of<ModelManager>())) {}

py::Object WorldModels::load_textured_rectangle(const py::Name& format_name, float width, float height,
                                                const py::Name& texture, const py::Name& name, bool do_copy) const {
    if (is_subclass_) {
        return manager_->call_method("load_textured_rectangle"_name, format_name, width, height, texture, name,
                                     "do_copy"_kw = do_copy);
    }
    return manager_->load_textured_rectangle(format_name, width, height, texture, name, do_copy);
}

py::Object WorldModels::copy_model(const py::Name& model_to_copy, const py::Name& model_name) const {
    // Goes by name for the engine's own class too.
    return manager_->call_method("copy_model"_name, model_to_copy, "model_name"_kw = model_name);
}

void WorldModels::register_entity(u32 entity_id, const py::Name& system_id, const py::Name& model_name) const {
    if (is_subclass_) {
        manager_->call_method("register_entity_with_model"_name, entity_id, system_id, model_name);
    } else {
        manager_->register_entity_with_model(entity_id, system_id, model_name);
    }
}

void WorldModels::unregister_leftover(u32 entity_id, const py::Name& system_id, const py::Name& model_name) const {
    // With two equal registrations of the entity, neither is removed.
    if (manager_->registrations().lists_once(entity_id, system_id, model_name)) {
        unregister_entity(entity_id, model_name);
    }
}

void WorldModels::unregister_entity(u32 entity_id, const py::Name& model_name) const {
    try {
        if (is_subclass_) {
            manager_->call_method("unregister_entity_with_model"_name, entity_id, model_name);
        } else {
            manager_->unregister_entity_with_model(entity_id, model_name);
        }
    } catch (const py::Error& error) {
        // A KeyError is taken to mean that the registration is already gone; other errors go on to
        // the caller.
        if (!error.matches(py::KeyError)) {
            throw;
        }
    }
}

void WorldModels::unload_if_unused(const py::Name& name, u64 serial) const {
    const std::optional<py::Object> loaded = manager_->models().find(name);
    const py::Ref<VertexModel> model = loaded ? py::try_cast<VertexModel>(*loaded) : py::Ref<VertexModel>();
    // A name can be taken again by a newer model: a caller that holds serial 7 must not unload the
    // model of serial 9 now found under it.
    if (!model || model->serial() != serial || manager_->registrations().lists_any(name)) {
        return;
    }
    if (is_subclass_) {
        manager_->call_method("unload_model"_name, name);
    } else {
        manager_->unload_model(name);
    }
}

py::Ref<VertexModel> WorldModels::drawable_model(const py::Object& name) const {
    py::Ref<VertexModel> model = manager_->model(name);
    require_drawable(*model);
    return model;
}

void require_drawable(const VertexModel& model) {
    if (model.vertex_size() < sizeof(AttribLayout4F)) {
        py::raise(py::ValueError, "the vertices of the model {!r} are too small to hold pos and uvs", model.name());
    }
}

}  // namespace plovix
