// How a renderer's entities get their models and their places in the batches, and give them back.

#include "renderers/renderer.hpp"
#include "renderers/world_models.hpp"

namespace plovix {
namespace {

/// The dict that an entity's render component is created with.
struct SpriteArguments {
    explicit SpriteArguments(const py::Object& args) {
        // An exact dict is read as it is; anything else is first made into one.
        const py::Dict given = py::Dict::is_exactly(args) ? args.as<py::Dict>() : py::Dict::from(args);
        if (std::optional<py::Object> name = given.find("texture"_name)) {
            const TextureLookup textures = Renderer::textures();
            tex_key = textures.get_texkey_from_name(*name);
            texture = std::move(*name);
            set_size(textures.get_size(tex_key));
        }
        // Comes after the texture, so a given size wins: a 64 by 32 texture with a 'size' of (10,
        // 10) gives a 10 by 10 quad. With neither, the size stays 0 by 0.
        if (const std::optional<py::Object> size = given.find("size"_name)) {
            set_size(*size);
        }
        copy = given.find("copy"_name).value_or(false).as<StrictFlag>().value;
        copy_name = given.find("copy_name"_name).value_or(py::none());
        // A missing 'render' means drawn, but an explicit None reads as false and hides the
        // entity.
        render = given.find("render"_name).value_or(true).as<StrictFlag>().value;
        model_key = given.find("model_key"_name).value_or(py::none());
    }

    void set_size(const py::Object& pair) {
        const auto [given_width, given_height] = py::unpack<2>(pair, py::UnpackWords::engine);
        width = given_width.as<float>();
        height = given_height.as<float>();
    }

