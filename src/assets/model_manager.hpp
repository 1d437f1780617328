#pragma once

#include "assets/model_register.hpp"
#include "assets/texture_manager.hpp"
#include "models/vertex_model.hpp"

namespace plovix {

/// A world's models by name, in memory that is reserved once for each vertex layout. A name stands for one model
/// that all its entities share. The loads answer with the name that the model is stored under, and one that
/// fails records nothing.
class ModelManager : public py::Native {
public:
    static constexpr const char* python_module = TextureManager::python_module;
    static constexpr u32 default_allocation_size = 100 * kib;

    void init(u32 allocation_size) { allocation_size_ = allocation_size; }

    /// Takes a dict of {layout name: (vertex bytes, index bytes)}; an empty one is first filled with a share of
    /// `allocation_size` for each registered layout. Gives the sum of those bytes.
    u32 allocate(Buffer& master_buffer, const py::Object& formats_to_allocate);

    /// A name that has a model builds nothing, or with `do_copy` a model under that name and the next free number.
    /// A name that is counted but has no model is built under itself, and keeps its count.
    py::Name load_model(const py::Name& format_name, u32 vertex_count, u32 index_count, const py::Name& name,
                        bool do_copy = false, const py::Object& indices = {}, const py::Object& vertices = {});
    /// `texture_key` is a texture's name. A model that is loaded already is reshaped, for all its entities.
    py::Name load_textured_rectangle(const py::Name& format_name, float width, float height,
                                     const py::Name& texture_key, const py::Name& name, bool do_copy = false);
    py::Name copy_model(const py::Name& model_to_copy, const py::Name& model_name = {});
    /// The model lives on while something holds it, and its entities can still be unregistered.
    void unload_model(const py::Name& model_name);

    void register_entity_with_model(u32 entity_id, const py::Name& system_id, const py::Name& model_name);
    void unregister_entity_with_model(u32 entity_id, const py::Name& model_name);

    /// Writes the file `model_name` + ".pxm".
    void pickle_model(const py::Name& model_name, const py::Name& directory_name) const;
    /// Without a name the model is called after the file.
    py::Object load_model_from_pickle(const py::Name& file_to_load, const py::Name& model_name = {});

    /// A KeyError for a name that is not loaded.
    py::Ref<VertexModel> model(const py::Object& name) const { return models_[name].as<VertexModel>(); }
    bool is_loaded(const py::Object& name) const { return key_counts_.contains(name); }
    /// Counts a name that is not loaded, with no model under it: a copy under it is numbered, and the first load
    /// without a copy builds the model that later loads share. False if the name was loaded.
    bool keep_name(const py::Name& name);
    /// Takes back a name that `keep_name` counted, unless a model has been built under it meanwhile.
    void give_up_name(const py::Name& name);

    const py::Dict& models() const { return models_; }
    const py::Dict& key_counts() const { return key_counts_; }
    const py::Dict& model_register() const { return model_register_.listing(); }
    const ModelRegister& registrations() const { return model_register_; }

    void references(py::Visitor& visit) override;

private:
    u32 reserve(Buffer& master_buffer, const py::Object& format_name, const py::Object& sizes);
    template <class Fill>
    py::Name load_and_fill(const py::Name& format_name, u32 vertex_count, u32 index_count, const py::Name& name,
                           bool do_copy, Fill fill);

    py::Dict memory_blocks_;  // {layout name: (vertices block, indices block)}
    u32 allocation_size_ = default_allocation_size;
    py::Dict models_;
    py::Dict key_counts_;  // {model name: the number that its next copy tries first}
    ModelRegister model_register_;
};

}  // namespace plovix
