/*
 * Turns a line-based text description of a MIDI file into a File value and, through
 * build_description, into its bytes. Parser goes through the text once: run cuts it into lines,
 * tokenize turns a line into tokens_, and handle_line picks the action by the first word and by
 * whether a track is open. Events collect in track_ until `end` moves it into the result, and a
 * `jitter` is held back until then because it reworks the whole track. The helpers read tokens_ by
 * index and report errors through fail, which throws with the current line number, so a faulty
 * description gives no partial result.
 */
#include "midiwriter/description.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "midiwriter/played.h"

namespace midiwriter {

// Help text for the grammar that Parser implements by hand; nothing ties the two together, so a
// new word, range or default has to be changed in both. It is a raw string, so the backslashes in
// the line on escapes appear as typed.
const char* const description_syntax = R"(Description syntax (one item per line, '#' starts a comment):
  file format=1 division=96 [tracks=N] [tag=MThd] [header_length=6] [extra=<hex>]
  track [tag=MTrk] [length=N] [running_status=on|off]
    <dt> note_on <ch> <note> [<vel>]        (vel default 64)
    <dt> note_off <ch> <note> [<vel>]       (vel default 0)
    <dt> chord <ch> <note> <note>... [v=<vel>]
    <dt> poly_pressure <ch> <note> <value>
    <dt> control <ch> <controller> <value>
    <dt> program <ch> <program>
    <dt> channel_pressure <ch> <value>
    <dt> pitch_wheel <ch> <value>          (0..16383)
    <dt> sysex <hex bytes...>
    <dt> meta <type> "<text>"  |  <dt> meta <type> hex <hex bytes...>
    <dt> text|copyright|name|instrument|lyric|marker|cue "<text>"
    <dt> tempo <usec>
    <dt> time_signature <nn> <dd> <cc> <bb>
    <dt> key_signature <sf> <mi>
    <dt> end_of_track
    raw <hex bytes...>
    running_status on|off
    jitter seed=<n> [onset=<ticks>] [strum=<lo>..<hi>] [staccato=<percent>]
  end
  trailing <hex bytes...>
  truncate <n>
Numbers are decimal or 0x hex; channels 1..16; data values 0..255.
Strings take \" \\ \n \t \r \xHH escapes. `end` does not add an end_of_track.
`jitter` plays the whole track as a person would, from the seed: each chord's
onset and each release moves by up to `onset` ticks (default 3), a chord's
notes follow each other `lo`..`hi` ticks apart (default 2..6), and a note
sounds `staccato` percent of its written length (default 100).
)";

namespace {

// One word of a line with its quotes removed and its escapes decoded. Quoted and plain parts that
// touch form a single token: tag="A B" becomes the text tag=A B.
struct Token {
    std::string text;
    // Applies to the whole token even if only a part was quoted. It lets number() and hex_from()
    // refuse strings, and lets quoted_text() insist on them.
    bool quoted = false; // contained a quoted segment
};

// Meant for a single run: the result is moved out at the end and no state is reset for a second
// text.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Description run()
    {
        std::size_t pos = 0;
        // The comparison includes the end of the text, so a last line without a newline is handled
        // too. For "a\n" the second pass sees an empty line at position 2, which yields no tokens,
        // and then pos becomes 3 and the loop stops.
        while (pos <= text_.size()) {
            std::size_t eol = text_.find('\n', pos);
            if (eol == std::string_view::npos) eol = text_.size();
            ++line_;
            tokens_ = tokenize(text_.substr(pos, eol - pos));
            if (!tokens_.empty()) handle_line();
            pos = eol + 1;
        }
        if (track_open_) {
            // Points the error at the line that opened the track instead of the last line of the
            // text.
            line_ = track_line_;
            fail("track is not closed by 'end'");
        }
        // The move is needed to avoid a copy, since a member is not moved implicitly on return.
        return std::move(result_);
    }

private:
    // Being noreturn, it lets functions that return a value, such as on_off and read_string, end
    // in a call to it.
    [[noreturn]] void fail(const std::string& message) const
    {
        throw std::runtime_error("line " + std::to_string(line_) + ": " + message);
    }

