#pragma once

// Lazy walks of a widget tree; each function gives a generator. Every node walks its own part, by name, and a walk
// climbs only into a parent that is a `Widget`.

#include "python/python.hpp"

namespace plovix::tree_walks {

/// The node, its subtree and, unless restricted, the rest of the tree, in the order in which layouts show widgets.
py::Object walk(const py::Object& node, const py::Object& restrict, const py::Object& loopback);
/// The opposite order, starting before the node.
py::Object walk_reverse(const py::Object& node, const py::Object& loopback);

/// One node's share of `walk`. With an `index` the walk has come up from that child, and goes on with the next.
py::Object forward_from(const py::Object& node, const py::Object& restrict, const py::Object& loopback,
                        const py::Object& index);
/// One node's share of `walk_reverse`: its subtree or, with `go_up`, all that comes before it.
py::Object backward_from(const py::Object& node, const py::Object& loopback, const py::Object& go_up);

}  // namespace plovix::tree_walks
