/*
 * Implements the light widget: its start-up, its children, touch delivery, coordinate conversion
 * and the disabled state. Touches go down the tree, topmost child first, until one claims them,
 * while questions about windows and coordinates go up it. The upward ones share `Climb`, which
 * loops over the ancestors that would run this same code and keeps the method of the first that
 * would not as `rest`, to be called once. Children and ancestors are reached through Python
 * attributes, so a subclass's override or a property's handler takes part.
 */
#include "widgets/panel_node.hpp"

#include <vector>

#include "framework/kivy.hpp"
#include "framework/widget_protocol.hpp"
#include "python/call_depth.hpp"
#include "widgets/child_placement.hpp"

namespace plovix {
namespace {

constinit const py::Global Canvas{"kivy.graphics", "Canvas"};
constinit const py::Global get_current_context{"kivy.context", "get_current_context"};
// Not `weakref.proxy`: on Python 2 that is unequal to its widget, so it is never found among `children`.
constinit const py::Global WeakProxy{"kivy.weakproxy", "WeakProxy"};
constinit const py::Global widget_destructor{"kivy.uix.widget", "_widget_destructor"};
constinit const py::Global widget_destructors{"kivy.uix.widget", "_widget_destructors"};

/// Climbs, in a loop, the parents that would answer `method` with PanelNode's own code, or with `Widget`'s, which
/// takes the same steps. A game can make the chain of parents run in a circle, and there recursion would overflow the
/// stack where a `Widget` raises RecursionError.
class Climb {
public:
    explicit Climb(const py::Object& method) : method_(method) {}

    /// The parent, when it answers by that code. Otherwise empty, and `rest` is what answers for the parent.
    std::optional<py::Object> up(const py::Object& node) {
        // Through a proxy too, which a game may have set as the parent.
        py::Object parent = py::unproxy(node.attr("parent"_name));
        if (!parent.truthy()) {
            return std::nullopt;
        }
        py::Object method = parent.attr(method_);
        // An override in a subclass, or a window's method, fails both tests. It is kept to be
        // called later, since passing over it would lose its conversion or its answer.
        if (!py::is_own_method(method, parent, py::class_of<PanelNode>(), method_) &&
            !py::is_own_method(method, parent, kivy::Widget, method_)) {
            rest_ = std::move(method);
            return std::nullopt;
        }
        depth_.deeper();
        return parent;
    }

