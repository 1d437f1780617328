#pragma once

#include <bit>
#include <utility>
#include <vector>

#include "python/integers.hpp"

namespace plovix {

/// A map from one index to another in a single array, so that an entry costs no allocation and finding it one cache
/// miss. `no_index` is never a key, and is the answer for a key that is not in.
class IndexMap {
public:
    u32 find(u32 key) const { return entries_[position_of(key)].value; }
    bool empty() const { return size_ == 0; }

    /// The key must not be in yet.
    void insert(u32 key, u32 value) {
        // At most half full, which keeps the searches short.
        if (size_ >= entries_.size() / 2) {
            for (const Entry& entry : std::exchange(entries_, std::vector<Entry>(entries_.size() * 2))) {
                if (entry.key != no_index) {
                    entries_[position_of(entry.key)] = entry;
                }
            }
        }
        entries_[position_of(key)] = {key, value};
        ++size_;
    }

    /// Takes a key out, and gives its value.
    u32 take(u32 key) {
        std::size_t gap = position_of(key);
        const Entry taken = entries_[gap];
        if (taken.key == no_index) {
            return no_index;
        }
        // A search stops at a gap, so each later entry whose search would cross this one moves into it.
        for (std::size_t later = wrap(gap + 1); entries_[later].key != no_index; later = wrap(later + 1)) {
            if (wrap(later - home_of(entries_[later].key)) >= wrap(later - gap)) {
                entries_[gap] = entries_[later];
                gap = later;
            }
        }
        entries_[gap] = {};
        --size_;
        return taken.value;
    }

    void clear() {
        if (std::exchange(size_, 0) != 0) {
            entries_.assign(entries_.size(), {});
        }
    }

private:
    struct Entry {
        u32 key = no_index;
        u32 value = no_index;
    };

    std::size_t wrap(std::size_t position) const { return position & (entries_.size() - 1); }
    /// Multiplying by 2^64 over the golden ratio spreads consecutive keys evenly.
    std::size_t home_of(u32 key) const { return key * 0x9E3779B97F4A7C15u >> (std::countl_zero(entries_.size()) + 1); }
    /// Where the key is, or else the gap where it would go.
    std::size_t position_of(u32 key) const {
        std::size_t position = home_of(key);
        while (entries_[position].key != key && entries_[position].key != no_index) {
            position = wrap(position + 1);
        }
        return position;
    }

    std::vector<Entry> entries_ = std::vector<Entry>(8);  // always a power of two
    std::size_t size_ = 0;
};

}  // namespace plovix
