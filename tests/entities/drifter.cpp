// A processor of the tests' own, written as a game would write one: it moves each of its entities by its speed.

#include "entities/pooled_comp_host.hpp"
#include "framework/kivy.hpp"
#include "memory/record_view.hpp"
#include "python/bind.hpp"
#include "transforms/records.hpp"

namespace plovix {
namespace {

// A default record, with no_index for its entity, is what clear_component leaves in a slot.
struct DriftStruct {
    u32 entity_id = no_index;
    float speed = 0;
};

class Drifter : public RecordHost<DriftStruct> {
public:
    static constexpr const char* python_module = "native_tests";

    void init_component(u32 component_index, u32 entity_id, const py::Name& zone, float speed) {
        // The id is stored because remove_component gets only the component index, yet the
        // aggregator asks for the entity.
        record(component_index) = {entity_id, speed};
        aggregator().add_entity(entity_id, zone);
    }
    void clear_component(u32 component_index) { record(component_index) = DriftStruct(); }
    void remove_component(u32 component_index) override {
        // The row goes first, while the record still holds the id that clear_component would
        // reset.
        aggregator().remove_entity(record(component_index).entity_id);
        // The call is qualified because a plain one would come back to this override without end.
        PooledCompHost::remove_component(component_index);
    }
    void update(float dt) const {
        // A speed of 2 and a dt of 0.5 move x by 1; y stays as it is.
        aggregator().for_each<DriftStruct, PositionStruct2D>(
            [dt](const DriftStruct& drift, PositionStruct2D& position) { position.x += drift.speed * dt; });
    }

protected:
    void prepare_aggregator(ZonedAggregator& rows) const override {
        // These types must keep the order of `system_names` below, "drift" then "position", and
        // update() must name them in the same order.
        rows.expect_records<DriftStruct, PositionStruct2D>();
    }
};

}  // namespace

void bind_drifter(py::Module& module) {
    py::Class<Drifter, PooledCompHost>(module, "Drifter", "Moves the position of each entity by its speed.")
        .attribute("system_id", kivy::StringProperty("drift"))
        .attribute("updateable", kivy::BooleanProperty(true))
        .attribute("type_size", kivy::NumericProperty(static_cast<i32>(sizeof(DriftStruct))))
        .attribute("component_type", kivy::ObjectProperty(py::class_of<MemComponent>()))
        .attribute("processor", kivy::BooleanProperty(true))
        .attribute("system_names", kivy::ListProperty(py::list("drift", "position")))
        .def("init_component", &Drifter::init_component, {"component_index", "entity_id", "zone", "speed"})
        .def("clear_component", &Drifter::clear_component, {"component_index"})
        .def("remove_component", &Drifter::remove_component, {"component_index"})
        .def("update", &Drifter::update, {"dt"});
}

}  // namespace plovix
