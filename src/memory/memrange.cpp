/*
 * Walks the records in use. A memrange settles its bounds once, as a start and one past the last
 * index, and each iterate call starts a memrange_iter from them, which goes through the zone's
 * pools and skips slots that are marked free.
 */
#include "memory/memrange.hpp"

#include "python/error.hpp"

namespace plovix {
namespace {

bool is_marked_free(const std::byte* record, u32 type_size) {
    u32 owner = 0;
    // A record shorter than four bytes is read only as far as it goes, and the rest of owner stays
    // zero.
    std::memcpy(&owner, record, std::min<std::size_t>(sizeof owner, type_size));
    return owner == no_index;
}

}  // namespace

void memrange_iter::init(IndexedMemoryZone& memory_index, i32 start, i32 end) {
    current_ = static_cast<u32>(start);
    end_ = static_cast<u32>(end);
    memory_index_ = memory_index;
}

py::Object memrange_iter::next() {
    const MemoryZone& zone = memory_index_->memory_zone();
    while (current_ < std::min(end_, zone.count())) {
        const u32 pool = zone.get_pool_index_from_index(current_);
        if (current_ >= zone.get_pool_end_from_pool_index(pool)) {
            // Slots from the pool's end on were not handed out, so the walk jumps to the next
            // pool: with a range of 0 to 99 and an end of 10, it goes from 10 to 100.
            current_ = zone.get_pool_range(pool).end + 1;
        } else if (const u32 index = current_++; !is_marked_free(zone.get_pointer(index), zone.type_size())) {
            return memory_index_->view(index);
        }
    }
    py::raise(py::StopIteration);
}

void memrange::init(IndexedMemoryZone& memory_index, const py::Object& start, const py::Object& end,
                    const py::Object& zone) {
    const MemoryZone& memory_zone = memory_index.memory_zone();
    if (zone.is_none()) {
        start_ = start.as<u32>();
        const bool to_the_end = end.is_none() || (py::is_number(end) && end > memory_zone.count());
        end_ = to_the_end ? memory_zone.count() : end.as<u32>();
    } else {
        const auto range = memory_zone.get_pool_range(memory_zone.get_pool_index_from_name(zone.as<py::Name>()));
        start_ = range.start;
        // The pool's range includes its last index, while end_ is exclusive.
        end_ = range.end + 1;
    }
    memory_index_ = memory_index;
}

py::Object memrange::iterate() const { return py::class_of<memrange_iter>()(*memory_index_, start_, end_); }

}  // namespace plovix
