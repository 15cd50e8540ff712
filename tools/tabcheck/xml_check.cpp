/*
 * Reads a text front to back with one cursor and decides whether it is well-formed XML, handing
 * tags, attribute names and text to an observer on the way. A Checker serves one call: fault()
 * takes the prologue, the root element and what follows it, and element() walks the whole tree
 * with a stack of open tags. The first failure is kept and sends the cursor to the end of the
 * text, so that later steps find nothing to match and fall through. An observer may therefore have
 * seen many events before a fault is known.
 */
#include "tabcheck/xml_check.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace tabcheck {

namespace {

// Watches nothing, for a check of the form alone.
class NoEvents final : public XmlEvents {
public:
    void start(std::string_view) override {}
    void attribute(std::string_view) override {}
    void text(std::string_view) override {}
    void end(std::string_view) override {}
};

// The cursor at_ never passes text_.size(); starts() subtracts the two as unsigned numbers and
// relies on it. The text and the observer are borrowed, and the names and text handed to events
// are views into that same text.
class Checker {
public:
    Checker(std::string_view text, XmlEvents& events) : text_(text), events_(events) {}

    std::string fault()
    {
        if (starts("<?xml")) skip_past("?>");
        skip_misc();
        if (starts("<!DOCTYPE")) {
            skip_past(">");
            skip_misc();
        }
        if (fault_.empty() && !starts("<")) fail("no root element");
        if (fault_.empty()) element();
        skip_misc();
        if (fault_.empty() && at_ < text_.size()) fail("text after the root element");
        return fault_;
    }

private:
    void fail(const std::string& what)
    {
        // The position goes into the message before the cursor jumps to the end. Later failures
        // leave the first message alone, so a caller may take a few more steps before it looks at
        // fault_.
        if (fault_.empty()) fault_ = what + " at byte " + std::to_string(at_);
        at_ = text_.size();
    }

    // Byte by byte: most calls fail at the first byte, before any call to
    // compare the rest would return.
    bool starts(std::string_view s) const
    {
        if (text_.size() - at_ < s.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (text_[at_ + i] != s[i]) return false;
        }
        return true;
    }

    // Plain characters, the most of a score's text, in one loop; anything
    // else through character().
    void characters_until(char stop)
    {
        while (fault_.empty() && at_ < text_.size()) {
            const char c = text_[at_];
            if (c == stop) return;
            if (c >= 0x20 && c < 0x7F && c != '&' && c != '<') {
                ++at_;
                continue;
            }
            // Reached in attribute values alone: where '<' is the stop, the loop has already
            // returned.
            if (c == '<') return fail("'<' in a value");
            character();
        }
    }

    void skip_past(std::string_view end)
    {
        const std::size_t found = text_.find(end, at_);
        if (found == std::string_view::npos) return fail("unended markup");
        at_ = found + end.size();
    }

    void skip_space()
    {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // White space, comments and processing instructions outside the root.
    void skip_misc()
    {
        for (;;) {
            skip_space();
            if (starts("<!--")) {
                skip_past("-->");
            } else if (starts("<?")) {
                skip_past("?>");
            } else {
                return;
            }
        }
    }

    static bool name_char(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
    }

    std::string_view name()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && name_char(text_[at_])) ++at_;
        // On a bad name the view returned is of no use, but the cursor is then at the end, so the
        // caller's next test fails or it sees fault_.
        if (at_ == start || (text_[start] >= '0' && text_[start] <= '9') || text_[start] == '-' ||
            text_[start] == '.')
            fail("bad name");
        return text_.substr(start, at_ - start);
    }

    // One character of text or of an attribute value: a reference, or a
    // well-formed UTF-8 character that XML allows.
    void character()
    {
        const auto first = static_cast<unsigned char>(text_[at_]);
        if (first == '&') return reference();
        if (first < 0x80) {
            if (first < 0x20 && first != '\t' && first != '\n' && first != '\r') return fail("control character");
            ++at_;
            return;
        }
        const std::size_t length = (first & 0xE0) == 0xC0   ? 2
                                   : (first & 0xF0) == 0xE0 ? 3
                                   : (first & 0xF8) == 0xF0 ? 4
                                                            : 0;
        if (length == 0 || at_ + length > text_.size()) return fail("not UTF-8");
        // The mask keeps the lead byte's payload: 5 bits for length 2, 4 for 3, 3 for 4. The bytes
        // E2 82 AC start from 2, then give 0x82, then 0x20AC.
        std::uint32_t code = first & (0x7FU >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(text_[at_ + i]);
            if ((byte & 0xC0) != 0x80) return fail("not UTF-8");
            code = code << 6 | (byte & 0x3FU);
        }
        // The least code that needs each length, indexed by length. It turns away overlong forms:
        // C0 AF decodes to 0x2F, which is below 0x80.
        static constexpr std::uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return fail("not UTF-8");
        if (code == 0xFFFE || code == 0xFFFF) return fail("not an XML character");
        at_ += length;
    }

