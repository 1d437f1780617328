#pragma once

#include <functional>

#include "assets/texture_lookup.hpp"
#include "batching/batch_manager.hpp"
#include "entities/pooled_comp_host.hpp"
#include "python/scoped_flag.hpp"
#include "renderers/frame_format.hpp"
#include "renderers/model_holds.hpp"

namespace plovix {

/// Draws each entity's model at its position. It keeps its entities in batches by texture, and at every tick writes
/// their vertices into the batches' next frames. Another kind of renderer overrides `setup_batch_manager` and
/// nothing else: see renderer_kinds.cpp, and `bind_renderer`.
class Renderer : public RecordHost<RenderStruct> {
public:
    static constexpr const char* python_module = "plovix_core.systems.renderers";

    /// Views outlive their renderer, so it leaves every record cleared.
    ~Renderer() override;

    /// Does nothing to a record that is batched. If it throws, nothing has changed.
    RenderStruct& _batch_entity(u32 entity_id, RenderStruct& record);
    /// An IndexError for a record that is not batched.
    RenderStruct& _unbatch_entity(u32 entity_id, RenderStruct& record);
    /// Fills a record and batches it. If only the batching fails, the record stays filled.
    RenderStruct& _init_component(u32 component_index, u32 entity_id, bool render, VertexModel& model, u32 tex_key);

    // The canvas.
    void init(const py::Kwargs& kwargs);
    void on_shader_source(const py::Object& instance, const py::Object& value) const;
    void _set_blend_func(const py::Object& instruction) const;
    void _reset_blend_func(const py::Object& instruction) const;

    // Memory.
    void allocate(Buffer& master_buffer, const ReserveSpec& reserve_spec) override;
    py::Object get_size_estimate(const ReserveSpec& reserve_spec) const;
    u64 get_system_size() const;

    // Frames.
    void _update(const py::Object& dt) const { call_method("update"_name, false, dt); }
    /// An entity whose model was resized is first batched again. One for which that fails is left unbatched,
    /// and the error is raised once all the others are written.
    void update(const py::Object& force_update, const py::Object& dt);

    // Components.
    void init_component(u32 component_index, u32 entity_id, const py::Name& zone_name, const py::Object& args);
    void clear_component(u32 component_index);
    void remove_component(u32 component_index) override;
    void batch_entity(u32 entity_id) { _batch_entity(entity_id, record_of(entity_id)); }
    void unbatch_entity(u32 entity_id) { _unbatch_entity(entity_id, record_of(entity_id)); }

    /// Gives a batched record room of another size, or with another texture, and then runs `change`.
    /// If either fails the record gets room as before.
    void rebatch(RenderStruct& record, u32 tex_key, MeshSize size, const std::function<void()>& change);
    /// Makes a batched record draw the model of that name. If it throws, nothing has changed.
    void switch_model(RenderStruct& record, const py::Name& model_name);

    /// The module's `texture_manager`.
    static TextureLookup textures();
    /// Raises `NotAllocatedError` until `allocate` has succeeded.
    BatchManager& batch_manager() const;
    const py::Object& update_trigger() const { return update_trigger_; }

    void references(py::Visitor& visit) override;

protected:
    /// Calls `build_batch_manager` with the kind's own format.
    virtual void setup_batch_manager(Buffer& master_buffer);
    /// `operation` is the dotted name of the kind's `setup_batch_manager`, for the traceback.
    void build_batch_manager(Buffer& master_buffer, const FrameFormat& format, const char* operation);

    void free_slot(u32 component_index) override;
    /// Also takes the entity off its model, if a game's own `remove_component` raised before ours did.
    void abandon_slot(u32 component_index) override;

private:
    /// Held while batches or records change. Python code that runs meanwhile, such as a finaliser or a log handler,
    /// gets a RuntimeError if it tries to change them too.
    [[nodiscard]] ScopedFlag exclusive();
    void require_idle() const;
    // These need `exclusive`.
    void place(RenderStruct& record, u32 group_key, MeshSize size);
    void vacate(RenderStruct& record);
    void reset(RenderStruct& record);
    /// Flags every batch, after writing its next frame if `write` is true. Gives the records that were resized.
    std::vector<RenderStruct*> refresh_batches(bool write) const;
    void rebatch_resized(const std::vector<RenderStruct*>& resized);

    void unregister(const RenderStruct& record) const;
    RenderStruct& record_of(u32 entity_id) const;
    void request_redraw() const;
    template <class Visit>
    void for_each_filled_record(Visit visit) const;

    py::Ref<BatchManager> batch_manager_;
    py::Object update_trigger_;
    FrameFormat::Write write_frame_ = nullptr;
    ModelHolds models_;
    // The zone that `imz_components` has, but out of the collector's reach: the destructor needs it.
    py::Ref<MemoryZone> records_;
    bool changing_ = false;
};

}  // namespace plovix
