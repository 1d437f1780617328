// Compiled into each library, to record which headers it was built from.

#include "header_digest.hpp"

extern "C" const char PLOVIX_LIBRARY_DIGEST[] = PLOVIX_HEADER_DIGEST;
