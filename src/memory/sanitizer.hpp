#pragma once

// To AddressSanitizer the master buffer is one allocation. These tell it which parts are carved out.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace plovix {

inline void mark_out_of_use([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_poison_memory_region(start, size);
#endif
}

inline void mark_in_use([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_unpoison_memory_region(start, size);
#endif
}

}  // namespace plovix
