#pragma once
#include <algorithm>
#include <cstdint>

#include "midi/reader_state.h"

namespace fretscribe {

// The next byte of the current track, 0 to 255, or -1 when the track's budget
// is spent (nothing is read) or the file has ended (premature_end is set).
inline std::int16_t read_byte(ReaderState& reader)
{
    if (reader.bytes_to_read == 0) return -1;
    // The byte counts even when the read then fails.
    reader.bytes_to_read = static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.bytes_to_read) - 1U);
    const std::int16_t byte = reader.fp.get();
    if (byte < 0) reader.premature_end = 1;
    return byte;
}

// Gives back the byte read last; it will be read, and counted, once more.
inline void unread_byte(ReaderState& reader)
{
    reader.fp.unget();
    reader.bytes_to_read = static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.bytes_to_read) + 1U);
}

// Reads a track's bytes exactly as read_byte and unread_byte do, but faster:
// while both the stream's buffer and the track's budget have bytes to spare it
// takes them straight from the buffer, and counts them only when it settles.
// Whoever reads the stream or the budget by other means settles it first,
// as does its owner when it is done; reading here then goes on from wherever
// they left off. (Settling is never left to a destructor: a fatal error ends
// the run, and the cursor stays in registers.)
class EventBytes {
public:
    explicit EventBytes(ReaderState& reader) : reader_(reader) { open(); }
    EventBytes(const EventBytes&) = delete;
    EventBytes& operator=(const EventBytes&) = delete;

    [[gnu::always_inline]] std::int16_t read()
    {
        if (next_ < end_) return *next_++;
        return read_at_edge();
    }
    [[gnu::always_inline]] void unread()
    {
        if (next_ > start_) {
            --next_;
            return;
        }
        settle();
        unread_byte(reader_);
        open();
    }
    // The bytes that can be taken straight from the buffer, to look at before
    // taking them with skip().
    std::size_t spare() const { return static_cast<std::size_t>(end_ - next_); }
    const std::uint8_t* peek() const { return next_; }
    void skip(std::size_t count) { next_ += count; }
    // The track's budget as read_byte sees it.
    std::int32_t bytes_to_read() const
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(reader_.bytes_to_read) -
                                         static_cast<std::uint32_t>(next_ - start_));
    }
    // Hands the bytes taken so far over to the stream and the budget.
    [[gnu::always_inline]] void settle()
    {
        const auto taken = static_cast<std::size_t>(next_ - start_);
        reader_.fp.advance(taken);
        reader_.bytes_to_read = bytes_to_read();
        start_ = end_ = next_;
    }
    const ReaderState& reader() const { return reader_; }

private:
    // Spans the bytes that both the stream's buffer and the budget hold.
    [[gnu::always_inline]] void open()
    {
        const auto budget = static_cast<std::size_t>(std::max(reader_.bytes_to_read, std::int32_t{0}));
        start_ = next_ = reader_.fp.buffered_bytes();
        end_ = next_ + std::min(budget, reader_.fp.buffered_count());
    }
    // At the buffer's or the budget's end: one byte the careful way, which
    // refills the buffer when the budget allows, then a fresh span. Inlined
    // like the rest, so that the cursor never needs an address.
    [[gnu::always_inline]] std::int16_t read_at_edge()
    {
        settle();
        const std::int16_t byte = read_byte(reader_);
        open();
        return byte;
    }

    ReaderState& reader_;
    const std::uint8_t* start_;
    const std::uint8_t* next_;
    const std::uint8_t* end_;
};

// read_byte, for the code that reads with a byte source of its choice.
struct TrackBytes {
    ReaderState& reader_;
    std::int16_t read() { return read_byte(reader_); }
    const ReaderState& reader() const { return reader_; }
};

} // namespace fretscribe
