#pragma once

#include "python/python.hpp"

namespace plovix {

/// The light widget from which every system derives. It stands directly on Kivy's `EventDispatcher`, so it is no
/// `Widget`. Position, size, `parent` and `children` are Kivy properties, and are read as attributes.
class PanelNode : public py::Native {
public:
    static constexpr const char* python_module = "plovix_core.uix.panelnode";

    /// Applies the keywords and the layout rules. A `canvas` that a subclass has stored before is kept.
    void init(const py::Kwargs& kwargs);
    /// The cached weak proxy. Once it exists, the widget's layout bindings are dropped when the widget dies.
    py::Object proxy_ref();

    void add_widget(const py::Object& widget, const py::Object& index = 0, const py::Object& canvas = {});
    void remove_widget(const py::Object& widget);
    /// Removes the given children or, for None or an empty sequence, all of them.
    void clear_widgets(const py::Object& children);

    // True when the touch was claimed, else None.
    py::Object on_touch_down(const py::Object& touch) const;
    py::Object on_touch_move(const py::Object& touch) const;
    py::Object on_touch_up(const py::Object& touch) const;
    bool collide_point(const py::Object& x, const py::Object& y) const;
    bool collide_widget(const py::Object& other) const;

    py::Tuple to_parent(const py::Object& x, const py::Object& y, bool relative) const;
    py::Tuple to_local(const py::Object& x, const py::Object& y, bool relative) const;
    py::Object to_widget(const py::Object& x, const py::Object& y, const py::Object& relative) const;
    py::Object to_window(const py::Object& x, const py::Object& y, bool initial, const py::Object& relative) const;
    py::Object get_root_window() const;
    py::Object get_parent_window() const;

    void on_opacity(const py::Object& instance, const py::Object& value) const;
    void on_disabled(const py::Object& instance, const py::Object& value) const;
    /// How a `Widget` of Kivy 2 tells its children that so many more, or fewer, of their ancestors are disabled.
    void inc_disabled(i32 count);
    void dec_disabled(i32 count);

    void references(py::Visitor& visit) override { visit(_context, canvas, _proxy_ref); }

    py::Object _context;
    py::Object canvas;
    py::Object _proxy_ref;

private:
    py::Object offer_to_children(const py::Object& event, const py::Object& touch) const;
    py::Object ask_parent(const py::Object& method) const;
    void count_disabled_ancestors(long long change);

    long long disabled_ancestors_ = 0;
    bool disabled_by_ancestors_ = false;  // and not on its own before them
};

}  // namespace plovix
