/*
 * Reserves vertex and index memory for each layout and builds named models inside it. allocate has
 * to run before the first load, because load_model takes its two blocks from what reserve stored
 * for the layout. Sprites and copies go through load_and_fill, which calls load_model and then
 * shapes the result, undoing the load if that fails. Two tables carry the names: one maps them to
 * models, the other holds the number that the next copy tries, and a name may be counted before it
 * has a model. Registrations of entities are passed on to the model register.
 */
#include "assets/model_manager.hpp"

#include "assets/texture_lookup.hpp"

namespace plovix {
namespace {

constinit const py::Global Logger{ModelManager::python_module, "Logger"};

/// A block of exactly `bytes`, inside a run that leaves the master aligned for the records that are carved next.
py::Ref<MemoryBlock> carve_padded(Buffer& master, u32 bytes) {
    constexpr u32 alignment = alignof(void*);
    // Unsigned wrap-around gives the distance to the next multiple. With 8-byte pointers, 10 bytes
    // need (0 - 10) % 8 = 6 more, which makes 16, and 16 bytes need none.
    const u32 padded = bytes + (0 - bytes) % alignment;
    // The outer run takes the padding from the master, and the inner block hides it, so users see
    // exactly the size they asked for. If the padded size doesn't fit, the run is left unpadded,
    // so a last request may still use up the master. std::max covers sizes so close to the u32
    // limit that the padded value wraps to 0.
    return carve_lender(*carve_lender(master, master.can_fit_data(padded) ? std::max(bytes, padded) : bytes, 1), bytes,
                        1);
}

}  // namespace

u32 ModelManager::allocate(Buffer& master_buffer, const py::Object& formats_to_allocate) {
    if (!py::Dict::is_kind(formats_to_allocate)) {
        py::Converter<py::Dict>::from_python(formats_to_allocate, "formats_to_allocate");  // for its error
    }
    if (formats_to_allocate.size() == 0) {
        const i32 bytes = static_cast<i32>(allocation_size_);
        // A quarter goes to indices and the rest to vertices. Subtracting the quarter, rather than
        // computing three quarters, loses no byte to rounding: 102400 bytes split into 76800 and
        // 25600.
        const i32 quarter = bytes >> 2;
        for (const py::Object& format_name : format_registrar().attrib_layouts()) {
            // This writes into the caller's own dict, which afterwards shows the sizes that were
            // used.
            formats_to_allocate.set_item(format_name, py::tuple(bytes - quarter, quarter));
        }
    }
    u32 total = 0;
    for (const py::Object& format_name : formats_to_allocate) {
        total = checked_sum(total, reserve(master_buffer, format_name, formats_to_allocate[format_name]));
    }
    return total;
}

u32 ModelManager::reserve(Buffer& master_buffer, const py::Object& format_name, const py::Object& sizes) {
    const auto [for_vertices, for_indices] = py::unpack<2>(sizes);
    const u32 vertex_size = format_registrar().layout(format_name)->size();
    // Both sizes are converted before anything is carved, so a value that can't be converted takes
    // no memory from the master.
    const u32 index_bytes = for_indices.as<u32>();
    const u32 vertex_bytes = for_vertices.as<u32>();
    const u32 vertex_count = checked_quotient(vertex_bytes, vertex_size);

    const py::Ref<MemoryBlock> vertices_block = carve_padded(master_buffer, vertex_bytes);
    const py::Ref<MemoryBlock> indices_block = carve_padded(master_buffer, index_bytes);
    // Stored only once both blocks exist. Reserving a layout again replaces its pair, and later
    // loads use the new one.
    memory_blocks_.set_item(format_name, py::tuple(vertices_block, indices_block));
    Logger.call(
        "info"_name,
        py::format("Plovix: Model Manager reserved space for attrib layout: {}. {} KiB was reserved for "
                   "vertices, fitting a total of {}. {} KiB was reserved for indices fitting a total "
                   "of {}.",
                   format_name, vertex_bytes / kib, vertex_count, index_bytes / kib, index_bytes / sizeof(u16)));
    return checked_sum(vertex_bytes, index_bytes);
}

py::Name ModelManager::load_model(const py::Name& format_name, u32 vertex_count, u32 index_count, const py::Name& name,
                                  bool do_copy, const py::Object& indices, const py::Object& vertices) {
    const py::Ref<FormatConfig> config = format_registrar().layout(format_name);
    if (!do_copy && models_.contains(name)) {
        return name;
    }
    // The count is read apart from the model because keep_name can count a name that has none.
    // Such a name, loaded without do_copy, skips the loop and keeps its number.
    const std::optional<py::Object> copy_count = key_counts_.find(name);
    py::Name stored_name = name;
    int number = copy_count ? copy_count->as<int>() : 0;
    // Tries numbers until one is free. If "ship" is loaded with count 0, the first copy becomes
    // "ship_0" and the count goes to 1; if "ship_1" is taken by then, the next copy becomes
    // "ship_2" and the count goes to 3. A copy under an unused name keeps that name unnumbered.
    while (do_copy && is_loaded(stored_name)) {
        stored_name = (name + py::format("_{}", number)).as<py::Name>();
        number = static_cast<int>(checked_sum(number, 1));
    }

    // The stored pair has the vertices block first, while the constructor takes the indices block
    // first. A layout for which nothing was reserved fails at this lookup.
    const auto [vertices_block, indices_block] = py::unpack<2>(memory_blocks_[format_name]);
    const auto model = py::make<VertexModel>(vertex_count, index_count, *config, *indices_block.as<Buffer>(),
                                             *vertices_block.as<Buffer>(), stored_name);
    if (!vertices.is_none()) {
        model->set_attr("vertices"_name, vertices);
    }
    if (!indices.is_none()) {
        model->set_attr("indices"_name, indices);
    }

    // The tables change only after the model has been built and filled, so an exception above
    // leaves them as they were.
    key_counts_.set_item(name, number);
    if (!stored_name.is(name)) {
        key_counts_.set_item(stored_name, 0);
    }
    models_.set_item(stored_name, model);
    return stored_name;
}

bool ModelManager::keep_name(const py::Name& name) {
    if (is_loaded(name)) {
        return false;
    }
    key_counts_.set_item(name, 0);
    return true;
}

void ModelManager::give_up_name(const py::Name& name) {
    if (!models_.contains(name)) {
        key_counts_.call("pop"_name, name, py::none());
    }
}

// Loads through a subclass's `load_model`, and takes the model back if it cannot be filled and this call made it.
template <class Fill>
py::Name ModelManager::load_and_fill(const py::Name& format_name, u32 vertex_count, u32 index_count,
                                     const py::Name& name, bool do_copy, Fill fill) {
    // Remembered before the load, which may raise it, so that a failed copy doesn't use up a
    // number.
    const std::optional<py::Object> copy_count = key_counts_.find(name);
    const u64 first_new = VertexModel::next_serial();
    const py::Name stored_name =
        self().type().is(py::class_of<ModelManager>())
            ? load_model(format_name, vertex_count, index_count, name, do_copy)
            : call_method("load_model"_name, format_name, vertex_count, index_count, name, "do_copy"_kw = do_copy)
                  .template as<py::Name>();
    const py::Ref<VertexModel> loaded = model(stored_name);
    try {
        fill(*loaded);
    } catch (...) {
        // A subclass may hand out a model from before, which others use, and make new ones that it keeps.
        if (loaded->serial() >= first_new) {
            // The entry is removed only if it still holds this very model. Say a copy of "ship"
            // with count 1 fails in fill: "ship_1" leaves both tables and "ship" goes back from 2
            // to 1. The restore comes after the removal, so a name that was merely counted before
            // is counted again.
            if (const std::optional<py::Object> stored = models_.find(stored_name);
                stored && stored->is(loaded->self())) {
                models_.del_item(stored_name);
                key_counts_.call("pop"_name, stored_name, py::none());
            }
            if (copy_count) {
                key_counts_.set_item(name, *copy_count);
            }
        }
        throw;
    }
    return stored_name;
}

py::Name ModelManager::load_textured_rectangle(const py::Name& format_name, float width, float height,
                                               const py::Name& texture_key, const py::Name& name, bool do_copy) {
    return py::traced("plovix_core.managers.asset_depots.ModelManager.load_textured_rectangle", [&] {
        // Four corners and six indices make the two triangles of a rectangle. The texture is
        // looked up inside the fill, so an unknown texture name also takes back a model made for
        // it.
        return load_and_fill(format_name, 4, 6, name, do_copy, [&](VertexModel& rectangle) {
            const TextureLookup textures(texture_manager_variable);
            rectangle.set_textured_rectangle(width, height,
                                             textures.get_uvs(textures.get_texkey_from_name(texture_key)));
        });
    });
}

void ModelManager::register_entity_with_model(u32 entity_id, const py::Name& system_id, const py::Name& model_name) {
    py::traced("plovix_core.managers.asset_depots.ModelManager.register_entity_with_model",
               [&] { model_register_.add(entity_id, system_id, model_name); });
}

void ModelManager::unregister_entity_with_model(u32 entity_id, const py::Name& model_name) {
    py::traced("plovix_core.managers.asset_depots.ModelManager.unregister_entity_with_model",
               [&] { model_register_.remove(entity_id, model_name); });
}

py::Name ModelManager::copy_model(const py::Name& model_to_copy, const py::Name& model_name) {
    // The reference keeps the source alive until its data is copied, whatever a subclass's
    // load_model does to the tables meanwhile.
    const py::Ref<VertexModel> source = model(model_to_copy);
    const py::Name format_name = source->format_config().name();
    return load_and_fill(format_name, source->vertex_count(), source->index_count(),
                         model_name.is_none() ? model_to_copy : model_name, true,
                         [&](VertexModel& copy) { copy.copy_vertex_model(*source); });
}

void ModelManager::unload_model(const py::Name& model_name) {
    // Popping without a default makes an unknown name fail before the other tables are touched.
    // Holding the result means that, if this is the last reference, the model is destroyed only
    // after the name has gone from the register and the counts.
    const py::Object released_last = models_.call("pop"_name, model_name);
    model_register_.unlist(model_name);
    key_counts_.call("pop"_name, model_name, py::none());
}

void ModelManager::references(py::Visitor& visit) {
    visit(memory_blocks_, models_, key_counts_);
    model_register_.references(visit);
}

}  // namespace plovix
