/*
 * Builds the Python class `PanelNode` and fills the module that holds it. `panelnode` brings
 * Kivy's names into the module, creates the class on `EventDispatcher` with its fields and
 * methods, adds the properties, and at last completes the class and registers it with the factory.
 * The properties come in layers: plain values, aliases computed from them, such as `right`, and
 * pairs that join two existing ones, such as `center`. Later layers refer to earlier ones, so the
 * order of these steps counts.
 */
#include "framework/kivy.hpp"
#include "framework/widget_protocol.hpp"
#include "python/bind.hpp"
#include "widgets/panel_node.hpp"
#include "widgets/png_export.hpp"
#include "widgets/tree_walks.hpp"

namespace plovix::modules {
namespace {

using py::detail::Literal;

/// The property for a point that lies at the far edge of a widget along one axis, or halfway there.
template <Literal origin, Literal extent, bool halfway>
void add_alias(py::Class<PanelNode>& cls, const char* name, const char* getter, const char* setter) {
    // Static, so that the two lambdas below can use it without a capture. Dividing by 2.0 keeps
    // the fraction that Python 2 would drop from an integer: a width of 75 gives 37.5.
    static constexpr auto reach = [](const PanelNode& node) {
        const py::Object length = node.attr(operator""_name<extent>());
        return halfway ? length / 2.0 : length;
    };
    // With x = 10 and width = 100 this gives 110 for `right` and 60.0 for `center_x`.
    const auto get = [](const PanelNode& node) { return node.attr(operator""_name<origin>()) + reach(node); };
    // The extent stays as it is: with a width of 100, `right = 300` sets x to 200.
    const auto set = [](const PanelNode& node, const py::Object& value) {
        node.set_attr(operator""_name<origin>(), value - reach(node));
    };
    // The two methods are defined first because the property takes them from the class. `bind`
    // names what the value is computed from, so a change of `x` or `width` also notifies those who
    // watch `right`.
    cls.def(getter, get, "The getter of the property of that name.")
        .def(setter, set, {"value"}, "The setter of the property of that name: it moves the widget.")
        .attribute(name, kivy::AliasProperty(cls.object().attr(getter), cls.object().attr(setter),
                                             "bind"_kw = py::tuple(+origin.text, +extent.text)));
}

void add_properties(py::Class<PanelNode>& cls) {
    // Looks both names up on the class at once, so they must be there already. Setting the pair
    // sets its members: `pos = (3, 4)` gives x = 3 and y = 4.
    const auto pair = [&](const char* first, const char* second) {
        return kivy::ReferenceListProperty(cls.object().attr(first), cls.object().attr(second));
    };
    // `pair("x", "y")` can stand in the same chain as `x` and `y` because C++17 and later finish
    // the calls to its left before they evaluate its arguments. Moving a pair ahead of its members
    // would make the lookup fail.
    cls.attribute("x", kivy::NumericProperty(0))
        .attribute("y", kivy::NumericProperty(0))
        .attribute("width", kivy::NumericProperty(100))
        .attribute("height", kivy::NumericProperty(100))
        .attribute("pos", pair("x", "y"))
        .attribute("size", pair("width", "height"));
    add_alias<"x", "width", false>(cls, "right", "get_right", "set_right");
    add_alias<"y", "height", false>(cls, "top", "get_top", "set_top");
    add_alias<"x", "width", true>(cls, "center_x", "get_center_x", "set_center_x");
    add_alias<"y", "height", true>(cls, "center_y", "get_center_y", "set_center_y");
    // Has to follow the aliases, since `center` joins two of them. Where `allownone` is set, None
    // has a meaning of its own: a `size_hint_x` of None tells a Kivy layout to leave the width
    // alone.
    cls.attribute("center", pair("center_x", "center_y"))
        .attribute("cls", kivy::ListProperty(py::List()))
        .attribute("id", kivy::StringProperty(py::none(), "allownone"_kw = true))
        .attribute("children", kivy::ListProperty(py::List()))
        .attribute("parent", kivy::ObjectProperty(py::none(), "allownone"_kw = true))
        .attribute("size_hint_x", kivy::NumericProperty(1, "allownone"_kw = true))
        .attribute("size_hint_y", kivy::NumericProperty(1, "allownone"_kw = true))
        .attribute("size_hint", pair("size_hint_x", "size_hint_y"))
        .attribute("pos_hint", kivy::ObjectProperty(py::Dict()))
        .attribute("ids", kivy::DictProperty(py::Dict()))
        .attribute("opacity", kivy::NumericProperty(1.0))
        .attribute("disabled", kivy::BooleanProperty(false));
}

// Accepts and drops further positional arguments, so a call that passes more than the filename
// still works. The answer is true whenever `export_to_png` returns; a failure can only show as an
// exception.
bool export_ignoring_rest(const PanelNode& node, const py::Object& filename, const py::Args&) {
    export_to_png(node, filename);
    return true;
}

constexpr const char* class_doc = R"(The light widget from which every system derives. It is not a Kivy `Widget`.

:Events:
    `on_touch_down`: Fired when a new touch event occurs
    `on_touch_move`: Fired when an existing touch moves
    `on_touch_up`: Fired when an existing touch disappears

Widgets form reference cycles, so on Python 2 a `__del__` method in a derived class disables automatic garbage
collection of its instances.)";

}  // namespace

