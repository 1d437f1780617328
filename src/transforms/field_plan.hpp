#pragma once

#include "entities/comp_host.hpp"

namespace plovix {

/// The map: its size, and the margins by which a camera may scroll beyond its edges.
class FieldPlan : public CompHost {
public:
    static constexpr const char* python_module = "plovix_core.systems.fieldplan";

    /// On an axis where the window is larger than the map, the margin centres the map. The other axis keeps its
    /// margin; only when the window is larger on neither do both return to `default_margins`.
    void check_margins();
};

}  // namespace plovix
