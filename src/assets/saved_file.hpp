#pragma once

// Saved models and effects: one pickle of plain data, which loads on either host whichever wrote it.

#include "python/python.hpp"

namespace plovix {

/// Writes what Python 2.7's `cPickle.dump` writes, as `pickle_plain_data` does. The file is written beside
/// its place and then renamed, so a failure leaves an older one whole, and a symbolic link at `path` is replaced
/// rather than written through. A replaced file keeps its mode, and the new one is never readable by more users
/// meanwhile. What is neither a file nor a link, such as a device, is written in place, never through a link.
/// Every failure of the file system is an IOError naming `path`. Data that `read_saved_file` would refuse is
/// refused here.
void write_saved_file(const py::Object& path, const py::Object& data);

/// Reads a pickle of any protocol, as `unpickle_plain_data` does.
py::Object read_saved_file(const py::Object& path);

}  // namespace plovix
