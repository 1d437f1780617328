/*
 * Gives a record type a readable name for messages and checks that a slot size can hold it.
 */
#include "memory/record_kind.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace plovix {

std::string RecordKind::name() const {
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type_->name(), nullptr, nullptr, nullptr), std::free);
    const std::string qualified = readable ? readable.get() : type_->name();
    // Without a colon rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    return qualified.substr(qualified.rfind(':') + 1);
}

void RecordKind::require_stride(u32 type_size) const {
    // For 12 bytes aligned to 4, a stride of 16 passes, while 8 is too small and 14 would misalign
    // the second record.
    if (type_size < size_ || type_size % alignment_ != 0) {
        throw std::invalid_argument("a type_size of " + std::to_string(type_size) + " cannot hold " + name() +
                                    ", which needs at least " + std::to_string(size_) + " bytes and a multiple of " +
                                    std::to_string(alignment_));
    }
}

}  // namespace plovix
