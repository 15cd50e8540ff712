#include "driver/output.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace fretscribe {

namespace {

constexpr std::size_t widest_number = 24;

} // namespace

void Output::format_list(const FormatString& fmt, const Argument* args, std::size_t count)
{
    // Room for the whole line at its widest, then the unused part is given back.
    const std::string_view text = fmt.text();
    std::size_t bound = text.size();
    for (std::size_t i = 0; i < count; ++i)
        bound += FormatString::widest_field +
                 (args[i].kind == Argument::Kind::text ? args[i].text.size() : widest_number);
    char* const start = extend(bound);
    char* out = start;

    static const Argument missing(0);
    std::size_t next = 0;
    std::size_t literal_begin = 0;
    for (const FormatString::Conversion& c : fmt) {
        out = std::copy(text.data() + literal_begin, text.data() + c.literal_end, out);
        literal_begin = c.resume;
        if (c.kind == '%') {
            *out++ = '%';
            continue;
        }
        const Argument& arg = next < count ? args[next++] : missing;
        std::array<char, widest_number> digits;
        std::string_view field;
        switch (c.kind) {
        case 'd': {
            const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), arg.integer);
            field = std::string_view(digits.data(), static_cast<std::size_t>(r.ptr - digits.data()));
            break;
        }
        case 'x': {
            const auto r = std::to_chars(digits.data(), digits.data() + digits.size(),
                                         static_cast<std::uint64_t>(arg.integer), 16);
            field = std::string_view(digits.data(), static_cast<std::size_t>(r.ptr - digits.data()));
            break;
        }
        case 'c':
            digits[0] = static_cast<char>(arg.integer & 0xFF);
            field = std::string_view(digits.data(), 1);
            break;
        default: // 's'
            field = arg.text;
            break;
        }
        for (std::size_t pad = field.size(); pad < c.width; ++pad) *out++ = c.zero_pad ? '0' : ' ';
        out = std::copy(field.begin(), field.end(), out);
    }
    out = std::copy(text.data() + literal_begin, text.data() + text.size(), out);
    used_ -= bound - static_cast<std::size_t>(out - start);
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
