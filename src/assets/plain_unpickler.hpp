#pragma once

#include "python/python.hpp"

namespace plovix {

/// Reads a pickle of any protocol that holds only dicts, lists, tuples, strings, floats, 64-bit integers,
/// booleans and None, with no container as a key. Every string becomes the host's `str`, through UTF-8.
/// A stream that ends early is an EOFError, and one that asks for anything else the host's UnpicklingError.
///
/// The host's unpickler cannot be made safe for a stranger's file: even with classes forbidden, a few bytes
/// make it allocate gigabytes or overflow the stack. This one takes time and memory in step with the stream.
py::Object unpickle_plain_data(std::string_view stream);

}  // namespace plovix
