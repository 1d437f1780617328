/*
 * Adds a widget to a parent and takes it out again, keeping two orders in step: `children`, where
 * index 0 is the topmost, and the parent's canvas, where later items are drawn over earlier ones.
 * `place_child` resolves proxies and runs its checks before it changes anything, then sets
 * `parent` and hands over to `list_child`. That goes one of two ways: on top, where a canvas group
 * may be named, or among the present children. `unlist_child` reverses the listing but leaves
 * `parent` to its caller.
 */
#include "widgets/child_placement.hpp"

#include <unordered_set>
#include <vector>

#include "framework/kivy.hpp"
#include "framework/widget_protocol.hpp"
#include "widgets/panel_node.hpp"

namespace plovix {
namespace {

constinit const py::Global Instruction{"kivy.graphics", "Instruction"};
constinit const py::Global InstructionGroup{"kivy.graphics", "InstructionGroup"};

bool is_widget(const py::Object& object, const WidgetNames& names) {
    return py::try_cast<PanelNode>(object) || object.is_instance(names.widget);
}

bool has_canvas(const py::Object& widget) { return widget.attr("canvas"_name).is_instance(Instruction); }

// Starts at `node` itself, so a node lies under itself. For A in B in C, asking for C visits A, B
// and C and answers true. The climb ends without a match at a parent that is no widget, such as
// None, or at a node met before.
bool lies_under(py::Object node, const py::Object& ancestor) {
    // `parent` is a plain property, so a game can make the chain run in a circle.
    std::unordered_set<std::uintptr_t> seen;
    while (!node.is(ancestor) && is_widget(node, kivy_widget_names) && seen.insert(node.id()).second) {
        node = py::unproxy(node.attr("parent"_name));
    }
    return node.is(ancestor);
}

/// Whether drawing `outer` draws `inner` too. Kivy follows canvases into the groups that they hold, without end if
/// they hold each other, whatever `parent` says.
bool draws(const py::Object& outer, const py::Object& inner) {
    // An explicit stack keeps deep nesting off the call stack, and a group reached twice is opened
    // once. The match is tested before the type, so `inner` need not be a group.
    std::vector<py::Object> pending{outer};
    std::unordered_set<std::uintptr_t> seen;
    while (!pending.empty()) {
        const py::Object group = std::move(pending.back());
        pending.pop_back();
        if (group.is(inner)) {
            return true;
        }
        if (group.is_instance(InstructionGroup) && seen.insert(group.id()).second) {
            for (const py::Object& item : group.attr("children"_name)) {
                pending.push_back(item);
            }
        }
    }
    return false;
}

void require_placeable(const py::Object& parent, const py::Object& child, const WidgetNames& names) {
    if (!is_widget(child, names)) {
        py::raise(names.exception, "add_widget() can be used only with instances of the Widget class.");
    }
    if (child.is(parent)) {
        py::raise(names.exception, "Widget instances cannot be added to themselves.");
    }
    if (const py::Object present = child.attr("parent"_name); present.truthy()) {
        py::raise(names.exception, "Cannot add {!r}, it already has a parent {!r}", child, present);
    }
    // Canvases that hold each other overflow the stack inside Kivy, and so do parents in a circle here.
    if (lies_under(parent, child) || draws(child.attr("canvas"_name), parent.attr("canvas"_name))) {
        py::raise(names.exception, "Cannot add {!r} to its own descendant {!r}", child, parent);
    }
    if (!has_canvas(child) || !has_canvas(parent)) {
        py::raise(names.exception, "Cannot add {!r} to {!r}: both need a canvas", child, parent);
    }
}

bool goes_on_top(const py::Object& children, const py::Object& index) {
    return index.equals(0) || children.size() == 0;
}

/// The child that a new one at `index` is drawn over; empty when it goes below them all.
std::optional<py::Object> child_below(const py::Object& children, const py::Object& index) {
    // A negative index counts from the end, as in Python: in [a, b, c], -1 gives c, and inserting
    // at -1 puts the new child just before c. An index of 3 or more gives nothing, and one below
    // -3 raises.
    return index >= children.size() ? std::nullopt : std::optional(children[index]);
}

void place_on_top(const py::Object& parent, const py::Object& child, const py::Object& group_name) {
    py::Object group = parent.attr("canvas"_name);
    if (group_name.equals("before"_name) || group_name.equals("after"_name)) {
        group = group.attr(group_name);
    }
    // First in the list but last in the group, because a canvas draws its items in order.
    parent.attr("children"_name).call("insert"_name, 0, child);
    group.call("add"_name, child.attr("canvas"_name));
}

void place_between(const py::Object& parent, const py::Object& child, const py::Object& index) {
    const py::Object canvas = parent.attr("canvas"_name), children = parent.attr("children"_name);
    // Must come before the insertion, which shifts the children.
    const std::optional<py::Object> below = child_below(children, index);
    i32 position = 0;
    if (below) {
        // For children [a, b, c], drawn as c, b, a, index 1 finds b at 1 and gives 2, so the
        // canvas becomes c, b, new, a. A canvas that lies in the before or after group is not
        // found here and yields -1; the new child then goes to the end.
        const i32 found = canvas.call("indexof"_name, below->attr("canvas"_name)).as<i32>();
        position = found == -1 ? canvas.call("length"_name).as<i32>() : found + 1;
    }
    children.call("insert"_name, below ? index : py::Object(children.size()), child);
    // Kivy keeps the before group as the first item of the canvas, so the lowest child goes to 1,
    // above it.
    if (position == 0 && canvas.attr("has_before"_name).truthy()) {
        position = 1;
    }
    canvas.call("insert"_name, position, child.attr("canvas"_name));
}

}  // namespace

void place_child(const py::Object& parent, const py::Object& widget, const py::Object& index, const py::Object& canvas,
                 const WidgetNames& names) {
    // The checks compare identities, and `children` is to hold the widget itself, so proxies are
    // resolved first.
    const py::Object owner = py::unproxy(parent), child = py::unproxy(widget);
    require_placeable(owner, child, names);
    if (const py::Object children = owner.attr("children"_name); !goes_on_top(children, index)) {
        child_below(children, index);  // raises for an index that the list refuses
    }

    // Set before the listing, so that a handler bound to `children` already finds the parent.
    child.set_attr("parent"_name, owner);
    kivy::pass_on_disabled(owner, child);
    list_child(owner, child, index, canvas);
}

void list_child(const py::Object& parent, const py::Object& child, const py::Object& index, const py::Object& canvas) {
    if (goes_on_top(parent.attr("children"_name), index)) {
        place_on_top(parent, child, canvas);
    } else {
        place_between(parent, child, index);
    }
    kivy::route_motion(parent, child);
}

void unlist_child(const py::Object& parent, const py::Object& child) {
    parent.attr("children"_name).call("remove"_name, child);
    const py::Object drawing = child.attr("canvas"_name);
    if (const std::optional<py::Object> group = group_holding(parent.attr("canvas"_name), drawing)) {
        group->call("remove"_name, drawing);
    }
    kivy::stop_routing_motion(parent, child);
}

std::optional<py::Object> group_holding(const py::Object& canvas, const py::Object& instruction) {
    if (canvas.is_none()) {
        return std::nullopt;
    }
    const auto holds = [&](const py::Object& group) { return group.attr("children"_name).contains(instruction); };
    if (holds(canvas)) {
        return canvas;
    }
    // The canvas's own `children` show these groups as items, not what they hold, so each is
    // searched separately.
    for (const py::Object& name : {"after"_name, "before"_name}) {
        // Reading a group that a canvas lacks would create it.
        if (canvas.attr("has_"_name + name).truthy() && holds(canvas.attr(name))) {
            return canvas.attr(name);
        }
    }
    return std::nullopt;
}

}  // namespace plovix
