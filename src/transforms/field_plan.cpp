/*
 * Fits the map's margins to the window, one axis at a time.
 */
#include "transforms/field_plan.hpp"

namespace plovix {

void FieldPlan::check_margins() {
    static constinit const py::Global Window{python_module, "Window"};
    const py::Object map_size = attr("map_size"_name);
    const py::Object window_size = Window.get().attr("size"_name);
    const py::Object excess[] = {window_size.item(0) - map_size.item(0), window_size.item(1) - map_size.item(1)};

    bool window_is_larger = false;
    for (const int axis : {0, 1}) {
        // Half of the excess goes to each side: a window 1000 wide over a map 800 wide gives 200 /
        // 2 = 100. Equal sizes do not count as larger.
        if (excess[axis] > 0) {
            attr("margins"_name).set_item(axis, excess[axis] / 2.0);
            window_is_larger = true;
        }
    }
    if (!window_is_larger) {
        set_attr("margins"_name, attr("default_margins"_name));
    }
}

}  // namespace plovix
