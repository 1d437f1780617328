/*
 * Hands out runs of consecutive indexes, first from a queue of returned runs and then from the
 * untouched tail. Returned runs wait in order of arrival, and the live part of the queue begins at
 * `first_run_`. `data_in_free_` is the sum of their counts, and once it covers everything handed
 * out, the list starts afresh.
 */
#include "memory/free_list.hpp"

#include <algorithm>
#include <cassert>
#include <new>

namespace plovix {

u32 FreeList::add_data(u32 count) {
    if (count == 0) {
        // Nothing is reserved, so 0 here is no claim on block 0, and `remove_data` ignores a count
        // of 0 in turn.
        return 0;
    }
    if (const u32 index = get_first_free_block_that_fits(count); index != no_index) {
        return index;
    }
    if (count > get_blocks_on_tail()) {
        throw std::bad_alloc();
    }
    used_count_ += count;
    return used_count_ - count;
}

void FreeList::remove_data(u32 index, u32 count) {
    if (count == 0) {
        return;
    }
    assert(u64{index} + count <= used_count_);
    // Neighbours are not joined: with {0, 2} and {2, 2} returned, a request for 3 fits neither and
    // goes to the tail.
    runs_.push_back({index, count});
    data_in_free_ += count;
    // With 10 handed out and 6 free, returning the last 4 resets the list, so the next run starts
    // at 0 and the split runs are gone.
    if (data_in_free_ >= used_count_) {
        clear();
    }
}

u32 FreeList::get_largest_free_block() const {
    u32 largest = 0;
    for (const Run& run : free_blocks()) {
        largest = std::max(largest, run.count);
    }
    return largest;
}

u32 FreeList::get_first_free_block_that_fits(u32 count) {
    if (count > data_in_free_) {
        return no_index;
    }
    for (std::size_t position = first_run_; position < runs_.size(); ++position) {
        // A copy, since the `push_back` below may move the array. Taking 3 from {4, 5} returns 4
        // and queues {7, 2} at the end, which leaves `position` valid for the erasure.
        const Run run = runs_[position];
        if (run.count >= count) {
            if (run.count > count) {
                runs_.push_back({run.index + count, run.count - count});
            }
            erase_run(position);
            data_in_free_ -= count;
            return run.index;
        }
    }
    return no_index;
}

bool FreeList::can_fit_data(u32 count) const {
    const auto fits = [count](const Run& run) { return run.count >= count; };
    // Looks in the same two places as `add_data` but changes nothing. The total is compared first
    // to save a search that cannot succeed.
    return count <= get_blocks_on_tail() || (count <= data_in_free_ && std::ranges::any_of(free_blocks(), fits));
}

void FreeList::clear() {
    used_count_ = 0;
    runs_.clear();
    first_run_ = 0;
    data_in_free_ = 0;
}

// Moves only the runs in front of it, which the search has just passed over: none for a single block.
void FreeList::erase_run(std::size_t position) {
    // Shifts the passed-over runs up by one, which overwrites the taken run and keeps their order.
    std::move_backward(runs_.begin() + first_run_, runs_.begin() + position, runs_.begin() + position + 1);
    // Dead entries at the front are dropped only when they exceed half: with 4 entries, the third
    // erasure removes 3 at once. This spares a shift of the whole array each time.
    if (++first_run_ > runs_.size() / 2) {
        runs_.erase(runs_.begin(), runs_.begin() + first_run_);
        first_run_ = 0;
    }
}

}  // namespace plovix
