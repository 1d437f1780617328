/*
 * Cuts a proposed change of the camera's offset at the map's edges, one axis at a time.
 */
#include "camera/scroll_limits.hpp"

namespace plovix {
namespace {

float limit_scroll(const ScrollAxis& axis, float distance, float distance_to_far_limit) {
    const float near_limit = axis.margin + axis.origin;
    const float far_limit = axis.origin + axis.view_length - axis.margin;
    // A map of 600 in a view of 800 without margins is centred at offset 100, whatever the
    // proposal.
    if (far_limit - axis.map_length > near_limit) {
        return axis.origin + (axis.view_length - axis.map_length) / 2 - axis.offset;
    }
    if (axis.offset + distance > near_limit) {
        return near_limit - axis.offset;
    }
    // View 800, map 1000, offset -150, proposal -100: 800 >= 750, so the answer is -50.
    if (far_limit >= axis.map_length + distance + axis.offset) {
        return distance_to_far_limit;
    }
    return distance;
}

}  // namespace

float limit_scroll_x(const ScrollAxis& axis, float distance) {
    return limit_scroll(axis, distance, axis.origin + axis.view_length - axis.margin - axis.offset - axis.map_length);
}

float limit_scroll_y(const ScrollAxis& axis, float distance) {
    return limit_scroll(axis, distance, axis.origin + axis.view_length - axis.offset - axis.map_length - axis.margin);
}

}  // namespace plovix
