#pragma once
// The MIDI file as a read-only byte stream with one byte of push-back. Bytes
// are fetched in large blocks and only as far as the reader asks, so a pipe or
// an endless device is never read whole first. The file may also be bytes
// already in memory: they are served in the same blocks, so that every read,
// push-back and end reads exactly as the same bytes in a file would.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace fretscribe {

class InputStream {
public:
    InputStream() = default;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    ~InputStream() { close(); }

    bool open(const std::string& path);
    // Reads `bytes` as the file. They are not copied: the caller keeps them
    // alive and unchanged until the stream is closed or opened again.
    void open_bytes(std::span<const std::uint8_t> bytes);
    void close();

    // The next byte, 0 to 255, or -1 at the end of the file.
    std::int16_t get()
    {
        if (pos_ == end_ && !refill()) return -1;
        return block_[pos_++];
    }
    // Gives back the byte that get() returned last.
    void unget()
    {
        if (pos_ > 0) --pos_;
    }
    // The bytes fetched and not yet read, for a reader that takes several at
    // once and then settles with advance().
    const std::uint8_t* buffered_bytes() const { return block_ + pos_; }
    std::size_t buffered_count() const { return end_ - pos_; }
    void advance(std::size_t count) { pos_ += count; }

    // Reads `count` bytes into `record`; false when the file ends first.
    bool read_record(std::uint8_t* record, std::size_t count);

private:
    bool refill();

    std::FILE* file_ = nullptr;
    std::vector<std::uint8_t> buffer_;       // a file's blocks are read into it
    std::span<const std::uint8_t> unserved_; // bytes in memory not yet made a block
    const std::uint8_t* block_ = nullptr;    // the current block, in buffer_ or in memory
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false; // the end of the file, once met, stays: no further read is tried
};

} // namespace fretscribe
