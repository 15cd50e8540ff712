#pragma once
// Which of a list of distinct lengths, longest first, is a given length: a
// score asks for every piece of every note whether a single note value
// shows it. Short lists of short lengths (every grid a score is written
// with) are looked up in a table; others are searched.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fretscribe {

class LengthIndex {
public:
    LengthIndex() = default;
    explicit LengthIndex(std::vector<std::uint64_t> lengths);

    std::optional<std::size_t> find(std::uint64_t length) const
    {
        if (by_length_.empty()) return find_by_search(length);
        if (length >= by_length_.size()) return std::nullopt;
        const std::uint32_t index = by_length_[static_cast<std::size_t>(length)];
        if (index == none) return std::nullopt;
        return index;
    }
    // The same by a binary search of the lengths: what the table holds.
    std::optional<std::size_t> find_by_search(std::uint64_t length) const;

private:
    static constexpr std::uint32_t none = ~std::uint32_t{0};
    std::vector<std::uint64_t> lengths_;
    std::vector<std::uint32_t> by_length_; // the index of each length up to the longest
};

} // namespace fretscribe