    // Splits at spaces, tabs and carriage returns, so lines ending in \r\n work as well. A '#'
    // outside quotes ends the line even in the middle of a word: 60#x gives the token 60. An empty
    // string "" still produces a token, with empty text and the quoted flag set.
    std::vector<Token> tokenize(std::string_view line) const
    {
        std::vector<Token> tokens;
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            if (c == '#') break;
            Token token;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    token.quoted = true;
                    // Appends to the token's text and continues after the closing quote, so a '#'
                    // or a space inside the quotes never reaches the checks of this loop.
                    i = read_string(line, i + 1, token.text);
                } else if (line[i] == '#') {
                    break;
                } else {
                    token.text.push_back(line[i++]);
                }
            }
            tokens.push_back(std::move(token));
            if (i < line.size() && line[i] == '#') break;
        }
        return tokens;
    }

    // Reads a quoted string starting after the opening quote; returns the
    // index just past the closing quote.
    std::size_t read_string(std::string_view line, std::size_t i, std::string& out) const
    {
        while (i < line.size()) {
            const char c = line[i++];
            if (c == '"') return i;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // A backslash as the last character has nothing to escape, so it ends up as an
            // unterminated string.
            if (i >= line.size()) break;
            const char e = line[i++];
            switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case 'x': {
                // Checked before substr, which would otherwise return a shorter piece at the end
                // of the line.
                if (i + 2 > line.size()) fail("\\x needs two hex digits");
                Bytes b;
                try {
                    b = from_hex(line.substr(i, 2));
                } catch (const std::runtime_error&) {
                    fail("\\x needs two hex digits");
                }
                // Guards the read of b[0] in case the two characters are accepted without making
                // exactly one byte.
                if (b.size() != 1) fail("\\x needs two hex digits");
                out.push_back(static_cast<char>(b[0]));
                i += 2;
                break;
            }
            default: fail(std::string("unknown escape \\") + e);
            }
        }
        fail("unterminated string");
    }

    // Reads a whole token as a decimal or 0x number and checks it against lo..hi. A sign may
    // precede the prefix, so -0x10 is -16, while a leading zero alone does not change the base:
    // 010 is ten. `what` names the value in the error messages.
    std::int64_t number(const Token& token, std::int64_t lo, std::int64_t hi, const std::string& what) const
    {
        const std::string& s = token.text;
        std::size_t i = 0;
        bool negative = false;
        if (!token.quoted && i < s.size() && s[i] == '-') {
            negative = true;
            ++i;
        }
        std::uint64_t base = 10;
        if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
            base = 16;
            i += 2;
        }
        // Also catches a token that ends after its sign or prefix, such as "-" or "0x".
        if (token.quoted || i >= s.size()) fail(what + ": expected a number, got '" + s + "'");
        std::uint64_t value = 0;
        for (; i < s.size(); ++i) {
            int d = -1;
            const char c = s[i];
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0) fail(what + ": expected a number, got '" + s + "'");
            value = value * base + static_cast<std::uint64_t>(d);
            // Testing after each digit keeps the arithmetic from overflowing: value is at most
            // 2^40 before the next step, and 2^40 * 16 + 15 fits easily in 64 bits. It is also the
            // real upper limit for `truncate`, whose own bound is the largest 64-bit value.
            if (value > (std::uint64_t{1} << 40)) fail(what + ": " + s + " is out of range");
        }
        const std::int64_t v = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
        if (v < lo || v > hi) {
            fail(what + ": " + s + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        }
        return v;
    }

    // Accepts a full byte and not just MIDI's 0..127, so a description can also ask for data
    // values with the top bit set.
    int data(std::size_t index, const std::string& what) const
    {
        return static_cast<int>(number(arg(index, what), 0, 255, what));
    }

    // Passes the channel on as written, counted from 1.
    int channel(std::size_t index) const { return static_cast<int>(number(arg(index, "channel"), 1, 16, "channel")); }

    // The reference points into tokens_ and is valid only until the next line replaces them.
    const Token& arg(std::size_t index, const std::string& what) const
    {
        if (index >= tokens_.size()) fail("missing " + what);
        return tokens_[index];
    }

    // Both limits count all tokens of the line, including the delta time and the word itself: "96
    // note_on 1 60" has 4. first_word_ picks the word to name in the message, and tokens_[max] is
    // the first surplus token.
    void expect_count(std::size_t min, std::size_t max) const
    {
        if (tokens_.size() < min) fail("too few arguments for '" + tokens_[first_word_].text + "'");
        if (tokens_.size() > max) {
            fail("unexpected '" + tokens_[max].text + "' after '" + tokens_[first_word_].text + "'");
        }
    }

    // Joins the remaining tokens before decoding, so the spacing is free: "4D 54" and "4D54" mean
    // the same. With no tokens left, from_hex gets an empty string.
    Bytes hex_from(std::size_t index) const
    {
        std::string joined;
        for (std::size_t i = index; i < tokens_.size(); ++i) {
            if (tokens_[i].quoted) fail("expected hex bytes, got a string");
            joined += tokens_[i].text;
        }
        try {
            return from_hex(joined);
        } catch (const std::runtime_error& e) {
            // Throws again so that the message gains the line number.
            fail(e.what());
        }
    }

    const std::string& quoted_text(std::size_t index) const
    {
        const Token& t = arg(index, "text");
        if (!t.quoted) fail("expected a quoted string, got '" + t.text + "'");
        return t.text;
    }

    // Splits key=value; returns false when the token has no '='.
    static bool split_option(const Token& t, std::string& key, Token& value)
    {
        const std::size_t eq = t.text.find('=');
        if (eq == std::string::npos) return false;
        key = t.text.substr(0, eq);
        value.text = t.text.substr(eq + 1);
        value.quoted = t.quoted;
        return true;
    }

    bool on_off(const Token& value, const std::string& what) const
    {
        if (value.text == "on") return true;
        if (value.text == "off") return false;
        fail(what + " must be on or off, got '" + value.text + "'");
    }

    void handle_line()
    {
        // A preceding event line has left this at 1.
        first_word_ = 0;
        const std::string& word = tokens_[0].text;
        if (tokens_[0].quoted) fail("unexpected string at start of line");
        if (track_open_) {
            if (word == "end") {
                expect_count(1, 1);
                // Has to happen before the track is moved into the result, and only here are all
                // its events known.
                if (playing_) play_track();
                result_.file.tracks.push_back(std::move(track_));
                track_ = Track{};
                track_open_ = false;
            } else if (word == "raw") {
                track_.raw(hex_from(1));
            } else if (word == "running_status") {
                expect_count(2, 2);
                track_.running_status(on_off(tokens_[1], "running_status"));
            } else if (word == "jitter") {
                jitter_options();
            } else if (word == "track" || word == "file" || word == "trailing" || word == "truncate") {
                fail("'" + word + "' inside a track (missing 'end'?)");
            } else {
                // Any other word is taken for the delta time of an event, so a misspelled
                // directive is reported as a bad number.
                event();
            }
            return;
        }
        if (word == "file") {
            // Also refuses a second `file` line, because the first one has set the flag.
            if (seen_anything_) fail("'file' must come first");
            file_options();
        } else if (word == "track") {
            track_options();
        } else if (word == "trailing") {
            const Bytes b = hex_from(1);
            // Appends, so several `trailing` lines add up, whereas a later `truncate` replaces an
            // earlier one.
            result_.file.trailing.insert(result_.file.trailing.end(), b.begin(), b.end());
        } else if (word == "truncate") {
            expect_count(2, 2);
            result_.truncate_at =
                static_cast<std::size_t>(number(tokens_[1], 0, std::numeric_limits<std::int64_t>::max(), "truncate"));
        } else if (word == "end") {
            fail("'end' without 'track'");
        } else {
            fail("unknown directive '" + word + "' outside a track");
        }
        // Lines inside a track return before this point, but the `track` line that opened it has
        // already set the flag. Blank and comment lines do not count.
        seen_anything_ = true;
    }

    // Options may come in any order; those not given keep the defaults of File, and a repeated one
    // takes its last value.
    void file_options()
    {
        File& f = result_.file;
        for (std::size_t i = 1; i < tokens_.size(); ++i) {
            std::string key;
            Token value;
            if (!split_option(tokens_[i], key, value)) fail("expected key=value, got '" + tokens_[i].text + "'");
            if (key == "format") {
                f.format = static_cast<std::uint16_t>(number(value, 0, 0xFFFF, key));
            } else if (key == "division") {
                f.division = static_cast<std::uint16_t>(number(value, 0, 0xFFFF, key));
            } else if (key == "tracks") {
                // Taken as given: the number is not compared with the tracks that follow. The same
                // holds for the header length.
                f.track_count = static_cast<std::uint16_t>(number(value, 0, 0xFFFF, key));
            } else if (key == "tag") {
                f.tag = value.text;
            } else if (key == "header_length") {
                f.header_length = static_cast<std::uint32_t>(number(value, 0, 0xFFFFFFFF, key));
            } else if (key == "extra") {
                try {
                    f.header_extra = from_hex(value.text);
                } catch (const std::runtime_error& e) {
                    fail(std::string("extra: ") + e.what());
                }
            } else {
                fail("unknown file option '" + key + "'");
            }
        }
    }

    // Runs while the `end` line is current, so an error from played() carries that line's number
    // and not the number of the `jitter` line.
    void play_track()
    {
        try {
            track_ = played(track_, *playing_);
        } catch (const std::runtime_error& e) {
            fail(e.what());
        }
    }

    // Only records the settings. They are applied at `end`, so events written above the `jitter`
    // line are changed as well.
    void jitter_options()
    {
        if (playing_) fail("a second 'jitter' in one track");
        Playing p;
        bool seeded = false;
        for (std::size_t i = 1; i < tokens_.size(); ++i) {
            std::string key;
            Token value;
            if (!split_option(tokens_[i], key, value)) fail("expected key=value, got '" + tokens_[i].text + "'");
            if (key == "seed") {
                p.seed = static_cast<std::uint32_t>(number(value, 0, 0xFFFFFFFF, key));
                seeded = true;
            } else if (key == "onset") {
                p.onset = static_cast<std::uint32_t>(number(value, 0, 1000, key));
            } else if (key == "strum") {
                const std::size_t dots = value.text.find("..");
                // Both ends start as copies of the value, so a single number such as strum=4 means
                // 4..4, while 2..6 is split around the dots.
                Token lo = value;
                Token hi = value;
                if (dots != std::string::npos) {
                    lo.text = value.text.substr(0, dots);
                    hi.text = value.text.substr(dots + 2);
                }
                p.strum_min = static_cast<std::uint32_t>(number(lo, 0, 1000, key));
                // Uses the lower end just read as the minimum, so 6..2 is refused as out of range
                // 6..1000.
                p.strum_max = static_cast<std::uint32_t>(number(hi, p.strum_min, 1000, key));
            } else if (key == "staccato") {
                p.staccato = static_cast<std::uint32_t>(number(value, 1, 100, key));
            } else {
                fail("unknown jitter option '" + key + "'");
            }
        }
        // A seed has no default here, so the description itself always states which performance it
        // asks for.
        if (!seeded) fail("jitter needs seed=<n>");
        playing_ = p;
    }

    void track_options()
    {
        track_ = Track{};
        // Keeps the jitter of an earlier track from applying to this one.
        playing_.reset();
        track_open_ = true;
        // Remembered for the error about a missing `end`.
        track_line_ = line_;
        for (std::size_t i = 1; i < tokens_.size(); ++i) {
            std::string key;
            Token value;
            if (!split_option(tokens_[i], key, value)) fail("expected key=value, got '" + tokens_[i].text + "'");
            if (key == "tag") {
                track_.tag(value.text);
            } else if (key == "length") {
                track_.length_field(static_cast<std::uint32_t>(number(value, 0, 0xFFFFFFFF, key)));
            } else if (key == "running_status") {
                track_.running_status(on_off(value, key));
            } else {
                fail("unknown track option '" + key + "'");
            }
        }
    }

    // Handles a line of the form "<dt> <event> <arguments>", so the arguments start at token 2.
    // Each branch checks the token count before it reads tokens by plain index.
    void event()
    {
        const auto dt = static_cast<std::uint32_t>(number(tokens_[0], 0, 0xFFFFFFFF, "delta time"));
        if (tokens_.size() < 2) fail("missing event after delta time");
        // From here on expect_count names the event in its messages and not the delta time.
        first_word_ = 1;
        const std::string& kind = tokens_[1].text;
        Track& t = track_;
        if (kind == "note_on" || kind == "note_off") {
            expect_count(4, 5);
            const int vel = tokens_.size() > 4 ? data(4, "velocity") : (kind == "note_on" ? 64 : 0);
            if (kind == "note_on")
                t.note_on(dt, channel(2), data(3, "note"), vel);
            else
                t.note_off(dt, channel(2), data(3, "note"), vel);
        } else if (kind == "chord") {
            // Counts at least one token after the channel but sets no upper limit, as a chord may
            // have any number of notes.
            expect_count(4, std::numeric_limits<std::size_t>::max());
            std::vector<int> notes;
            int vel = 64;
            for (std::size_t i = 3; i < tokens_.size(); ++i) {
                std::string key;
                Token value;
                if (split_option(tokens_[i], key, value)) {
                    // A velocity is allowed only as the last token: "0 chord 1 60 64 v=90" has 6
                    // tokens and v=90 is at index 5.
                    if (key != "v" || i + 1 != tokens_.size()) fail("chord: unexpected '" + tokens_[i].text + "'");
                    vel = static_cast<int>(number(value, 0, 255, "velocity"));
                } else {
                    notes.push_back(data(i, "note"));
                }
            }
            // Needed although the count was checked, because in "0 chord 1 v=90" the fourth token
            // is the velocity.
            if (notes.empty()) fail("chord needs at least one note");
            t.chord(dt, channel(2), notes, vel);
        } else if (kind == "poly_pressure") {
            expect_count(5, 5);
            t.poly_pressure(dt, channel(2), data(3, "note"), data(4, "value"));
        } else if (kind == "control") {
            expect_count(5, 5);
            t.control(dt, channel(2), data(3, "controller"), data(4, "value"));
        } else if (kind == "program") {
            expect_count(4, 4);
            t.program(dt, channel(2), data(3, "program"));
        } else if (kind == "channel_pressure") {
            expect_count(4, 4);
            t.channel_pressure(dt, channel(2), data(3, "value"));
        } else if (kind == "pitch_wheel") {
            expect_count(4, 4);
            // The value has 14 bits, so it goes through number() with its own range instead of
            // data().
            t.pitch_wheel(dt, channel(2), static_cast<int>(number(arg(3, "value"), 0, 16383, "value")));
        } else if (kind == "sysex") {
            t.sysex(dt, hex_from(2));
        } else if (kind == "meta") {
            expect_count(4, std::numeric_limits<std::size_t>::max());
            const int type = data(2, "meta type");
            // The bare word hex selects bytes, while "hex" in quotes is the text itself. With no
            // bytes after the word the event gets whatever an empty hex string decodes to.
            if (!tokens_[3].quoted && tokens_[3].text == "hex") {
                t.meta(dt, type, hex_from(4));
            } else {
                expect_count(4, 4);
                t.meta_text(dt, type, quoted_text(3));
            }
        } else if (kind == "text" || kind == "copyright" || kind == "name" || kind == "instrument" ||
                   kind == "lyric" || kind == "marker" || kind == "cue") {
            expect_count(3, 3);
            // The order is what matters: a word's position plus one is its MIDI meta type, from 1
            // for text to 7 for cue. For lyric the loop passes four entries and stops at type 5.
            // New words cannot be inserted in between.
            static constexpr std::string_view kinds[] = {"text",  "copyright", "name", "instrument",
                                                         "lyric", "marker",    "cue"};
            int type = 1;
            for (std::string_view k : kinds) {
                if (k == kind) break;
                ++type;
            }
            t.meta_text(dt, type, quoted_text(2));
        } else if (kind == "tempo") {
            expect_count(3, 3);
            // The limit is the largest value that fits the three bytes of a tempo event; 500000
            // microseconds per quarter note are 120 beats per minute.
            t.tempo(dt, static_cast<std::uint32_t>(number(tokens_[2], 0, 0xFFFFFF, "tempo")));
        } else if (kind == "time_signature") {
            expect_count(6, 6);
            t.time_signature(dt, data(2, "nn"), data(3, "dd"), data(4, "cc"), data(5, "bb"));
        } else if (kind == "key_signature") {
            expect_count(4, 4);
            // The range admits a signed count of sharps or flats as well as the plain byte: -3 and
            // 253 are the same eight bits.
            t.key_signature(dt, static_cast<int>(number(tokens_[2], -128, 255, "sf")), data(3, "mi"));
        } else if (kind == "end_of_track") {
            expect_count(2, 2);
            t.end_of_track(dt);
        } else {
            fail("unknown event '" + kind + "'");
        }
    }

    // A view, so the caller's text must stay alive until run() has finished.
    std::string_view text_;
    std::size_t line_ = 0;
    std::vector<Token> tokens_;
    // Index in tokens_ of the word that error messages name: 0 for a directive, 1 for an event.
    std::size_t first_word_ = 0;
    Description result_;
    // Holds meaningful content only while track_open_ is set.
    Track track_;
    std::optional<Playing> playing_; // the open track's `jitter`
    bool track_open_ = false;
    std::size_t track_line_ = 0;
    bool seen_anything_ = false;
};

} // namespace

Description parse_full_description(std::string_view text) { return Parser(text).run(); }

// Drops any `truncate` along with the rest of the description, so the bytes of the returned File
// are not cut.
File parse_description(std::string_view text) { return parse_full_description(text).file; }

Bytes build_description(std::string_view text)
{
    const Description d = parse_full_description(text);
    Bytes b = d.file.bytes();
    // Cuts the finished bytes, so the number counts from the start of the whole file. The test
    // asks whether a limit is present and not whether it is nonzero, so `truncate 0` still takes
    // effect.
    if (d.truncate_at) b = truncated(std::move(b), *d.truncate_at);
    return b;
}

} // namespace midiwriter
