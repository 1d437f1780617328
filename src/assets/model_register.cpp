/*
 * Keeps count of which entities draw which model, optimised for one renderer per entity and model.
 * That common case lives in the listing alone; an entry in the second table appears when a
 * different system registers the same pair or when the model is unlisted. Every method asks that
 * table, directly or through uncommon_count, except lists_any, which needs only the listing.
 */
#include "assets/model_register.hpp"

namespace plovix {

void ModelRegister::add(u32 entity_id, const py::Object& system_id, const py::Object& model_name) {
    std::optional<py::Object> entities = listing_.find(model_name);
    if (!entities) {
        listing_.set_item(model_name, entities.emplace(py::Dict()));
    }
    const py::Object entity = entity_id;
    const std::optional<py::Object> listed = entities->as<py::Dict>().find(entity);
    // Compared before the listing is overwritten below. System A alone leaves no count; B after it
    // gives max(0, 1) + 1 = 2, and another call by either gives 3. Each of those then needs its
    // own remove.
    if (const u32 count = uncommon_count(entity, model_name); count || (listed && !listed->equals(system_id))) {
        uncommon_counts_.set_item(py::tuple(model_name, entity), std::max(count, 1u) + 1);
    }
    entities->set_item(entity, system_id);
}

void ModelRegister::remove(u32 entity_id, const py::Object& model_name) {
    const py::Object entity = entity_id;
    const u32 count = uncommon_count(entity, model_name);
    if (count == 0) {
        // Without a count the listing is the only record, so a missing model or entity raises
        // here.
        listing_[model_name].del_item(entity);
    } else if (count > 1) {
        uncommon_counts_.set_item(py::tuple(model_name, entity), count - 1);
    } else {
        uncommon_counts_.del_item(py::tuple(model_name, entity));
        // The last counted registration may belong to a model that was unlisted, so neither the
        // model nor the entity has to be present.
        if (const std::optional<py::Object> entities = listing_.find(model_name)) {
            entities->call("pop"_name, entity, py::none());
        }
    }
}

bool ModelRegister::lists_once(u32 entity_id, const py::Object& system_id, const py::Object& model_name) const {
    const py::Object entity = entity_id;
    const std::optional<py::Object> entities = listing_.find(model_name);
    const std::optional<py::Object> listed = entities ? entities->as<py::Dict>().find(entity) : std::nullopt;
    // Any stored count gives false, even 1: after one of two renderers is removed, the listing
    // can't tell which one is left.
    return listed && listed->equals(system_id) && uncommon_count(entity, model_name) == 0;
}

bool ModelRegister::lists_any(const py::Object& model_name) const {
    const std::optional<py::Object> entities = listing_.find(model_name);
    return entities && entities->truthy();
}

void ModelRegister::unlist(const py::Object& model_name) {
    for (const py::Object& entity : listing_.call("pop"_name, model_name, py::Tuple())) {
        // setdefault gives a plain registration the count 1 and leaves a higher count alone. The
        // empty tuple makes a model without entries a no-op.
        uncommon_counts_.call("setdefault"_name, py::tuple(model_name, entity), 1);
    }
}

u32 ModelRegister::uncommon_count(const py::Object& entity, const py::Object& model_name) const {
    // Spares building a key tuple while no pair is out of the ordinary.
    if (uncommon_counts_.size() == 0) [[likely]] {
        return 0;
    }
    return uncommon_counts_.find(py::tuple(model_name, entity)).value_or(0).as<u32>();
}

}  // namespace plovix
