#pragma once

#include "batching/indexed_batch.hpp"
#include "models/vertex_model.hpp"

namespace plovix {

class Renderer;

/// What a renderer keeps for an entity. The default values are those of a cleared slot.
/// `model` and `owner` are set together; the owner keeps the model alive, and clears both before it goes.
struct RenderStruct {
    u32 entity_id = no_index;
    u32 tex_key = no_index;
    u32 batch_id = no_index;
    u32 reserved_vertices = 0;
    VertexModel* model = nullptr;
    Renderer* owner = nullptr;
    i32 vert_index = -1;
    i32 ind_index = -1;
    i32 render = 0;
    u32 reserved_indices = 0;

    /// A slot that was never handed out is all zeros.
    bool is_batched() const { return model && batch_id != no_index; }
    BatchPlace place() const { return {batch_id, static_cast<u32>(vert_index), static_cast<u32>(ind_index)}; }
    /// The room at its place. Anyone may resize the model meanwhile, so this need not be the model's size.
    MeshSize reserved() const { return {reserved_vertices, reserved_indices}; }

    void set_place(BatchPlace place, MeshSize room) {
        batch_id = place.batch_id;
        vert_index = static_cast<i32>(place.vert_index);
        ind_index = static_cast<i32>(place.ind_index);
        reserved_vertices = room.vertex_count;
        reserved_indices = room.index_count;
    }
};

static_assert(sizeof(RenderStruct) == 48 && offsetof(RenderStruct, batch_id) == 8);
static_assert(offsetof(RenderStruct, model) == 16 && offsetof(RenderStruct, vert_index) == 32);
static_assert(offsetof(RenderStruct, render) == 40);

inline MeshSize size_of(const VertexModel& model) { return {model.vertex_count(), model.index_count()}; }

/// A record's `render` and a component's 'copy' as a game gives them: True, False or None, and never 1.
struct StrictFlag {
    bool value;
};

template <>
struct py::Converter<StrictFlag> {
    static StrictFlag from_python(const Object& value, const char* argument_name) {
        if (value.is(true) || value.is(false) || value.is_none()) {
            return {value.is(true)};
        }
        if (argument_name) {
            detail::raise_wrong_type(value, "bool", argument_name);
        }
        raise(TypeError, "Cannot convert {} to bool", value.type_name());
    }
};

}  // namespace plovix