void panelnode(py::Module& module) {
    module.imports_from("kivy.factory", {"Factory"});
    module.imports_from("kivy.properties",
                        {"NumericProperty", "StringProperty", "AliasProperty", "ReferenceListProperty",
                         "ObjectProperty", "ListProperty", "DictProperty", "BooleanProperty"});
    module.imports_from("kivy.graphics", {"Canvas", "Translate", "Fbo", "ClearColor", "ClearBuffers", "Scale"});
    module.imports_from("kivy.base", {"EventLoop"});
    module.imports_from("kivy.lang", {"Builder"});
    module.imports_from("kivy.context", {"get_current_context"});
    module.imports_from("weakref", {"proxy"});
    module.imports_from("functools", {"partial"});
    module.imports_from("itertools", {"islice"});
    // `WidgetMetaclass` has to be in the module before the class is made, for it is read back from
    // there just below.
    module.imports_from("kivy.uix.widget",
                        {"_widget_destructors", "WidgetException", "_widget_destructor", "Widget", "WidgetMetaclass"});

    py::Class<PanelNode> cls(module, "PanelNode", class_doc, kivy::EventDispatcher);
    // `__events__` makes `EventDispatcher` register these three event types, each with the method
    // of the same name as its default handler. Further on, `__hash__` uses the identity, so an
    // instance keeps its place in a dict or set while its properties change. Defaults given in
    // braces serve calls from Python: `inc_disabled()` counts 1.
    cls.attribute("__metaclass__", module.object().attr("WidgetMetaclass"_name))
        .attribute("__events__", py::tuple("on_touch_down", "on_touch_move", "on_touch_up"))
        .field("_context", &PanelNode::_context)
        .field("canvas", &PanelNode::canvas, "What the widget and its children draw.")
        .field("_proxy_ref", &PanelNode::_proxy_ref)
        .readonly("proxy_ref", &PanelNode::proxy_ref,
                  "Return a proxy reference to the widget, without creating a reference to it.")
        .readonly(
            "__self__", [](const PanelNode& node) { return node.self(); }, "The widget itself, also through a proxy.")
        .def("__init__", &PanelNode::init, "Keywords set properties; those that begin with `on_` bind callbacks.")
        .def("__hash__", [](const PanelNode& node) { return node.self().id(); })
        .def("on_opacity", &PanelNode::on_opacity, {"instance", "value"}, "Passes the opacity to the canvas.")
        .def("on_disabled", &PanelNode::on_disabled, {"instance", "value"}, "Passes the value to the children.")
        .def("inc_disabled", &PanelNode::inc_disabled, {{"count", 1}}, "For Kivy 2: more ancestors are disabled.")
        .def("dec_disabled", &PanelNode::dec_disabled, {{"count", 1}}, "For Kivy 2: fewer ancestors are disabled.")

        .def("add_widget", &PanelNode::add_widget, {"widget", {"index", 0}, {"canvas", py::none()}},
             "Adds a Widget or a PanelNode; index 0 is drawn on top. `canvas` may be 'before' or 'after'.")
        .def("remove_widget", &PanelNode::remove_widget, {"widget", "/"}, "Removes a child; ignores any other widget.")
        .def("clear_widgets", &PanelNode::clear_widgets, {{"children", py::none()}},
             "Removes the given children or, for None or an empty list, all.")

        .def("on_touch_down", &PanelNode::on_touch_down, {"touch", "/"},
             "Offers the touch to the children, topmost first. A disabled widget swallows a touch on it.")
        .def("on_touch_move", &PanelNode::on_touch_move, {"touch", "/"}, "Offers the move to the children, if enabled.")
        .def("on_touch_up", &PanelNode::on_touch_up, {"touch", "/"}, "Offers the release to the children, if enabled.")
        .def("collide_point", &PanelNode::collide_point, {"x", "y"}, "Whether a point is in the box or on its edge.")
        .def("collide_widget", &PanelNode::collide_widget, {"wid", "/"}, "Whether the two boxes overlap or touch.")

        .def("to_parent", &PanelNode::to_parent, {"x", "y", {"relative", false}}, "From local to parent coordinates.")
        .def("to_local", &PanelNode::to_local, {"x", "y", {"relative", false}}, "From parent to local coordinates.")
        .def("to_widget", &PanelNode::to_widget, {"x", "y", {"relative", false}}, "From window to local coordinates.")
        .def("to_window", &PanelNode::to_window, {"x", "y", {"initial", true}, {"relative", false}},
             "From local to window coordinates.")
        .def("get_root_window", &PanelNode::get_root_window, "The window at the top of the tree, or None.")
        .def("get_parent_window", &PanelNode::get_parent_window, "The nearest window above the widget, or None.")

        .def("walk", tree_walks::walk, {{"restrict", false}, {"loopback", false}},
             "Yields the widget, its subtree and, unless `restrict`, what follows. It climbs only into a parent "
             "that is a Widget; `loopback` goes on from the top.")
        .def("walk_reverse", tree_walks::walk_reverse, {{"loopback", false}},
             "Yields the widgets before this one, in the opposite order to `walk`.")
        .def("_walk", tree_walks::forward_from, {{"restrict", false}, {"loopback", false}, {"index", py::none()}})
        .def("_walk_reverse", tree_walks::backward_from, {{"loopback", false}, {"go_up", false}})
        .def("export_to_png", export_ignoring_rest, {"filename"},
             "Saves what the widget draws in its rectangle, on black, and answers True. Raises IOError if it cannot.");
    add_properties(cls);
    kivy::complete_widget_class(cls.object());
    // Last, so that the class already has its members when the factory gets to know it.
    kivy::register_with_factory(cls.object());
}

}  // namespace plovix::modules
