#include "driver/output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace fretscribe {

namespace {

// Copies a literal run of the format text in whole pieces: the text's buffer
// and the room reserved for the line both have a piece to spare, and what a
// piece writes past the run is overwritten by what follows it.
char* copy_literal(char* out, const char* from, std::size_t count)
{
    for (std::size_t done = 0; done < count; done += FormatString::piece)
        std::memcpy(out + done, from + done, FormatString::piece);
    return out + count;
}

} // namespace

const FormatString::Conversion* Output::FormatWriter::next_conversion()
{
    const char* const text = fmt_.text().data();
    for (; next_ != fmt_.end(); ++next_) {
        out_ = copy_literal(out_, text + literal_begin_, next_->literal_end - literal_begin_);
        literal_begin_ = next_->resume;
        if (next_->kind != '%') return next_++;
        *out_++ = '%';
    }
    return nullptr; // more arguments than conversions: the extra ones are not shown
}

void Output::FormatWriter::field(const FormatString::Conversion* c, std::string_view value)
{
    if (c == nullptr) return;
    for (std::size_t pad = value.size(); pad < c->width; ++pad) *out_++ = c->zero_pad ? '0' : ' ';
    out_ = std::copy(value.begin(), value.end(), out_);
}

void Output::FormatWriter::integer(std::int64_t value)
{
    const FormatString::Conversion* c = next_conversion();
    if (c != nullptr && c->kind == 'd' && c->width == 0) {
        // The common case: decimal digits straight into the line.
        out_ = std::to_chars(out_, out_ + widest_number, value).ptr;
        return;
    }
    std::array<char, widest_number> digits;
    std::size_t length = 1;
    if (c != nullptr && c->kind == 'c') {
        digits[0] = static_cast<char>(value & 0xFF);
    } else if (c != nullptr && c->kind == 'x') {
        const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::uint64_t>(value), 16);
        length = static_cast<std::size_t>(r.ptr - digits.data());
    } else {
        const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        length = static_cast<std::size_t>(r.ptr - digits.data());
    }
    field(c, std::string_view(digits.data(), length));
}

void Output::FormatWriter::text(std::string_view value) { field(next_conversion(), value); }

char* Output::FormatWriter::finish()
{
    // Conversions left without an argument show as empty fields.
    while (const FormatString::Conversion* c = next_conversion()) field(c, "");
    const std::string_view text = fmt_.text();
    return copy_literal(out_, text.data() + literal_begin_, text.size() - literal_begin_);
}

void Output::write_pending()
{
    if (memory_ != nullptr) {
        memory_->append(buffer_.data(), used_);
    } else if (file_ != nullptr && used_ > 0) {
        if (std::fwrite(buffer_.data(), 1, used_, file_) != used_) failed_ = true;
    }
    used_ = 0;
}

void Output::flush()
{
    write_pending();
    if (file_ != nullptr && std::fflush(file_) != 0) failed_ = true;
}

} // namespace fretscribe
