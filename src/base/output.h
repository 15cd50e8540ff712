#pragma once
// A text stream built in memory and written in large blocks. It stands for
// standard output, for the file named with -n, or for a string when a run is
// driven from a test.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/format_string.h"

namespace fretscribe {

class Output {
public:
    // Writes go to `file` (not owned, not closed) or, when it is null, to `memory`.
    Output(std::FILE* file, std::string* memory)
        : file_(file), memory_(memory), buffer_(block_size), at_(buffer_.data()),
          end_(buffer_.data() + buffer_.size())
    {
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() = default;

    // Each write tests for room and copies: a document makes one for every
    // element, so the test is inline and filling a block is left out of line.
    void put(std::string_view text)
    {
        if (text.size() > room()) [[unlikely]]
            make_room(text.size());
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void put(char c)
    {
        if (at_ == end_) [[unlikely]]
            make_room(1);
        *at_++ = c;
    }
    // A number in decimal, as std::to_chars writes it.
    void put_decimal(std::uint64_t value)
    {
        if (room() < widest_number) [[unlikely]]
            make_room(widest_number);
        at_ = write_decimal(at_, value);
    }
    void put_decimal(std::int64_t value)
    {
        if (room() < widest_number) [[unlikely]]
            make_room(widest_number);
        at_ = write_signed_decimal(at_, value);
    }

    // Room for `count` more characters, to be filled at once by the caller.
    char* extend(std::size_t count)
    {
        if (count > room()) [[unlikely]]
            make_room(count);
        char* const start = at_;
        at_ += count;
        return start;
    }

    // Gives back the last `count` characters of room taken with extend().
    void give_back(std::size_t count) { at_ -= count; }

    // printf-style formatting for the program's fixed message and trace
    // texts: out.format<"Track %d:\n">(number), one argument a conversion.
    // Each conversion shows its argument at its own width: %d and %ld a
    // 32-bit signed number, %x a 16-bit unsigned one, %c the character of
    // the low 8 bits, the wider values wrapping around; %s takes a text. An
    // argument of the wrong kind, or a wrong number of them, does not compile.
    // The arguments go on as plain values (integers and text views), to a
    // writer kept out of line: a trace costs the loop it sits in no more than
    // a call with its values in registers.
    template <FormatString fmt, typename... Args>
    void format(const Args&... args)
    {
        static_assert(sizeof...(Args) == fmt.count, "one argument for each conversion");
        format_converted<fmt>(std::index_sequence_for<Args...>{}, args...);
    }

    // Hands everything buffered to the file; a failed write is remembered.
    void flush();
    bool failed() const { return failed_; }

private:
    friend class OutputCursor;
    static constexpr std::size_t block_size = 1 << 16;

    // For a cursor: the buffer's room from `at` on, with at least `count`
    // characters (handing on what comes before when there are fewer), and
    // its place given back when it closes.
    struct Room {
        char* at;
        char* end;
    };
    Room room_after(char* at, std::size_t count)
    {
        at_ = at;
        make_room(count);
        return {at_, end_};
    }
    void resume_at(char* at) { at_ = at; }

    static constexpr std::size_t widest_number = 24;

    template <FormatString fmt, std::size_t... k, typename... Args>
    void format_converted(std::index_sequence<k...>, const Args&... args)
    {
        write_line<fmt>(converted<fmt.conversions[k]>(args)...);
    }

    template <Conversion c, typename T>
    static auto converted(const T& arg)
    {
        if constexpr (c.kind == 's') {
            static_assert(std::is_convertible_v<const T&, std::string_view>, "%s takes a text");
            return std::string_view(arg);
        } else {
            static_assert(std::is_integral_v<T>, "%d, %x and %c take an integer");
            if constexpr (c.kind == 'x') {
                return std::int64_t{static_cast<std::uint16_t>(arg)};
            } else if constexpr (c.kind == 'c') {
                return std::int64_t{static_cast<std::uint8_t>(arg)};
            } else {
                return std::int64_t{static_cast<std::int32_t>(arg)};
            }
        }
    }

    template <FormatString fmt, typename... Values>
    [[gnu::noinline]] void write_line(Values... args)
    {
        // Room for the whole line at its widest, then the unused part is given back.
        const std::size_t bound = fmt.literal_size() + fmt.count * fmt.widest_field + (field_room(args) + ... + 0);
        char* const start = extend(bound);
        char* out = start;
        write_from<fmt, 0>(out, args...);
        give_back(bound - static_cast<std::size_t>(out - start));
    }

    template <typename T>
    static std::size_t field_room(const T& arg)
    {
        if constexpr (std::is_integral_v<T>) {
            return widest_number;
        } else {
            return std::string_view(arg).size();
        }
    }

    // Writes literal k of the text, then conversion k with the first of the
    // arguments left, and so on to the text's end.
    template <auto fmt, std::size_t k, typename... Rest>
    static void write_from(char*& out, const Rest&... rest)
    {
        constexpr std::string_view literal = fmt.literal(k);
        std::memcpy(out, literal.data(), literal.size());
        out += literal.size();
        if constexpr (k < fmt.count) write_first<fmt, k>(out, rest...);
    }
    template <auto fmt, std::size_t k, typename First, typename... Rest>
    static void write_first(char*& out, const First& first, const Rest&... rest)
    {
        constexpr Conversion c = fmt.conversions[k];
        if constexpr (!std::is_integral_v<First>) {
            out = put_field(out, c, std::string_view(first));
        } else if constexpr (c.kind == 'd' && c.width == 0) {
            out = std::to_chars(out, out + widest_number, first).ptr; // the common case
        } else {
            out = put_integer(out, c, static_cast<std::int64_t>(first));
        }
        write_from<fmt, k + 1>(out, rest...);
    }
    // Padded decimals, hexadecimal and characters.
    static char* put_integer(char* out, const Conversion& c, std::int64_t value);
    static char* put_field(char* out, const Conversion& c, std::string_view value);

    std::size_t room() const { return static_cast<std::size_t>(end_ - at_); }
    // Hands the block on, then makes it hold at least `count` characters.
    [[gnu::noinline]] void make_room(std::size_t count);
    void write_pending();

    std::FILE* file_;
    std::string* memory_;
    std::vector<char> buffer_;
    char* at_;  // the next character's place in the buffer
    char* end_; // the buffer's end
    bool failed_ = false;
};

// Writes pieces straight into an output's buffer, with its place kept in
// the cursor (in registers, while its calls are inlined) rather than in the
// output, which any character written might alias. Nothing else may write
// to the output while a cursor is open; closing hands the place back. Its
// writes are always inlined: one left out of line would keep the place in
// memory for the whole of its caller.
class OutputCursor {
public:
    explicit OutputCursor(Output& out) : out_(out), at_(out.at_), end_(out.end_) {}
    OutputCursor(const OutputCursor&) = delete;
    OutputCursor& operator=(const OutputCursor&) = delete;
    ~OutputCursor() { out_.resume_at(at_); }

    [[gnu::always_inline]] void put(std::string_view text)
    {
        if (text.size() > room()) [[unlikely]]
            make_room(text.size());
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    [[gnu::always_inline]] void put(char c)
    {
        if (at_ == end_) [[unlikely]]
            make_room(1);
        *at_++ = c;
    }
    [[gnu::always_inline]] void put_decimal(std::uint64_t value)
    {
        if (room() < widest_decimal) [[unlikely]]
            make_room(widest_decimal);
        at_ = write_decimal(at_, value);
    }
    [[gnu::always_inline]] void put_decimal(std::int64_t value)
    {
        if (room() < widest_decimal) [[unlikely]]
            make_room(widest_decimal);
        at_ = write_signed_decimal(at_, value);
    }

    // Room for `count` characters, of which the caller writes some and
    // then moves on past them with advance().
    [[gnu::always_inline]] char* take(std::size_t count)
    {
        if (count > room()) [[unlikely]]
            make_room(count);
        return at_;
    }
    void advance(std::size_t count) { at_ += count; }

private:
    std::size_t room() const { return static_cast<std::size_t>(end_ - at_); }
    void make_room(std::size_t count)
    {
        const Output::Room room = out_.room_after(at_, count);
        at_ = room.at;
        end_ = room.end;
    }

    Output& out_;
    char* at_;
    char* end_;
};

// Formats into a string: the error_str idiom.
template <FormatString fmt, typename... Args>
std::string format_text(const Args&... args)
{
    std::string text;
    Output out(nullptr, &text);
    out.format<fmt>(args...);
    out.flush();
    return text;
}

} // namespace fretscribe
