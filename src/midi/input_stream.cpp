#include "midi/input_stream.h"

#include <algorithm>

namespace fretscribe {

namespace {
constexpr std::size_t block_size = 1 << 16;
}

bool InputStream::open(const std::string& path)
{
    close();
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) return false;
    // Our own buffer does the blocking; a second one in the C library would only copy.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.resize(block_size);
    block_ = buffer_.data();
    pos_ = end_ = 0;
    at_end_ = false;
    return true;
}

void InputStream::open_bytes(std::span<const std::uint8_t> bytes)
{
    close();
    unserved_ = bytes;
    block_ = bytes.data();
    at_end_ = false;
}

void InputStream::close()
{
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    unserved_ = {};
    block_ = nullptr;
    pos_ = end_ = 0;
}

bool InputStream::refill()
{
    if (at_end_) return false;
    if (file_ != nullptr) {
        end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    } else {
        // Bytes in memory (none once closed) are taken where they lie, a block at a time.
        end_ = std::min(block_size, unserved_.size());
        block_ = unserved_.data();
        unserved_ = unserved_.subspan(end_);
    }
    pos_ = 0;
    at_end_ = end_ == 0;
    return !at_end_;
}

bool InputStream::read_record(std::uint8_t* record, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::int16_t byte = get();
        if (byte < 0) return false;
        record[i] = static_cast<std::uint8_t>(byte);
    }
    return true;
}

} // namespace fretscribe