    /// The top's parent's own method, bound; empty when the top has no parent.
    const std::optional<py::Object>& rest() const { return rest_; }

private:
    const py::Object& method_;
    std::optional<py::Object> rest_;
    py::CallDepth depth_;
};

}  // namespace

void PanelNode::init(const py::Kwargs& kwargs) {
    // `EventDispatcher` refuses, or warns of, keywords that are not properties.
    const py::Dict properties, callbacks;
    // `on_touch_up=f` goes to the callbacks and `x=5` to the properties; `__no_builder` goes to
    // neither.
    for (const py::Object& keyword : kwargs) {
        if (!keyword.equals("__no_builder"_name)) {
            (keyword.slice(0, 3).equals("on_"_name) ? callbacks : properties).set_item(keyword, kwargs[keyword]);
        }
    }

    kivy::ensure_window();
    _context = get_current_context();
    _proxy_ref = py::none();
    // Applying `opacity=0.5` here runs `on_opacity` while there may be no canvas yet, so a canvas
    // made below reads the opacity for itself.
    py::super(py::class_of<PanelNode>(), self()).attr("__init__"_name).apply(py::none(), properties);
    if (canvas.is_none()) {
        canvas = Canvas("opacity"_kw = attr("opacity"_name));
    }
    if (!kwargs.contains("__no_builder"_name)) {
        kivy::apply_layout_rules(self());
    }
    // Bound last, so the values set above do not fire them. `bind` takes the event's name as a
    // keyword, hence a dict for each.
    for (const py::Object& event : callbacks) {
        const py::Dict binding;
        binding.set_item(event, callbacks[event]);
        attr("bind"_name).apply(py::none(), binding);
    }
}

py::Object PanelNode::proxy_ref() {
    if (_proxy_ref.is_none()) {
        const py::Object uid = attr("uid"_name);
        // Holds the uid and not the widget, which the table of destructors would otherwise keep
        // alive.
        const py::Object on_death = py::partial(widget_destructor, uid);
        _proxy_ref = WeakProxy(self(), on_death);
        // A proxy that only its widget holds dies with it, and its callback never runs.
        widget_destructors.get().set_item(uid, py::tuple(on_death, _proxy_ref));
    }
    return _proxy_ref;
}

void PanelNode::add_widget(const py::Object& widget, const py::Object& index, const py::Object& canvas) {
    place_child(self(), widget, index, canvas);
}

void PanelNode::remove_widget(const py::Object& widget) {
    // Membership is tested first because `unlist_child` raises for a widget that is not listed.
    // `parent` is cleared last, so handlers of `children` still see it.
    if (const py::Object child = py::unproxy(widget); attr("children"_name).contains(child)) {
        unlist_child(self(), child);
        child.set_attr("parent"_name, py::none());
    }
}

void PanelNode::clear_widgets(const py::Object& children) {
    const py::Object leaving = children.truthy() ? children : attr("children"_name);
    const py::Object remove = attr("remove_widget"_name);
    if (!leaving.find_attr("__getitem__"_name)) {
        py::raise(py::TypeError, "'{}' object is unsliceable", leaving.type_name());
    }
    // Walks a copy: removing a from the live list [a, b, c] would move b into its place, and the
    // loop would skip b.
    for (const py::Object& child : leaving.slice()) {
        remove(child);
    }
}

py::Object PanelNode::on_touch_down(const py::Object& touch) const {
    // Only a touch inside the box is swallowed; a disabled widget still offers one outside it to
    // its children.
    if (attr("disabled"_name).truthy() &&
        attr("collide_point"_name).apply(py::Tuple::from(touch.attr("pos"_name))).truthy()) {
        return true;
    }
    return offer_to_children("on_touch_down"_name, touch);
}

py::Object PanelNode::on_touch_move(const py::Object& touch) const {
    return attr("disabled"_name).truthy() ? py::none() : offer_to_children("on_touch_move"_name, touch);
}

py::Object PanelNode::on_touch_up(const py::Object& touch) const {
    return attr("disabled"_name).truthy() ? py::none() : offer_to_children("on_touch_up"_name, touch);
}

py::Object PanelNode::offer_to_children(const py::Object& event, const py::Object& touch) const {
    // A copy, since a handler may add or remove children. Index 0, the topmost, comes first, and a
    // truthy answer keeps the touch from those beneath.
    for (const py::Object& child : attr("children"_name).slice()) {
        if (child.call("dispatch"_name, event, touch).truthy()) {
            return true;
        }
    }
    return py::none();
}

bool PanelNode::collide_point(const py::Object& x, const py::Object& y) const {
    return attr("x"_name) <= x && x <= attr("right"_name) && attr("y"_name) <= y && y <= attr("top"_name);
}

bool PanelNode::collide_widget(const py::Object& other) const {
    // Negates the four ways of lying apart. With a right edge at 100 and the other's left edge at
    // 100, 100 < 100 is false, so boxes that just touch collide.
    return !(attr("right"_name) < other.attr("x"_name) || attr("x"_name) > other.attr("right"_name) ||
             attr("top"_name) < other.attr("y"_name) || attr("y"_name) > other.attr("top"_name));
}

py::Tuple PanelNode::to_parent(const py::Object& x, const py::Object& y, bool relative) const {
    // A widget shares its parent's coordinates unless `relative` is set: then (5, 5) in a widget
    // at (20, 10) becomes (25, 15), and `to_local` takes it back.
    return relative ? py::tuple(x + attr("x"_name), y + attr("y"_name)) : py::tuple(x, y);
}

py::Tuple PanelNode::to_local(const py::Object& x, const py::Object& y, bool relative) const {
    return relative ? py::tuple(x - attr("x"_name), y - attr("y"_name)) : py::tuple(x, y);
}

py::Object PanelNode::to_widget(const py::Object& x, const py::Object& y, const py::Object& relative) const {
    Climb climb("to_widget"_name);
    // Gathered from the bottom up, though the conversion must run from the top down: for self in P
    // in G, G converts first, then P, and self last, with the caller's `relative`.
    std::vector<py::Object> nodes{self()};
    while (std::optional<py::Object> parent = climb.up(nodes.back())) {
        nodes.push_back(std::move(*parent));
    }
    std::array point{x, y};
    if (climb.rest()) {
        point = py::unpack<2>((*climb.rest())(x, y));
    }
    // From the top down, each ancestor converts as its own `to_widget` would, without `relative`.
    for (auto node = nodes.rbegin(); node + 1 != nodes.rend(); ++node) {
        point = py::unpack<2>(node->call("to_local"_name, point[0], point[1], "relative"_kw = false));
    }
    return call_method("to_local"_name, point[0], point[1], "relative"_kw = relative);
}

py::Object PanelNode::to_window(const py::Object& x, const py::Object& y, bool initial,
                                const py::Object& relative) const {
    Climb climb("to_window"_name);
    std::array point{x, y};
    py::Object node = self();
    // `initial` spares this node, and no other, its own `to_parent`. For self in P in G that
    // leaves P, then G, then `rest`, which gets `initial` as false because the node it belongs to
    // must convert too.
    for (bool applies = !initial;; applies = true) {
        if (applies) {
            point = py::unpack<2>(node.call("to_parent"_name, point[0], point[1], "relative"_kw = relative));
        }
        std::optional<py::Object> parent = climb.up(node);
        if (!parent) {
            break;
        }
        node = std::move(*parent);
    }
    if (climb.rest()) {
        return (*climb.rest())(point[0], point[1], "initial"_kw = false, "relative"_kw = relative);
    }
    return py::tuple(point[0], point[1]);
}

py::Object PanelNode::get_root_window() const { return ask_parent("get_root_window"_name); }

py::Object PanelNode::get_parent_window() const { return ask_parent("get_parent_window"_name); }

py::Object PanelNode::ask_parent(const py::Object& method) const {
    Climb climb(method);
    for (py::Object node = self(); std::optional<py::Object> parent = climb.up(node);) {
        node = std::move(*parent);
    }
    return climb.rest() ? (*climb.rest())() : py::none();
}

void PanelNode::on_opacity(const py::Object&, const py::Object& value) const {
    if (const py::Object drawing = canvas; !drawing.is_none()) {
        drawing.set_attr("opacity"_name, value);
    }
}

void PanelNode::on_disabled(const py::Object&, const py::Object& value) const {
    for (const py::Object& child : attr("children"_name)) {
        child.set_attr("disabled"_name, value);
    }
}

void PanelNode::inc_disabled(i32 count) { count_disabled_ancestors(count); }

// Widened before the sign changes, since the negative of the lowest `i32` does not fit in an
// `i32`.
void PanelNode::dec_disabled(i32 count) { count_disabled_ancestors(-static_cast<long long>(count)); }

// The count stops here: `on_disabled` takes the value further down.
void PanelNode::count_disabled_ancestors(long long change) {
    // An enabled widget whose count goes from 0 to 1 is disabled and remembers why; back at 0 it
    // is enabled again. One that was disabled on its own stays so, as its flag is false.
    const bool had_any = disabled_ancestors_ > 0;
    disabled_ancestors_ += change;
    if (disabled_ancestors_ > 0 && !had_any) {
        // Read before `disabled` is set, which would make the flag false every time.
        disabled_by_ancestors_ = !attr("disabled"_name).truthy();
        set_attr("disabled"_name, true);
    } else if (disabled_ancestors_ <= 0 && std::exchange(disabled_by_ancestors_, false)) {
        set_attr("disabled"_name, false);
    }
}

}  // namespace plovix
