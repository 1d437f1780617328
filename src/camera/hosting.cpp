#include "camera/camera_rig.hpp"
#include "framework/kivy.hpp"
#include "python/function.hpp"
#include "widgets/child_placement.hpp"

namespace plovix {
namespace {

bool is_unknown_system(const HostRegistry& registry, const py::Object& widget) {
    return py::try_cast<CompHost>(widget) && !registry.find_system_index(widget.attr("system_id"_name));
}

}  // namespace

py::Object CameraRig::index_in_order(const py::Object& widget) const {
    if (!py::try_cast<CompHost>(widget)) {
        return 0;
    }
    const py::Object order = attr("render_system_order"_name);
    const py::Object system_id = widget.attr("system_id"_name).as<py::Name>();
    return order.contains(system_id) ? order.call("index"_name, system_id) : py::Object(0);
}

void CameraRig::add_widget(const py::Object& widget) {
    const py::Object child = py::unproxy(widget), world = py::unproxy(attr("arenacore"_name));
    py::Ref<HostRegistry> registry;
    if (!world.is_none()) {
        registry = world.attr("host_registry"_name).as<HostRegistry>();
    }
    PanelNode::add_widget(child, index_in_order(child));

    // A child that follows early ones waits with them, so that all are placed in the order of their adding.
    if (!registry || !constructed_ || early_children_.size() > 0) {
        early_children_.append(child);
    } else if (is_unknown_system(*registry, child)) {
        child.as<CompHost>()->add_system_later(world, kivy::Clock);
    }
}

void CameraRig::remove_widget(const py::Object& widget) {
    const py::Object child = py::unproxy(widget);
    if (py::try_cast<CompHost>(child)) {
        child.call("on_remove_system"_name);
    }
    if (early_children_.contains(child)) {
        early_children_.call("remove"_name, child);
    }
    PanelNode::remove_widget(child);
}

// Not an `on_arenacore` handler, which a game's subclass would replace without knowing.
void CameraRig::watch_for_world() {
    static const py::Object& on_world =
        py::function("plovix_core.systems.camerarig.on_world",
                     [](CameraRig& camera, const py::Object&) { camera.schedule_settling(); }, {"camera", "world"});
    constructed_ = true;
    call_method("fbind"_name, "arenacore"_name, on_world);
    schedule_settling();
}

// A frame later: a layout file sets the camera's properties before those of its children.
void CameraRig::schedule_settling() {
    static const py::Object& settle =
        py::function("plovix_core.systems.camerarig.settle_early_children",
                     [](CameraRig& camera, const py::Object&) { camera.settle_early_children(); }, {"camera", "dt"});
    if (early_children_.size() > 0 && !attr("arenacore"_name).is_none()) {
        kivy::schedule_in_turn(kivy::Clock, py::partial(settle, *this));
    }
}

void CameraRig::settle_early_children() {
    const py::Object world = attr("arenacore"_name);
    if (world.is_none()) {
        return;
    }
    const py::List early = std::exchange(early_children_, py::List());
    const auto registry = world.attr("host_registry"_name).as<HostRegistry>();
    std::vector<std::pair<py::Object, py::Object>> places;
    for (const py::Object& child : early) {
        if (attr("children"_name).contains(child)) {
            places.emplace_back(child, index_in_order(child));
        }
    }

    // They keep their parent throughout, since their layout rules may read it.
    for (const auto& [child, index] : places) {
        unlist_child(self(), child);
    }
    for (const auto& [child, index] : places) {
        list_child(self(), child, index);
    }
    for (const auto& [child, index] : places) {
        // The `on_add_system` of an earlier one may have deleted it.
        if (!attr("children"_name).contains(child)) {
            continue;
        }
        // The world's states find a system's place by its `camerarig`.
        if (const auto system = py::try_cast<CompHost>(child); system && child.attr("camerarig"_name).is_none()) {
            system->note_camerarig(attr("system_id"_name));
        }
        if (is_unknown_system(*registry, child)) {
            world.call("add_system"_name, child);
        }
    }
}

}  // namespace plovix
