#include "driver/output.h"

#include <array>

namespace fretscribe {

void Output::put_decimal(std::int64_t value)
{
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    put(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

void Output::format_list(std::string_view fmt, const Argument* args, std::size_t count)
{
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < fmt.size()) {
        const std::size_t percent = fmt.find('%', i);
        if (percent == std::string_view::npos) {
            put(fmt.substr(i));
            return;
        }
        put(fmt.substr(i, percent - i));
        i = percent + 1;
        if (i < fmt.size() && fmt[i] == '%') {
            put('%');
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
        while (i < fmt.size() && fmt[i] == 'l') ++i;
        if (i >= fmt.size()) return;
        const char conversion = fmt[i++];
        const Argument arg = next < count ? args[next++] : Argument(0);

        std::array<char, 24> digits{};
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
        for (std::size_t pad = field.size(); pad < width; ++pad) put(zero_pad ? '0' : ' ');
        put(field);
    }
}

void Output::write_pending()
{
    if (memory_ != nullptr) {
        memory_->append(buffer_);
    } else if (file_ != nullptr && !buffer_.empty()) {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    }
    buffer_.clear();
}

void Output::flush()
{
    write_pending();
    if (file_ != nullptr && std::fflush(file_) != 0) failed_ = true;
}

} // namespace fretscribe
