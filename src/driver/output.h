#pragma once
// A text stream built in memory and written in large blocks. It stands for
// standard output, for the file named with -n, or for a string when a run is
// driven from a test.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "driver/format_string.h"

namespace fretscribe {

class Output {
public:
    // Writes go to `file` (not owned, not closed) or, when it is null, to `memory`.
    Output(std::FILE* file, std::string* memory) : file_(file), memory_(memory), buffer_(block_size) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() = default;

    void put(std::string_view text)
    {
        if (text.size() > buffer_.size() - used_) {
            write_pending();
            if (text.size() > buffer_.size()) buffer_.resize(text.size());
        }
        std::memcpy(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void put(char c)
    {
        if (used_ == buffer_.size()) write_pending();
        buffer_[used_++] = c;
    }

    // Room for `count` more characters, to be filled at once by the caller.
    char* extend(std::size_t count)
    {
        if (count > buffer_.size() - used_) {
            write_pending();
            if (count > buffer_.size()) buffer_.resize(count);
        }
        char* room = buffer_.data() + used_;
        used_ += count;
        return room;
    }

    // One value handed to format().
    struct Argument {
        enum class Kind { integer, text };
        Kind kind;
        std::int64_t integer = 0;
        std::string_view text;
        template <typename T>
        requires std::is_integral_v<T>
        Argument(T value) : kind(Kind::integer), integer(static_cast<std::int64_t>(value)) {}
        Argument(std::string_view s) : kind(Kind::text), text(s) {}
        Argument(const std::string& s) : kind(Kind::text), text(s) {}
        Argument(const char* s) : kind(Kind::text), text(s) {}
    };

    // printf-style formatting for the program's fixed message and trace texts.
    // Integer arguments are shown exactly as passed; callers narrow them to the
    // width the text shows.
    template <typename... Args>
    void format(const FormatString& fmt, const Args&... args)
    {
        const Argument list[] = {Argument(args)..., Argument(0)};
        format_list(fmt, list, sizeof...(Args));
    }

    // Hands everything buffered to the file; a failed write is remembered.
    void flush();
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t block_size = 1 << 16;

    void format_list(const FormatString& fmt, const Argument* args, std::size_t count);
    void write_pending();

    std::FILE* file_;
    std::string* memory_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// Formats into a string: the error_str idiom.
template <typename... Args>
std::string format_text(const FormatString& fmt, const Args&... args)
{
    std::string text;
    Output out(nullptr, &text);
    out.format(fmt, args...);
    out.flush();
    return text;
}

} // namespace fretscribe
