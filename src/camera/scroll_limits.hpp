#pragma once

namespace plovix {

/// The camera and its map along one axis. `offset` is added to a world position to place it in the view.
struct ScrollAxis {
    float origin;       // of the camera widget
    float view_length;  // in world units
    float map_length;
    float margin;
    float offset;
};

/// A proposed change of the offset, cut so that the view shows no more than the margin beyond an edge of the map.
/// Where the view is too large for that, the change that centres the map. The two axes differ only in rounding.
float limit_scroll_x(const ScrollAxis& axis, float distance);
float limit_scroll_y(const ScrollAxis& axis, float distance);

}  // namespace plovix
