// A renderer's canvas, its memory and its frames. Its components are in renderer_components.cpp.

#include "renderers/renderer.hpp"

#include "batching/error_probe.hpp"
#include "framework/graphics.hpp"
#include "framework/kivy.hpp"

namespace plovix {
namespace {

constinit const py::Global blend_func{Renderer::python_module, "glBlendFunc"};

/// `with group: Callback(callback)`
void add_callback(const py::Object& group, const py::Object& callback) {
    // A Kivy instruction adds itself to the canvas that is active when it is made, so it is
    // detached before `group` takes it.
    const py::Object instruction = kivy::Callback(callback);
    kivy::detach(instruction);
    group.call("add"_name, instruction);
}

}  // namespace

template <class Visit>
void Renderer::for_each_filled_record(Visit visit) const {
    // Without a held model there is nothing to visit, which also covers the time before
    // `allocate`, when `records_` is not set. The test is repeated at each slot, so a visit that
    // releases the last model ends the walk.
    for (u32 index = 0; !models_.empty() && index < records_->count(); ++index) {
        if (auto& record = *reinterpret_cast<RenderStruct*>(records_->get_pointer(index)); record.model) {
            visit(record);
        }
    }
}

Renderer::~Renderer() {
    // The holds are not released one by one: `models_` is destroyed after this body, when no
    // record points at a model any more.
    for_each_filled_record([](RenderStruct& record) { record = RenderStruct(); });
}

void Renderer::references(py::Visitor& visit) {
    PooledCompHost::references(visit);
    visit(batch_manager_, update_trigger_, std::as_const(records_));
    models_.references(visit);
}

void Renderer::require_idle() const {
    if (changing_) [[unlikely]] {
        py::raise(py::RuntimeError, "a renderer cannot be changed while it is changing its batches");
    }
}

ScopedFlag Renderer::exclusive() {
    // A second holder gets an error and does not wait. So a method that holds the flag must let it
    // go before it calls another that takes it, as `_init_component` does before `_batch_entity`.
    require_idle();
    return ScopedFlag(changing_);
}

void Renderer::init(const py::Kwargs& kwargs) {
    // First, so that the widget base makes no canvas of its own, and observers of the keywords find this one.
    canvas = kivy::make_render_context("use_parent_projection"_kw = true, "nocompiler"_kw = true);
    // The canvas exists by now, so the shader can be set directly, and a value that is not a
    // string raises before the base is initialised.
    if (const std::optional<py::Object> source = kwargs.find("shader_source"_name)) {
        on_shader_source(*this, *source);
    }
    CompHost::init(kwargs);
    // The canvas first, then the callback: C++ leaves the order of a call's arguments open.
    const py::Object before = attr("canvas"_name).attr("before"_name);
    add_callback(before, attr("_set_blend_func"_name));
    const py::Object after = attr("canvas"_name).attr("after"_name);
    add_callback(after, attr("_reset_blend_func"_name));
    // The partial fills in `force_update` and the clock adds `dt`. Several calls within one frame
    // lead to a single update. The trigger refers back to this renderer, a cycle that the
    // collector can see because `references` visits it.
    update_trigger_ = kivy::Clock.call("create_trigger"_name, py::partial(attr("update"_name), true));
}

void Renderer::on_shader_source(const py::Object& /*instance*/, const py::Object& value) const {
    // Kivy would open a number as a file descriptor, and read and close whatever file that is.
    if (!py::Str::from_any_string(value)) {
        py::raise(py::TypeError, "shader_source must be a string, not {}", value.type().attr("__name__"_name));
    }
    attr("canvas"_name).attr("shader"_name).set_attr("source"_name, value);
}

void Renderer::_set_blend_func(const py::Object& /*instruction*/) const {
    const py::Object source = attr("blend_factor_source"_name);
    const py::Object dest = attr("blend_factor_dest"_name);
    blend_func(source, dest);
    gl_log_debug_message("Renderer._set_blend_func-glBlendFunc");
}

// OpenGL's blend function is global state, so without this step whatever is drawn next would be
// blended with this renderer's factors.
void Renderer::_reset_blend_func(const py::Object& /*instruction*/) const {
    const py::Object source = attr("reset_blend_factor_source"_name);
    const py::Object dest = attr("reset_blend_factor_dest"_name);
    blend_func(source, dest);
    gl_log_debug_message("Renderer._reset_blend_func-glBlendFunc");
}

void Renderer::allocate(Buffer& master_buffer, const ReserveSpec& reserve_spec) {
    const ScopedFlag changing = exclusive();
    PooledCompHost::allocate(master_buffer, reserve_spec);
    // On a second allocation, `records_` and `batch_manager_` still mean the old memory here. The
    // records must leave their old batches before either is replaced.
    for_each_filled_record([this](RenderStruct& record) { reset(record); });
    records_ = allocated_zone();
    setup_batch_manager(master_buffer);
}

void Renderer::build_batch_manager(Buffer& master_buffer, const FrameFormat& format, const char* operation) {
    py::traced(operation, [&] {
        const py::Object layout =
            py::class_of<PXAttribLayout>().apply(py::tuple(format.vertex_size) + py::Tuple::from(format.layout));
        // A game may observe these reads, so they are made one by one: the order of a call's arguments is open.
        const py::Object frame_size = attr("size_of_batches"_name);
        const py::Object batch_count = attr("max_batches"_name);
        const py::Object frame_count = attr("frame_count"_name);
        const auto system_names = py::List::from(attr("system_names"_name));
        const py::Object smallest_vertex_count = attr("smallest_vertex_count"_name);
        const py::Object world = attr("arenacore"_name);
        Aggregator::require_names_for(format.records, system_names);

        const py::Object built =
            py::class_of<BatchManager>()(frame_size, batch_count, frame_count, layout, master_buffer, "triangles",
                                         canvas, system_names, smallest_vertex_count, world);
        const auto manager = built.as<BatchManager>();
        manager->expect_records(format.records);
        // The two members are replaced last, after the steps that can raise, so the write function
        // keeps matching the manager.
        write_frame_ = format.write;
        batch_manager_ = manager;
    });
}

BatchManager& Renderer::batch_manager() const {
    if (!batch_manager_) [[unlikely]] {
        raise_not_allocated();
    }
    return *batch_manager_;
}

// In KiB, computed on Python numbers so that the products do not wrap at 32 bits. Take 20 batches
// of 256 KiB, 2 frames, 16-byte vertices, at least 4 vertices per entity and two system names with
// 8-byte pointers. A frame has 16384 vertices, so 4096 entities; their rows take 20 * 4096 * 16
// bytes, 1280 KiB, plus 1. The frames add 20 * 256 * 2 * 2 = 20480, and the records come on top.
py::Object Renderer::get_size_estimate(const ReserveSpec& reserve_spec) const {
    const u32 records = PooledCompHost::get_size_estimate(reserve_spec);
    const u32 row_size = checked_size(attr("system_names"_name).size() * sizeof(void*));
    const py::Object frame_size = attr("size_of_batches"_name);
    const auto frame_bytes = (frame_size * kib).as<u32>();
    const u32 vertices = checked_quotient(frame_bytes, attr("attrib_layout_size"_name).as<u32>());
    const auto entities = py::floor_divide(vertices, attr("smallest_vertex_count"_name)).as<u32>();
    const py::Object batches = attr("max_batches"_name);

    const py::Object rows = py::floor_divide(batches * entities * row_size, kib) + 1;
    return rows + batches * frame_size * attr("frame_count"_name) * 2 + records;
}

u64 Renderer::get_system_size() const {
    const u64 records = PooledCompHost::get_system_size();
    return records + batch_manager().get_size();
}

void Renderer::update(const py::Object& force_update, const py::Object& /*dt*/) {
    if (!batch_manager_) {
        return;
    }
    // With `static_rendering` and no force, the batches are still flagged but nothing is written,
    // so no resized records are found either.
    const bool writes = !attr("static_rendering"_name).truthy() || force_update.truthy();
    const ScopedFlag changing = exclusive();
    if (const std::vector<RenderStruct*> resized = refresh_batches(writes); !resized.empty()) {
        rebatch_resized(resized);
    }
}

std::vector<RenderStruct*> Renderer::refresh_batches(bool write) const {
    std::vector<RenderStruct*> resized;
    for (const auto& [key, group] : batch_manager().batch_groups()) {
        for (const py::Ref<IndexedBatch>& batch : group) {
            if (write) {
                // Resized records are merely collected here. Moving them at once would change the
                // batches during the walk over them.
                write_frame_(*batch, resized);
            }
            kivy::flag_update(batch->mesh_instruction);
        }
    }
    return resized;
}

void Renderer::rebatch_resized(const std::vector<RenderStruct*>& resized) {
    // All leave before any comes back: freed runs are not merged, but a batch that empties is whole again.
    std::vector<u32> group_keys;
    for (RenderStruct* record : resized) {
        // Read before `vacate`, which wipes the record's `batch_id`.
        group_keys.push_back(batch_manager().batch(record->batch_id).tex_key);
        vacate(*record);
    }
    std::exception_ptr failure;
    for (std::size_t i = 0; i < resized.size(); ++i) {
        try {
            place(*resized[i], group_keys[i], size_of(*resized[i]->model));
        } catch (...) {
            failure = failure ? failure : std::current_exception();
        }
    }
    // The records have moved since the first pass, so the frames are written again, even if some
    // record found no room. The first error is raised after that.
    refresh_batches(true);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace plovix