    void reference()
    {
        ++at_;
        const std::size_t semicolon = text_.find(';', at_);
        // Ten characters leave room for "#x" and eight hex digits, or "#" and nine decimal ones,
        // so the number below cannot overflow 32 bits.
        if (semicolon == std::string_view::npos || semicolon - at_ > 10) return fail("bad reference");
        const std::string_view ref = text_.substr(at_, semicolon - at_);
        at_ = semicolon + 1;
        if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") return;
        if (ref.size() < 2 || ref[0] != '#') return fail("unknown entity");
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // For "&#x;" there are no digits and r.ptr equals the end, so emptiness needs its own
        // test. A sign or a stray letter stops from_chars early and shows in r.ptr.
        if (digits.empty() || r.ptr != digits.data() + digits.size()) return fail("bad character reference");
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                             (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed) fail("reference to a character XML forbids");
    }

    void element()
    {
        // Names of the elements not yet closed, innermost last. With a vector in place of
        // recursion, deep nesting costs heap and not call stack.
        std::vector<std::string_view> open;
        do {
            if (text_[at_] != '<') {
                const std::size_t from = at_;
                characters_until('<');
                // A comment inside text splits it, so "a<!-- x -->b" reaches the observer as two
                // text events.
                if (fault_.empty()) events_.text(text_.substr(from, at_ - from));
            } else if (starts("</")) {
                at_ += 2;
                const std::string_view closed = name();
                skip_space();
                if (!starts(">")) return fail("bad end tag");
                ++at_;
                if (open.empty() || open.back() != closed) return fail("end tag does not match");
                open.pop_back();
                events_.end(closed);
            } else if (starts("<!--")) {
                skip_past("-->");
            } else if (starts("<![CDATA[")) {
                skip_past("]]>");
            } else if (starts("<?")) {
                skip_past("?>");
            } else {
                ++at_;
                const std::string_view tag = name();
                if (!fault_.empty()) return;
                // The start event comes before the attributes are read, so that their events
                // follow the element they belong to.
                events_.start(tag);
                // True stands for a self-closed tag and for a failure alike; fault_ tells them
                // apart, and a failed tag gets no end event.
                if (!start_tag_rest()) {
                    open.push_back(tag);
                } else if (fault_.empty()) {
                    events_.end(tag);
                }
            }
            if (!fault_.empty()) return;
            // Keeps the read of text_[at_] at the top of the loop in range: another round runs
            // only with an element open and text left.
            if (at_ >= text_.size() && !open.empty()) return fail("unclosed element");
        } while (!open.empty());
    }

    // Attributes and the end of a start tag; whether it closed itself.
    bool start_tag_rest()
    {
        std::vector<std::string_view> names;
        for (;;) {
            const std::size_t before = at_;
            skip_space();
            if (starts("/>")) return at_ += 2, true;
            if (starts(">")) return ++at_, false;
            // No space was skipped and the tag did not end, as at the c in <a b="1"c="2">.
            if (at_ == before) return fail("expected a space"), true;
            const std::string_view attribute = name();
            for (const std::string_view seen : names) {
                if (seen == attribute) return fail("attribute given twice"), true;
            }
            names.push_back(attribute);
            // Observers get the name alone; the value is checked below but not passed on.
            events_.attribute(attribute);
            skip_space();
            if (!starts("=")) return fail("expected '='"), true;
            ++at_;
            skip_space();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return fail("unquoted value"), true;
            const char quote = text_[at_++];
            characters_until(quote);
            if (!fault_.empty()) return true;
            if (at_ >= text_.size()) return fail("unended value"), true;
            ++at_;
        }
    }

    std::string_view text_;
    XmlEvents& events_;
    std::size_t at_ = 0;
    std::string fault_;
};

} // namespace

std::string xml_fault(std::string_view text)
{
    NoEvents none;
    return xml_fault(text, none);
}

std::string xml_fault(std::string_view text, XmlEvents& events) { return Checker(text, events).fault(); }

} // namespace tabcheck
