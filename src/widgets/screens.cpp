#include "widgets/screens.hpp"

namespace plovix {
namespace {

constinit const py::Global manager_class{"plovix_core.uix.stagepanes", "GameScreenManager"};

}  // namespace

void GameScreenManager::init(const py::Kwargs& kwargs) const {
    // First, since a keyword or a layout rule may set `state`.
    set_attr("states"_name, py::Dict());
    base().attr("__init__"_name).apply(py::none(), kwargs);
}

void GameScreenManager::on_state(const py::Object&, const py::Object& value) const {
    if (const py::Object screen = attr("states"_name)[value]; !screen.is_none()) {
        set_attr("current"_name, screen);
    }
}

py::Object GameScreenManager::base() const { return py::super(manager_class, self()); }

}  // namespace plovix
