#pragma once

#include <span>
#include <vector>

#include "python/integers.hpp"

namespace plovix {

/// Hands out runs of equal blocks: a run that came back before the untouched tail, first fit, oldest first.
/// Runs are never merged, but all is forgotten once every block is back. Entity ids follow from this order.
class FreeList {
public:
    struct Run {
        u32 index;
        u32 count;
        bool operator==(const Run&) const = default;
    };

    explicit FreeList(u32 size) : size_(size) {}

    /// Reserves a run and gives its first block; throws `std::bad_alloc` when none fits. Zero blocks cost nothing.
    u32 add_data(u32 count);
    /// Takes back a run that `add_data` gave.
    void remove_data(u32 index, u32 count);
    u32 get_largest_free_block() const;
    /// Takes a run from those that came back, or gives `no_index`. The rest of a split run goes last.
    u32 get_first_free_block_that_fits(u32 count);
    u32 get_blocks_on_tail() const { return size_ - used_count_; }
    bool can_fit_data(u32 count) const;
    void clear();
    bool check_empty() const { return used_count_ == 0; }

    u32 size() const { return size_; }
    /// The high-water mark: where the untouched tail begins.
    u32 used_count() const { return used_count_; }
    std::span<const Run> free_blocks() const { return std::span(runs_).subspan(first_run_); }
    u32 free_block_count() const { return static_cast<u32>(free_blocks().size()); }
    u32 data_in_free() const { return data_in_free_; }

private:
    void erase_run(std::size_t position);

    u32 size_;
    u32 used_count_ = 0;
    // A queue that starts at `first_run_`. A deque would cost every block of every pool half a KiB while empty.
    std::vector<Run> runs_;
    std::size_t first_run_ = 0;
    u32 data_in_free_ = 0;
};

}  // namespace plovix
