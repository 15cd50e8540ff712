/*
 * Parses JSON by recursive descent over a string view, or only checks it, with the same code for
 * both. parse_json and json_fault each make a Reader and call document(), which reads one value
 * through next_value; object and array call next_value again for what they hold. The methods share
 * the position at_ and move it only forwards. The first error throws a JsonError, which parse_json
 * lets through and json_fault turns into its text.
 */
#include "tabcheck/json_value.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace tabcheck {

namespace {

// Reads a value and, with `build`, makes it; without, only checks it, so
// that a document of megabytes is checked in one pass and few allocations.
class Reader {
public:
    Reader(std::string_view text, bool build) : text_(text), build_(build) {}

    JsonValue document()
    {
        JsonValue value = next_value(0);
        skip_space();
        // Without this, `1 2` would pass as the number 1.
        if (at_ < text_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw JsonError(what + " at byte " + std::to_string(at_));
    }

    void skip_space()
    {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // Leaves at_ on the character returned, past any white space, and throws at the end of the
    // text, so callers need no bounds check of their own.
    char peek()
    {
        skip_space();
        if (at_ >= text_.size()) fail("end of text");
        return text_[at_];
    }

    void expect(char c)
    {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++at_;
    }

    void word(std::string_view w)
    {
        // Looks no further than the word: in `truex` the x is left for whatever reads next, which
        // refuses it.
        if (text_.substr(at_, w.size()) != w) fail("bad word");
        at_ += w.size();
    }

    JsonValue next_value(int depth)
    {
        // Bounds the recursion, so that a text of endless brackets cannot exhaust the stack. The
        // outermost value has depth 0, so 201 arrays may be nested, the innermost empty.
        if (depth > 200) fail("nested too deep");
        const char c = peek();
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        // The comma runs the check and drops its result; null then stands in for the string.
        if (c == '"') return build_ ? JsonValue{string(true)} : (string(false), JsonValue{nullptr});
        if (c == 'n') return word("null"), JsonValue{nullptr};
        if (c == 't') return word("true"), JsonValue{true};
        if (c == 'f') return word("false"), JsonValue{false};
        // Whatever begins no other value lands here, so a stray letter or a misplaced `]` is
        // reported as a bad number.
        const double value = number();
        return build_ ? JsonValue{value} : JsonValue{nullptr};
    }

    JsonValue object(int depth)
    {
        expect('{');
        // Null when only checking, so such a value's object() must not be used; json_fault throws
        // the whole value away.
        auto members = build_ ? std::make_shared<JsonObject>() : nullptr;
        if (peek() == '}') return ++at_, JsonValue{members};
        // Without the members, their names alone, to find one given twice.
        std::vector<std::string> names;
        for (;;) {
            if (peek() != '"') fail("expected a name");
            // Kept even when only checking, because the name is needed to find duplicates.
            std::string name = string(true);
            expect(':');
            if (build_) {
                // The value is read before emplace can refuse the name, so the position in the
                // message lies after the second value.
                if (!members->emplace(name, next_value(depth + 1)).second) fail("name given twice: " + name);
            } else {
                names.push_back(std::move(name));
                next_value(depth + 1);
            }
            if (peek() == '}') break;
            // After a comma the loop asks for a name again, which is why `{"a":1,}` fails.
            expect(',');
        }
        ++at_;
        // Sorting puts equal names side by side: a, b, a becomes a, a, b. When building, the list
        // is empty and emplace has already done this check.
        std::sort(names.begin(), names.end());
        if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end())
            fail("name given twice: " + *twice);
        return JsonValue{members};
    }

    JsonValue array(int depth)
    {
        expect('[');
        auto items = build_ ? std::make_shared<JsonArray>() : nullptr;
        if (peek() == ']') return ++at_, JsonValue{items};
        for (;;) {
            // `[1,]` fails here, as next_value finds `]` where a value must start.
            JsonValue item = next_value(depth + 1);
            if (build_) items->push_back(std::move(item));
            if (peek() == ']') return ++at_, JsonValue{items};
            expect(',');
        }
    }

    double number()
    {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ - from;
        };
        const std::size_t whole = digits();
        // `0` and `-0` pass; `01` does not, having two digits of which the first is 0.
        if (whole == 0 || (whole > 1 && text_[at_ - whole] == '0')) fail("bad number");
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (digits() == 0) fail("bad fraction");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (digits() == 0) fail("bad exponent");
        }
        // strtod needs a terminated string, which a view does not promise, hence the copy. It
        // would also take forms such as `0x10` or `inf`, so the grammar is checked beforehand.
        return build_ ? std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr) : 0;
    }

    unsigned hex4()
    {
        if (at_ + 4 > text_.size()) fail("short escape");
        unsigned value = 0;
        const auto r = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
        // from_chars stops at the first character that is no hex digit, so anything short of all
        // four is a fault.
        if (r.ptr != text_.data() + at_ + 4) fail("bad escape");
        at_ += 4;
        return value;
    }

    // Expects a code already cleared of surrogates and no greater than 0x10FFFF. 0x20AC takes the
    // three-byte branch and gives E2 82 AC.
    static void put_utf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // One well-formed UTF-8 character of the raw text.
    void raw_character(std::string& out, bool keep)
    {
        // The caller has made sure that a character is left at at_.
        const auto first = static_cast<unsigned char>(text_[at_]);
        const std::size_t length = first < 0x80             ? 1
                                   : (first & 0xE0) == 0xC0 ? 2
                                   : (first & 0xF0) == 0xE0 ? 3
                                   : (first & 0xF8) == 0xF0 ? 4
                                                            : 0;
        if (length == 0 || at_ + length > text_.size()) fail("not UTF-8");
        unsigned code = length == 1 ? first : static_cast<unsigned>(first) & (0x7FU >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(text_[at_ + i]);
            if ((byte & 0xC0) != 0x80) fail("not UTF-8");
            code = code << 6 | (byte & 0x3F);
        }
        static constexpr unsigned lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Catches what the lead byte's pattern lets by: C0 80 decodes to 0, below 0x80, and a lead
        // of F5 to F7 gives a code past 0x10FFFF.
        if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) fail("not UTF-8");
        if (keep) out.append(text_.substr(at_, length));
        at_ += length;
    }

    // The string decoded, with `keep`; else checked alone and "".
    std::string string(bool keep)
    {
        expect('"');
        std::string out;
        for (;;) {
            if (at_ >= text_.size()) fail("unended string");
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') return ++at_, out;
            // JSON wants these escaped, so a raw line break or tab inside a string is refused.
            if (c < 0x20) fail("control character in a string");
            if (c != '\\') {
                raw_character(out, keep);
                continue;
            }
            ++at_;
            if (at_ >= text_.size()) fail("unended escape");
            const char e = text_[at_++];
            switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                unsigned code = hex4();
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (text_.substr(at_, 2) != "\\u") fail("lone surrogate");
                    at_ += 2;
                    const unsigned low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) fail("lone surrogate");
                    // Each half brings 10 bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200
                    // = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    fail("lone surrogate");
                }
                put_utf8(out, code);
                break;
            }
            default: fail("bad escape");
            }
        }
    }

    std::string_view text_;
    bool build_;
    std::size_t at_ = 0;
};

} // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const
{
    // On a value that is not an object, std::get throws std::bad_variant_access, not JsonError.
    const JsonObject& members = object();
    const auto found = members.find(name);
    if (found == members.end()) throw JsonError("no member " + name);
    return found->second;
}

JsonValue parse_json(std::string_view text) { return Reader(text, true).document(); }

std::string json_fault(std::string_view text)
{
    try {
        Reader(text, false).document();
    } catch (const JsonError& error) {
        // Never empty, since fail() always adds the position, so an empty result can stand for a
        // well-formed text.
        return error.what();
    }
    return {};
}

} // namespace tabcheck