    // The text "None" and not Python's None, because it becomes part of a model's name.
    py::Object texture = "None"_name;
    u32 tex_key = no_index;
    float width = 0;
    float height = 0;
    bool copy;
    py::Object copy_name;
    bool render;
    py::Object model_key;
};

/// The model under a name is the one that later entities share, so a copy never takes the name itself: it is kept
/// for them, with no model under it until one of them comes, and the copy is numbered after it.
template <class Copy>
py::Object copy_under(const WorldModels& manager, const py::Name& name, Copy copy) {
    // Without a name, or if this call did not get to keep it, there is nothing to give back should
    // the copy fail.
    if (name.is_none() || !manager.keep_name(name)) {
        return copy();
    }
    try {
        return copy();
    } catch (...) {
        // This call kept the name, so a failed copy must not leave it kept.
        manager.give_up_name(name);
        throw;
    }
}

py::Object load_rectangle(const WorldModels& manager, const py::Name& format, const SpriteArguments& sprite) {
    const py::Name texture(sprite.texture, "texture_key");
    const bool is_named = !sprite.copy_name.is_none();
    // With the format "attrib_layout_4f" and no texture, the name is "attrib_layout_4f_None". The
    // size is no part of it: entities with the same texture but different sizes ask for one name,
    // unless they give a 'copy_name' or ask for a copy.
    const py::Name name(is_named ? sprite.copy_name : format + "_"_name + texture, "name");
    if (!sprite.copy) {
        return manager.load_textured_rectangle(format, sprite.width, sprite.height, texture, name, false);
    }
    return copy_under(manager, name, [&] {
        return manager.load_textured_rectangle(format, sprite.width, sprite.height, texture, name, true);
    });
}

void require_model(const RenderStruct& record) {
    if (!record.model) {
        py::raise(NoComponentActiveError, "the render component has no model");
    }
}

}  // namespace

TextureLookup Renderer::textures() {
    static constinit const py::Global variable{python_module, "texture_manager"};
    return TextureLookup(variable);
}

// Ends the entity's registration with the world's models and nothing more. The record keeps its
// pointer and `models_` its hold, which `reset` or `switch_model` lets go.
void Renderer::unregister(const RenderStruct& record) const {
    if (record.model) {
        const u32 entity_id = record.entity_id;
        const py::Name model_name = record.model->name();
        WorldModels(arenacore()).unregister_entity(entity_id, model_name);
    }
}

RenderStruct& Renderer::record_of(u32 entity_id) const {
    const py::Object system_id = attr("system_id"_name);
    const auto entities = arenacore().attr("entities"_name).as<IndexedMemoryZone>();
    const u32 component_index = entities->view(entity_id).as<Entity>()->get_component_index(system_id);
    // The index that the entity holds is not enough. The slot must be in use, and the record must
    // carry this entity's id, which it lacks once it has been cleared.
    if (!allocated_zone().is_in_use(component_index) || record(component_index).entity_id != entity_id) {
        py::raise(NoComponentActiveError, "Entity {} has no component in {}", entity_id, system_id);
    }
    return record(component_index);
}

void Renderer::init_component(u32 component_index, u32 entity_id, const py::Name& /*zone_name*/,
                              const py::Object& args) {
    const SpriteArguments sprite(args);
    const WorldModels manager(arenacore());
    // Tells a model made during this call from an older one. If the next serial is 12, a model
    // with 12 or more is new, and one with 11 or less was there before.
    const u64 first_new = VertexModel::next_serial();
    py::Object model_key = sprite.model_key;
    if (model_key.is_none()) {
        model_key = load_rectangle(manager, py::Name(attr("model_format"_name), "format_name"), sprite);
    } else if (sprite.copy) {
        const py::Name source(model_key, "model_to_copy"), name(sprite.copy_name, "model_name");
        model_key = copy_under(manager, name, [&] { return manager.copy_model(source, name); });
    } else {
        model_key = py::Name(model_key, "model_key");
    }
    const py::Ref<VertexModel> model = manager.drawable_model(model_key);
    if (sprite.copy && model->serial() >= first_new) {
        // The game never learnt the copy's name, so nothing else would unload it.
        note_undo(entity_id, [manager, name = model_key.as<py::Name>(), serial = model->serial()] {
            manager.unload_if_unused(name, serial);
        });
    }
    // Loading a model can run Python code, which may have freed the slot or be in the middle of a
    // change. Both are checked here, before the first step that alters a registration.
    require_in_use(component_index);
    require_idle();
    // The slot may still be filled from an earlier call, whose entity must come off its model
    // before the record is overwritten.
    unregister(record(component_index));
    manager.register_entity(entity_id, {attr("system_id"_name), "system_id"}, model->name());
    _init_component(component_index, entity_id, sprite.render, *model, sprite.tex_key);
}

RenderStruct& Renderer::_init_component(u32 component_index, u32 entity_id, bool render, VertexModel& model,
                                        u32 tex_key) {
    return py::traced("plovix_core.systems.renderers.Renderer._init_component", [&]() -> RenderStruct& {
        // Checked before the old contents are reset, so an unsuitable model leaves the record as
        // it was.
        require_drawable(model);
        RenderStruct& filled = record(component_index);
        {
            const ScopedFlag changing = exclusive();
            // The caller must keep `model` alive. If this slot was already drawing it, the
            // renderer's old hold is released here, before the new one is taken.
            reset(filled);
            models_.hold(model);
            // Fields that are not named get their defaults. `batch_id` is thus `no_index`, and
            // `_batch_entity` sees a record that still needs a place.
            filled = {.entity_id = entity_id, .tex_key = tex_key, .model = &model, .owner = this, .render = render};
        }
        return _batch_entity(entity_id, filled);
    });
}

void Renderer::clear_component(u32 component_index) {
    RenderStruct& cleared = record(component_index);
    if (!cleared.model) {
        // A slot that was never handed out is all zeros, and its `batch_id` of 0 would read as a
        // real batch. This makes it 4294967295.
        cleared = RenderStruct();
        return;
    }
    // Must be read first, since `reset` wipes what it depends on.
    const bool was_batched = cleared.is_batched();
    {
        const ScopedFlag changing = exclusive();
        reset(cleared);
    }
    if (was_batched) {
        request_redraw();
    }
}

void Renderer::remove_component(u32 component_index) {
    require_in_use(component_index);
    // Unbatching can run Python code. The reference keeps the zone, and with it `removed`, in
    // existence until the end.
    const py::Ref<MemoryZone> held_for_the_record = allocated_zone();
    RenderStruct& removed = record(component_index);
    if (removed.is_batched()) {
        _unbatch_entity(removed.entity_id, removed);
    }
    // Has to precede the base's removal: clearing the record loses the model whose name is needed
    // here.
    unregister(removed);
    PooledCompHost::remove_component(component_index);
}

void Renderer::abandon_slot(u32 component_index) {
    const RenderStruct& left = record(component_index);
    // Copied out, because the record may be cleared by the time the leftover registration is
    // removed.
    const u32 entity_id = left.entity_id;
    const std::optional<py::Name> model_name = left.model ? std::optional(left.model->name()) : std::nullopt;
    PooledCompHost::abandon_slot(component_index);
    if (model_name) {
        WorldModels(arenacore()).unregister_leftover(entity_id, {attr("system_id"_name), "system_id"}, *model_name);
    }
}

// A game's own `clear_component` may not have reached ours.
void Renderer::free_slot(u32 component_index) {
    // Harmless if it has already run: with no model left, it just writes the defaults again.
    clear_component(component_index);
    PooledCompHost::free_slot(component_index);
}

RenderStruct& Renderer::_batch_entity(u32 /*entity_id*/, RenderStruct& record) {
    return py::traced("plovix_core.systems.renderers.Renderer._batch_entity", [&]() -> RenderStruct& {
        require_model(record);
        if (!record.is_batched()) {
            {
                const ScopedFlag changing = exclusive();
                const u32 group_key = textures().get_groupkey_from_texkey(record.tex_key);
                place(record, group_key, size_of(*record.model));
            }
            // Outside the block, because this reads a Python attribute and may call into Python,
            // which should find the renderer idle.
            request_redraw();
        }
        return record;
    });
}

RenderStruct& Renderer::_unbatch_entity(u32 /*entity_id*/, RenderStruct& record) {
    return py::traced("plovix_core.systems.renderers.Renderer._unbatch_entity", [&]() -> RenderStruct& {
        require_model(record);
        {
            const ScopedFlag changing = exclusive();
            // There is no test for an unbatched record. It reaches the manager with `no_index` as
            // its place, which is the source of the IndexError, and it is left unchanged.
            vacate(record);
        }
        request_redraw();
        return record;
    });
}

// Moves the record and nothing else: a new `model` or `tex_key` is for `change` to write. The
// record must be batched, since its old batch is looked up first.
void Renderer::rebatch(RenderStruct& record, u32 tex_key, MeshSize size, const std::function<void()>& change) {
    require_model(record);
    {
        const ScopedFlag changing = exclusive();
        const u32 old_group_key = batch_manager().batch(record.batch_id).tex_key;
        // The room it holds, not the model's present size, which may have changed since the last
        // batching.
        const MeshSize old_size = record.reserved();
        const u32 group_key = textures().get_groupkey_from_texkey(tex_key);
        // A size that no batch could take is refused while the record still has its place.
        if (!batch_manager().fits_an_empty_batch(size)) {
            throw std::bad_alloc();
        }
        vacate(record);
        try {
            place(record, group_key, size);
            // Runs once the new room is certain, so a failed placement leaves nothing of `change`
            // to undo.
            change();
        } catch (...) {
            py::ignoring_errors("plovix_core.systems.renderers.Renderer.rebatch", [&] {
                // If `place` failed, the record has no room. If `change` failed, it sits in the
                // new room and must leave that before it goes back.
                if (record.is_batched()) {
                    vacate(record);
                }
                place(record, old_group_key, old_size);
                request_redraw();  // a batch that was empty meanwhile has lost its frames
            });
            throw;
        }
    }
    request_redraw();
}

void Renderer::switch_model(RenderStruct& record, const py::Name& model_name) {
    const WorldModels manager(arenacore());
    const py::Name system_id(attr("system_id"_name), "system_id");
    const py::Ref<VertexModel> model = manager.drawable_model(model_name);
    rebatch(record, record.tex_key, size_of(*model), [&] {
        unregister(record);
        manager.register_entity(record.entity_id, system_id, model->name());
        // The new model is held before the old one is released. If both are the same, its holds do
        // not drop to zero in between.
        models_.hold(*model);
        models_.release(*std::exchange(record.model, model.get()));
    });
}

void Renderer::place(RenderStruct& record, u32 group_key, MeshSize size) {
    BatchManager& manager = batch_manager();
    record.set_place(manager.batch_entity(record.entity_id, group_key, size), size);
    // The write trusts that the first record of each row is the one that has the room.
    if (manager.batch(record.batch_id).entity_components().row_of(record.entity_id)[0] != &record) {
        // The room goes back before the error is raised, so callers find an unbatched record, as
        // after any other failed placement.
        vacate(record);
        py::raise(py::ValueError, "system_names must begin with the renderer's own system_id, {!r}",
                  attr("system_id"_name));
    }
}

void Renderer::vacate(RenderStruct& record) {
    BatchManager& manager = batch_manager();
    const RenderStruct before = record;
    // The record is marked unbatched before the manager is called, so it does not point at freed
    // room if that call raises. `no_index` turns into -1 in the signed index fields, the same as
    // their defaults.
    record.set_place({no_index, no_index, no_index}, {});
    manager.unbatch_entity(before.entity_id, before.reserved(), before.place());
}

void Renderer::reset(RenderStruct& record) {
    if (record.is_batched()) {
        vacate(record);
    }
    // The record is already cleared when the model is released, so no record is left pointing at a
    // model that may go with its last hold.
    if (VertexModel* model = std::exchange(record, RenderStruct()).model) {
        models_.release(*model);
    }
}

void Renderer::request_redraw() const {
    // The trigger runs a forced update, which writes even with `static_rendering`. Without
    // `force_update`, the change waits for the next update that writes.
    if (attr("force_update"_name).truthy()) {
        call_method("update_trigger"_name);
    }
}

}  // namespace plovix
