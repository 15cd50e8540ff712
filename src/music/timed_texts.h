#pragma once
// A track's texts of one kind (its lyrics, say) with the tick each falls on,
// kept as a document export reads them: each text whole, however long, in one
// buffer for the track, so that a text costs its bytes and one record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fretscribe {

struct TimedText {
    std::uint64_t tick = 0;
    // A track's events fit its 32-bit length, so its texts' bytes do too.
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

struct TimedTexts {
    std::string bytes;            // the texts one after another, as the file holds them
    std::vector<TimedText> texts; // in the track's order, so by tick

    std::string_view text(const TimedText& timed) const
    {
        return std::string_view(bytes).substr(timed.offset, timed.length);
    }
    bool empty() const { return texts.empty(); }
};

} // namespace fretscribe
