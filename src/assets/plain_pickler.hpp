#pragma once

#include <string>

#include "python/python.hpp"

namespace plovix {

/// Writes plain data as Python 2.7's `cPickle.dump` does with no protocol, on either host, so that tools of both
/// read back the same kinds: the host's `str` is a byte string of its UTF-8, and a Python 3 `int` is a Python 2
/// `long` only beyond the range of a C `long`. Dicts, lists and tuples must be exactly those types, and so must
/// the strings, numbers, booleans and None in them; anything else is the host's PicklingError.
///
/// Python 2.7 memoizes only what is also held elsewhere, which every item of a dict or a list is while it is
/// written; here the items of tuples are memoized as well. The data is walked without recursion, however deep.
std::string pickle_plain_data(const py::Object& data);

}  // namespace plovix
