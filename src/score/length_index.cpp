/*
 * Tables the index of each length when the longest is at most 65536; otherwise the table stays
 * empty, which sends find to the binary search.
 */
#include "score/length_index.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace fretscribe {

namespace {

// Past this the table would outgrow what the search costs (4 bytes a length).
constexpr std::uint64_t longest_tabled_length = 1 << 16;

} // namespace

LengthIndex::LengthIndex(std::vector<std::uint64_t> lengths) : lengths_(std::move(lengths))
{
    // The front is the longest only in a descending list; it sizes the table, and a longer length
    // further on would be written past the end.
    if (lengths_.empty() || lengths_.front() > longest_tabled_length) return;
    by_length_.assign(static_cast<std::size_t>(lengths_.front()) + 1, none);
    for (std::size_t i = 0; i < lengths_.size(); ++i)
        by_length_[static_cast<std::size_t>(lengths_[i])] = static_cast<std::uint32_t>(i);
}

std::optional<std::size_t> LengthIndex::find_by_search(std::uint64_t length) const
{
    const auto at = std::lower_bound(lengths_.begin(), lengths_.end(), length, std::greater<>{});
    if (at == lengths_.end() || *at != length) return std::nullopt;
    return static_cast<std::size_t>(at - lengths_.begin());
}

} // namespace fretscribe
