/*
 * Runs a table of cases through the horizontal and the vertical scroll limit, which must agree.
 * Proposed and allowed are movements, not positions.
 */
#include "camera/scroll_limits.hpp"

#include "support/native.hpp"

namespace plovix {
namespace {

TEST(ScrollLimits, KeepTheMapInViewOrCentreIt) {
    const struct {
        const char* what;
        ScrollAxis axis;  // origin, view, map, margin, offset
        float proposed, allowed;
    } cases[] = {
        {"inside", {0, 800, 2000, 0, 0}, -50, -50},
        {"at the near edge", {0, 800, 2000, 0, 0}, 10, 0},
        {"up to the near edge", {0, 800, 2000, 0, -5}, 5, 5},
        {"past the far edge", {0, 600, 2000, 0, -1350}, -100, -50},
        {"pulled back from outside", {0, 800, 2000, 0, -1500}, 0, 300},
        {"near margin and origin", {7, 800, 2000, 30, 0}, 100, 37},
        {"far margin and origin", {7, 800, 2000, 30, -1200}, -100, -23},
        {"margins that just fill the view", {0, 800, 500, 150, 0}, -9, 150},
        {"margins with room to spare", {0, 800, 500, 200, 150}, -70, -50},
        {"a view that is too large", {0, 800, 500, 0, 0}, 0, 150},
        {"stays centred", {10, 800, 500, 20, 160}, 40, 0},
    };
    // Past the far edge, a view of 600 on a map of 2000 lets the offset fall to -1400, so from
    // -1350 only -50 of the -100 is allowed. A map of 500 in a view of 800 is centred at 150.
    for (const auto& [what, axis, proposed, allowed] : cases) {
        EXPECT_EQ(limit_scroll_x(axis, proposed), allowed) << what;
        EXPECT_EQ(limit_scroll_y(axis, proposed), allowed) << what;
    }
}

}  // namespace
}  // namespace plovix
