/*
 * Fits widget classes and parents that do not derive from Kivy's `Widget` to the Kivy that is
 * running. One cached test tells the two generations apart, and the functions branch on it where
 * their protocols differ. Class completion must come before the per-object functions, since on
 * Kivy 2 those call methods and read properties that it adds.
 */
#include "framework/widget_protocol.hpp"

#include "framework/kivy.hpp"

namespace plovix::kivy {
namespace {

bool is_kivy2() {
    // Judged by a feature, not a version number: only the newer `Widget` has a `motion_filter`.
    // The answer is computed once, and again only if the lookup threw.
    static const bool answer = Widget.get().find_attr("motion_filter"_name).has_value();
    return answer;
}

// Taken from the class's dict, a method is a plain function on both hosts, and serves any class.
void borrow_methods(const py::Object& cls, std::initializer_list<const char*> names) {
    const py::Object methods = Widget.get().attr("__dict__"_name);
    for (const char* name : names) {
        cls.set_attr(name, methods[name]);
    }
}

py::Object add_property(const py::Object& cls, const py::Object& name, const py::Object& property) {
    cls.set_attr(name, property);
    // Python calls `__set_name__` by itself only while a class is being created. This class exists
    // already, so the property has to be told its name and owner by hand.
    property.call("__set_name__"_name, cls, name);
    return property;
}

void add_size_limit(const py::Object& cls, const py::Object& name) {
    const auto axis = [&](const char* suffix) {
        return add_property(cls, name + suffix, NumericProperty(py::none(), "allownone"_kw = true));
    };
    // For `size_hint_min` this adds `size_hint_min_x` and `size_hint_min_y`, both None at first,
    // and then a pair that reads and writes the two. The axes must exist before the pair that
    // refers to them.
    const py::Object x = axis("_x"), y = axis("_y");
    add_property(cls, name, ReferenceListProperty(x, y));
}

}  // namespace

void complete_widget_class(const py::Object& cls) {
    borrow_methods(cls, {"_apply_transform"});
    if (!is_kivy2()) {
        return;
    }
    // The sum is a new tuple set on this class, so a base class that shares the old one does not
    // gain the events.
    cls.set_attr("__events__"_name, cls.attr("__events__"_name) + py::tuple("on_motion", "on_kv_post"));
    borrow_methods(cls, {"apply_class_lang_rules", "on_kv_post", "on_motion", "register_for_motion_event",
                         "unregister_for_motion_event", "_update_motion_filter", "_find_index_in_motion_filter"});
    add_property(cls, "motion_filter", DictProperty());
    add_size_limit(cls, "size_hint_min");
    add_size_limit(cls, "size_hint_max");
}

void apply_layout_rules(const py::Object& widget) {
    if (!is_kivy2()) {
        Builder.call("apply"_name, widget);
        return;
    }
    const py::List built;
    // Fills `built` with the children that the rules create. The widget is appended after them, so
    // each child gets its `on_kv_post` before the widget does, all with this widget as the
    // argument.
    widget.call("apply_class_lang_rules"_name, "rule_children"_kw = built);
    built.append(widget);
    for (const py::Object& finished : built) {
        finished.call("dispatch"_name, "on_kv_post"_name, widget);
    }
}

void link_properties(const py::Object& dispatcher) {
    for (const py::Object& name : py::List::from(dispatcher.call("properties"_name))) {
        // Called for its side effect alone: asking for the observers makes Kivy set up the
        // property's storage. The names are copied to a list first.
        dispatcher.call("get_property_observers"_name, name);
    }
}

void pass_on_disabled(const py::Object& parent, const py::Object& child) {
    // A `Widget` of Kivy 2 counts its disabled ancestors, and takes that count off a child that it lets go.
    if (is_kivy2() && parent.is_instance(Widget)) {
        // Adds the parent's whole count, so under two disabled ancestors the child gains 2, and
        // the same 2 can come off later. A count of 0 changes nothing, so this needs no test.
        child.call("inc_disabled"_name, parent.attr("_disabled_count"_name));
    } else if (parent.attr("disabled"_name).truthy()) {
        // Reached only for a disabled parent: under an enabled one, a child that was disabled by
        // itself stays so.
        child.set_attr("disabled"_name, true);
    }
}

void route_motion(const py::Object& parent, const py::Object& child) {
    if (is_kivy2()) {
        const py::Object follow = parent.attr("_update_motion_filter"_name);
        // `fbind` reports later changes only, so the filter that the child has already must be
        // passed on by hand.
        follow(child, child.attr("motion_filter"_name));
        child.call("fbind"_name, "motion_filter"_name, follow);
    }
}

void stop_routing_motion(const py::Object& parent, const py::Object& child) {
    if (is_kivy2()) {
        const py::Object follow = parent.attr("_update_motion_filter"_name);
        // An empty filter asks for no events, which takes the child out of each list the parent
        // had it in.
        follow(child, py::Dict());
        child.call("funbind"_name, "motion_filter"_name, follow);
    }
}

}  // namespace plovix::kivy
