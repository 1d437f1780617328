/*
 * Defines the systems that store position, rotation, scale and colour, and the views through which
 * Python reads and writes single records. A system fills a slot from the entity's arguments when a
 * component is created and puts the defaults back when it is cleared. Which `fill` runs follows
 * from the record type, so a new kind of record needs its own overload.
 */
#pragma once

#include "entities/pooled_comp_host.hpp"
#include "transforms/records.hpp"

namespace plovix {

// How each record takes the arguments that its entity is created with.
void fill(PositionStruct2D& record, u32 entity_id, const py::Object& pair);
void fill(RotateStruct2D& record, u32 entity_id, const py::Object& angle);
void fill(ScaleStruct2D& record, u32 entity_id, const py::Object& tuple_or_number);
void fill(ColorStruct& record, u32 entity_id, const py::Object& channels);

/// A system that only holds data, for other systems and for the game to read and write.
template <class Record>
class TransformSystem : public RecordHost<Record> {
public:
    void init_component(u32 component_index, u32 entity_id, const py::Name& /*zone*/, const py::Object& args) {
        // Converting the arguments can run Python code, which could drop the zone while `fill`
        // holds a reference into it. This reference keeps the zone alive until the record is
        // written.
        const py::Ref<MemoryZone> held_while_converting = this->allocated_zone();
        fill(this->record(component_index), entity_id, args);
    }
    // The defaults are not all zero: a cleared scale is 1 by 1, a cleared colour is opaque white,
    // and the entity is `no_index`.
    void clear_component(u32 component_index) { this->record(component_index) = Record(); }
};

class PositionComponent2D : public ViewOf<PositionStruct2D> {
public:
    static constexpr const char* python_module = "plovix_core.systems.placement_units";

    using ViewOf::ViewOf;

    // The tuple is a copy of the moment, so a later move does not show in it.
    py::Tuple pos() const { return py::tuple(record().x, record().y); }
    void set_pos(const std::optional<py::Tuple>& new_pos);
};

class RotateComponent2D : public ViewOf<RotateStruct2D> {
public:
    static constexpr const char* python_module = "plovix_core.systems.turn_units";

    using ViewOf::ViewOf;
};

class ScaleComponent2D : public ViewOf<ScaleStruct2D> {
public:
    static constexpr const char* python_module = "plovix_core.systems.size_units";

    using ViewOf::ViewOf;

    /// The mean of the two factors.
    double s() const { return (record().sx + record().sy) * 0.5; }
    // Overwrites both factors and so loses their ratio: with sx 1 and sy 3 the mean is 2, and
    // setting 2 leaves both at 2.
    void set_s(float factor) { record().sx = record().sy = factor; }
};

class ColorComponent : public ViewOf<ColorStruct> {
public:
    static constexpr const char* python_module = "plovix_core.systems.tint_units";

    using ViewOf::ViewOf;

    // The index is fixed at compile time, which gives each channel its own accessor; it must be
    // from 0, red, to 3, alpha.
    template <int index>
    u8 channel() const {
        return record().color[index];
    }
    template <int index>
    void set_channel(u8 value) {
        record().color[index] = value;
    }
};

// System and view take their module name from one constant, so they cannot drift apart.
struct PositionSystem2D : TransformSystem<PositionStruct2D> {
    static constexpr const char* python_module = PositionComponent2D::python_module;
};

struct RotateSystem2D : TransformSystem<RotateStruct2D> {
    static constexpr const char* python_module = RotateComponent2D::python_module;
};

struct ScaleSystem2D : TransformSystem<ScaleStruct2D> {
    static constexpr const char* python_module = ScaleComponent2D::python_module;
};

struct ColorSystem : TransformSystem<ColorStruct> {
    static constexpr const char* python_module = ColorComponent::python_module;
};

}  // namespace plovix
