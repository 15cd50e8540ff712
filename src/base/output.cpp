/*
 * Empties an output's buffer into its string or file, and lays out the number and padded fields
 * for the header's templates. The inline writers come here through make_room when the buffer is
 * too full, so text left in it needs a flush.
 */
#include "base/output.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace fretscribe {

char* Output::put_field(char* out, const Conversion& c, std::string_view value)
{
    // A value as wide as the field is written whole, unpadded; under %02x, "a" has size 1 and gets
    // one '0'.
    for (std::size_t pad = value.size(); pad < c.width; ++pad) *out++ = c.zero_pad ? '0' : ' ';
    return std::copy(value.begin(), value.end(), out);
}

char* Output::put_integer(char* out, const Conversion& c, std::int64_t value)
{
    std::array<char, widest_number> digits;
    std::size_t length = 1;
    if (c.kind == 'c') {
        digits[0] = static_cast<char>(value & 0xFF);
    } else if (c.kind == 'x') {
        const auto r =
            std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::uint64_t>(value), 16);
        length = static_cast<std::size_t>(r.ptr - digits.data());
    } else {
        const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        length = static_cast<std::size_t>(r.ptr - digits.data());
    }
    return put_field(out, c, std::string_view(digits.data(), length));
}

void Output::make_room(std::size_t count)
{
    write_pending();
    if (count > buffer_.size()) {
        buffer_.resize(count);
        // Resizing may move the storage, so both pointers are taken anew; write_pending has
        // already emptied it.
        at_ = buffer_.data();
        end_ = buffer_.data() + buffer_.size();
    }
}

void Output::write_pending()
{
    const auto used = static_cast<std::size_t>(at_ - buffer_.data());
    if (memory_ != nullptr) {
        memory_->append(buffer_.data(), used);
    } else if (file_ != nullptr && used > 0) {
        // A short write sets failed_, which stays set; the block is dropped, not retried.
        if (std::fwrite(buffer_.data(), 1, used, file_) != used) failed_ = true;
    }
    at_ = buffer_.data();
}

void Output::flush()
{
    write_pending();
    if (file_ != nullptr && std::fflush(file_) != 0) failed_ = true;
}

} // namespace fretscribe
