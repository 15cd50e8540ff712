#include "driver/output.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace fretscribe {

namespace {

constexpr std::size_t widest_field = 16;
constexpr std::size_t widest_number = 24;

} // namespace

void Output::format_list(std::string_view fmt, const Argument* args, std::size_t count)
{
    // Room for the whole line at its widest, then the unused part is given back.
    std::size_t bound = fmt.size();
    for (std::size_t i = 0; i < count; ++i)
        bound += widest_field + (args[i].kind == Argument::Kind::text ? args[i].text.size() : widest_number);
    char* const start = extend(bound);
    char* out = start;

    static const Argument missing(0);
    std::size_t next = 0;
    for (std::size_t i = 0; i < fmt.size();) {
        const std::size_t percent = std::min(fmt.find('%', i), fmt.size());
        out = std::copy(fmt.data() + i, fmt.data() + percent, out);
        i = percent + 1;
        if (i > fmt.size()) break;
        if (i < fmt.size() && fmt[i] == '%') {
            *out++ = '%';
            ++i;
            continue;
        }
        const bool zero_pad = i < fmt.size() && fmt[i] == '0';
        if (zero_pad) ++i;
        std::size_t width = 0;
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
            width = width * 10 + static_cast<std::size_t>(fmt[i] - '0');
            ++i;
        }
        width = std::min(width, widest_field);
        while (i < fmt.size() && fmt[i] == 'l') ++i;
        if (i >= fmt.size()) break;
        const char conversion = fmt[i++];
        const Argument& arg = next < count ? args[next++] : missing;

        std::array<char, widest_number> digits;
        std::string_view field;
        switch (conversion) {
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
        for (std::size_t pad = field.size(); pad < width; ++pad) *out++ = zero_pad ? '0' : ' ';
        out = std::copy(field.begin(), field.end(), out);
    }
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
