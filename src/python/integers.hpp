#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace plovix {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i32 = std::int32_t;

/// No entity, no component, no batch, no texture.
inline constexpr u32 no_index = 0xFFFFFFFF;

inline constexpr u32 kib = 1024;

/// Narrows a size or a count. One that does not fit is an OverflowError, never a smaller number.
inline u32 checked_size(u64 size) {
    if (size > UINT32_MAX) {
        throw std::overflow_error("size does not fit in 32 bits");
    }
    return static_cast<u32>(size);
}

inline u32 checked_product(u32 a, u32 b) { return checked_size(u64{a} * b); }
inline u32 checked_sum(u32 a, u32 b) { return checked_size(u64{a} + b); }

/// Integer division by a number that a game chose: zero is a ZeroDivisionError.
inline u32 checked_quotient(u32 dividend, u32 divisor) {
    if (divisor == 0) {
        throw std::domain_error("integer division or modulo by zero");
    }
    return dividend / divisor;
}

}  // namespace plovix
