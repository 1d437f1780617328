#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "python/integers.hpp"

namespace plovix {

/// Which C++ struct a store holds. A game chooses sizes, view classes and system names freely, so this is what
/// keeps one system's records from being read or written as another's.
class RecordKind {
public:
    template <class Record>
    static RecordKind of() {
        static_assert(std::is_trivially_copyable_v<Record>, "records are never constructed or destroyed");
        return {typeid(Record), sizeof(Record), alignof(Record)};
    }

    u32 size() const { return size_; }
    u32 alignment() const { return alignment_; }
    /// The struct's name without its namespace, for messages.
    std::string name() const;
    bool operator==(const RecordKind& other) const { return *type_ == *other.type_; }

    /// Throws `std::invalid_argument` unless such records can lie `type_size` bytes apart.
    void require_stride(u32 type_size) const;

private:
    RecordKind(const std::type_info& type, u32 size, u32 alignment)
        : type_(&type), size_(size), alignment_(alignment) {}

    const std::type_info* type_;
    u32 size_;
    u32 alignment_;
};

}  // namespace plovix
