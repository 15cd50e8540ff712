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

    // printf-style formatting for the program's fixed message and trace texts.
    // Integer arguments are shown exactly as passed; callers narrow them to the
    // width the text shows. Kept out of line, so that a trace costs the loop
    // it sits in no more than a call.
    template <typename... Args>
    [[gnu::noinline]] void format(const FormatString& fmt, const Args&... args)
    {
        // Room for the whole line at its widest, then the unused part is given back.
        const std::size_t bound = fmt.text().size() + FormatString::piece + (field_room(args) + ... + 0);
        char* const start = extend(bound);
        FormatWriter writer(fmt, start);
        (write_argument(writer, args), ...);
        used_ -= bound - static_cast<std::size_t>(writer.finish() - start);
    }

    // Hands everything buffered to the file; a failed write is remembered.
    void flush();
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t block_size = 1 << 16;
    static constexpr std::size_t widest_number = 24;

    // Writes one format text into reserved room, an argument at a time.
    class FormatWriter {
    public:
        FormatWriter(const FormatString& fmt, char* out) : fmt_(fmt), next_(fmt.begin()), out_(out) {}
        void integer(std::int64_t value);
        void text(std::string_view value);
        // Writes the rest of the text; returns the end of what was written.
        char* finish();

    private:
        // Copies the text up to the next conversion that takes an argument.
        const FormatString::Conversion* next_conversion();
        void field(const FormatString::Conversion* c, std::string_view value);

        const FormatString& fmt_;
        const FormatString::Conversion* next_;
        std::size_t literal_begin_ = 0;
        char* out_;
    };

    template <typename T>
    static std::size_t field_room(const T& arg)
    {
        if constexpr (std::is_integral_v<T>) {
            return FormatString::widest_field + widest_number;
        } else {
            return FormatString::widest_field + std::string_view(arg).size();
        }
    }
    template <typename T>
    static void write_argument(FormatWriter& writer, const T& arg)
    {
        if constexpr (std::is_integral_v<T>) {
            writer.integer(static_cast<std::int64_t>(arg));
        } else {
            writer.text(std::string_view(arg));
        }
    }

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
