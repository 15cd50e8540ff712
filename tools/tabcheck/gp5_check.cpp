/*
 * Walks a Guitar Pro 5.00 file once, front to back, and stops at the first thing out of place.
 * check_gp5 reads the song header, the lyrics and the measure and track headers, then gives each
 * beat to read_beat, which turns to read_chord and read_effects for the optional records. They
 * share one Reader, and its position alone says which field comes next, so a field must be
 * consumed even when its value does not matter. The helpers return a fault text, empty on success,
 * while running out of bytes is a separate flag in the Reader that check_gp5 looks at.
 */
#include "tabcheck/gp5_check.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tabcheck {
namespace {

// Reads the file front to back; any read past its end is a fault.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool failed() const { return failed_; }
    bool at_end() const { return at_ == bytes_.size(); }
    // Past the end this gives 0 and sets a flag that is not cleared again, so a caller may read
    // several fields and ask failed() once afterwards. The zeros can look like valid values until
    // then.
    int byte()
    {
        if (at_ >= bytes_.size()) {
            failed_ = true;
            return 0;
        }
        return static_cast<unsigned char>(bytes_[at_++]);
    }
    int signed_byte() { return static_cast<std::int8_t>(byte()); }
    // `count` bytes, or fewer where the file ends.
    std::string_view bytes(std::size_t count)
    {
        // Compares with what is left instead of adding to at_, which could wrap for a huge count.
        // at_ never passes the size, so the subtraction cannot go below 0.
        if (count > bytes_.size() - at_) {
            failed_ = true;
            count = bytes_.size() - at_;
        }
        const std::string_view read = bytes_.substr(at_, count);
        at_ += count;
        return read;
    }
    std::int32_t integer()
    {
        std::uint32_t value = 0;
        // Lowest byte first: 10 01 00 00 (hex) is 0x110, or 272. Built unsigned so that the top
        // byte can be shifted into the sign bit.
        for (int shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(byte()) << shift;
        return static_cast<std::int32_t>(value);
    }
    void skip(std::size_t count)
    {
        // Stops at the first failed read, so a large count costs no more than the bytes that
        // remain.
        for (std::size_t k = 0; k < count && !failed_; ++k) byte();
    }
    // Its size plus one as an int, its size as a byte, the bytes.
    bool int_byte_string()
    {
        const std::int32_t total = integer();
        const int size = byte();
        skip(static_cast<std::size_t>(size));
        // A text of 5 bytes has total 6 and size 5; an empty one has total 1 and size 0. The bytes
        // are passed over by the size byte, whatever the total says.
        return total == size + 1;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// A note's effects as the program writes them: staccato, and with
// --techniques a bend of two or three points along the note, a hammer-on
// or pull-off, a slide, vibrato.
std::string read_effects(Reader& in)
{
    const int first = in.byte();
    const int second = in.byte();
    // Any other bit could bring bytes that are not read here, and every later field would then be
    // read from the wrong place. Of the bits let through, only the bend (first, 0x01) and the
    // slide (second, 0x08) have data to consume.
    if ((first & ~(0x01 | 0x02)) != 0 || (second & ~(0x01 | 0x08 | 0x40)) != 0)
        return "a note effect the program does not write";
    if ((first & 0x01) != 0) {
        const int kind = in.byte();
        if (kind != 1 && kind != 2 && kind != 4 && kind != 5) return "a bend of a kind the program does not write";
        in.integer();
        const std::int32_t points = in.integer();
        if (points < 2 || points > 3) return "a bend of other than two or three points";
        std::int32_t last = 0;
        for (std::int32_t k = 0; k < points; ++k) {
            const std::int32_t at = in.integer();
            // Starting from 0, this also refuses a negative position. Points may share a position:
            // 0, 30, 60 and 0, 0, 60 pass, 0, 30, 20 does not.
            if (at < last || at > 60) return "a bend's points out of order or past its note";
            last = at;
            if (std::abs(in.integer()) > 4 * 25 * 2) return "a bend past two tones";
            if (in.byte() != 0) return "vibrato at a bend's point";
        }
    }
    if ((second & 0x08) != 0) {
        const int slide = in.byte();
        if (slide == 0 || (slide & ~(0x01 | 0x04 | 0x08 | 0x10 | 0x20)) != 0)
            return "a slide the program does not write";
    }
    return "";
}

// Well-formed UTF-8 (no overlong form, surrogate or code past U+10FFFF)
// without control characters, as the program writes its texts.
bool sound_text(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x20 || lead == 0x7F) return false;
        // 0x80 to 0xC1 give length 0: continuation bytes cannot lead, and 0xC0 and 0xC1 could only
        // begin overlong forms.
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || i + length > text.size()) return false;
        // Keeps the lead byte's payload bits: the mask is 0x1F for two bytes, 0x0F for three and
        // 0x07 for four.
        std::uint32_t code = length == 1 ? lead : lead & (0xFFU >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length, indexed by length. E0 80 80 decodes to 0,
        // below 0x800, and is refused as overlong.
        constexpr std::uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// A chord record of the later kind, as the program writes it.
std::string read_chord(Reader& in, int strings, Gp5Chord& chord)
{
    if (in.byte() != 1) return "a chord record of the earlier kind";
    in.skip(16);
    const int name_size = in.byte();
    if (name_size < 1 || name_size > 21) return "a chord name empty or past its field";
    // The name's field takes 21 bytes however short the name is, so all of it is consumed and the
    // name cut from its front.
    const std::string_view field = in.bytes(21);
    chord.name = std::string(field.substr(0, static_cast<std::size_t>(name_size)));
    if (!sound_text(chord.name)) return "a chord name that is not UTF-8";
    in.skip(4);
    chord.first_fret = in.integer();
    if (chord.first_fret < 1) return "a chord diagram from below fret 1";
    // The record has seven frets whatever the track's string count. With 6 strings the first six
    // are kept, and the seventh must be -1.
    for (int s = 0; s < 7; ++s) {
        const std::int32_t fret = in.integer();
        if (s < strings) {
            if (fret < -1) return "a chord diagram's string below -1";
            chord.frets.push_back(fret);
        } else if (fret != -1) {
            return "a chord diagram's note on a string the track lacks";
        }
    }
    in.skip(32);
    return "";
}

// Reads one beat, its fields in the order the format lays them down, with the flags deciding which
// optional ones are there. `strings` must be 1 to 7, as check_gp5 ensures. `chord` is filled only
// when has_chord comes back true, and its place in the score is left to the caller.
std::string read_beat(Reader& in, int strings, ScoreCounts& counts, Gp5Chord& chord, bool& has_chord)
{
    const int flags = in.byte();
    if ((flags & ~(0x01 | 0x02 | 0x10 | 0x20 | 0x40)) != 0) return "a beat with flags the program does not write";
    // The status byte exists only under flag 0x40; the && keeps it from being read otherwise.
    if ((flags & 0x40) != 0 && in.byte() != 0x02) return "a beat status other than a rest";
    const int duration = in.signed_byte();
    if (duration < -2 || duration > 4) return "a beat value the format does not hold";
    if ((flags & 0x20) != 0) {
        const std::int32_t tuplet = in.integer();
        // Lets through 3, 5, 6, 7 and 9 to 13.
        if (tuplet != 3 && (tuplet < 5 || tuplet > 13 || tuplet == 8)) return "a tuplet the format does not hold";
    }
    has_chord = (flags & 0x02) != 0;
    if (has_chord) {
        if ((flags & 0x40) != 0) return "a chord on a rest";
        const std::string fault = read_chord(in, strings, chord);
        if (!fault.empty()) return fault;
    }
    if ((flags & 0x10) != 0) {
        ++counts.tempos;
        in.skip(1 + 16 + 6);
        if (!in.int_byte_string()) return "a tempo name of the wrong size";
        if (in.integer() < 1) return "a tempo below 1";
        in.skip(3);
    }
    const int string_bits = in.byte();
    if ((flags & 0x40) != 0 && string_bits != 0) return "a rest with notes";
    if ((flags & 0x40) == 0 && string_bits == 0) return "a beat of no notes that is no rest";
    // Bit 6 is the track's first string, and the notes follow in that order, one for each set bit.
    // With 6 strings, bit 1 is the last allowed (6 - 1 = 5); bit 0 gives 6 and is a fault.
    for (int bit = 6; bit >= 0; --bit) {
        if ((string_bits & (1 << bit)) == 0) continue;
        if (6 - bit >= strings) return "a note on a string the track lacks";
        const int note_flags = in.byte();
        // Leaves two values: 0x20, and 0x28 for a note with effects after it.
        if ((note_flags & ~0x28) != 0 || (note_flags & 0x20) == 0)
            return "a note with flags the program does not write";
        const int type = in.byte();
        if (type != 1 && type != 2) return "a note neither played nor tied";
        if (in.signed_byte() < 0) return "a note below fret 0";
        in.byte();
        if ((note_flags & 0x08) != 0) {
            if (std::string fault = read_effects(in); !fault.empty()) return fault;
        }
    }
    in.skip(2);
    return "";
}

} // namespace

Gp5Check check_gp5(std::string_view file)
{
    Gp5Check check;
    Reader in(file);
    // An early end outranks the fault given, because the zeros read past the end can set off any
    // of the checks. The result still carries what was gathered so far.
    const auto fail = [&](std::string fault) {
        check.fault = in.failed() ? "the file ends early" : std::move(fault);
        return check;
    };
    const int version_size = in.byte();
    const std::string_view version = "FICHIER GUITAR PRO v5.00";
    // The size is compared first, so an empty file, whose size byte reads as 0, never reaches
    // substr(1), which would throw.
    if (version_size != static_cast<int>(version.size()) || file.substr(1, version.size()) != version)
        return fail("no version 5.00");
    // The version was looked at in `file` directly, so the reader still stands just after the size
    // byte. This passes the whole 30-byte field, 24 of them the version.
    in.skip(30);
    for (int text = 0; text < 9; ++text) {
        if (!in.int_byte_string()) return fail("a song text of the wrong size");
    }
    if (in.integer() != 0) return fail("notice lines");
    check.lyrics_track = in.integer();
    for (int line = 0; line < 5; ++line) {
        const std::int32_t measure = in.integer();
        const std::int32_t size = in.integer();
        // Must come before the cast below, which would turn a negative size into an enormous one.
        // A size that is merely too large is cut to the bytes left.
        if (size < 0) return fail("a lyrics line of a negative size");
        const std::string_view text = in.bytes(static_cast<std::size_t>(size));
        if (line == 0) {
            check.lyrics_measure = measure;
            check.lyrics = std::string(text);
        } else if (size != 0) {
            return fail("a lyrics line after the first");
        }
    }
    if (!check.lyrics.empty() && !sound_text(check.lyrics)) return fail("lyrics that are not UTF-8");
    in.skip(7 * 4 + 2);
    for (int line = 0; line < 10; ++line) {
        if (!in.int_byte_string()) return fail("a page line of the wrong size");
    }
    if (!in.int_byte_string()) return fail("a tempo name of the wrong size");
    if (in.integer() < 1) return fail("a song tempo below 1");
    in.skip(1 + 4 + 64 * 12 + 19 * 2 + 4);
    const std::int32_t measures = in.integer();
    const std::int32_t tracks = in.integer();
    if (measures < 1 || tracks < 1) return fail("no measure or no track");
    // The lyrics come before the counts in the file, so their track and measure can be checked
    // only from here on.
    if (check.lyrics_track < 0 || check.lyrics_track > tracks) return fail("lyrics on a track the file lacks");
    if (check.lyrics_track == 0 && !check.lyrics.empty()) return fail("lyrics on no track");
    if (check.lyrics_measure < 1 || check.lyrics_measure > measures)
        return fail("lyrics from a measure the file lacks");
    for (std::int32_t m = 0; m < measures; ++m) {
        if (m > 0) in.byte();
        const int flags = in.byte();
        // 0x43 sets every bit tested below, so the first measure has all the optional fields.
        if (m == 0 && flags != 0x43) return fail("a first measure without its meter and key");
        // The 0x03 bits bring two groups of bytes, with those of 0x40 between them, hence the same
        // test twice.
        if ((flags & 0x03) != 0) in.skip(2);
        if ((flags & 0x40) != 0) in.skip(2);
        if ((flags & 0x03) != 0) in.skip(4);
        in.skip(2);
        // The count comes from the file and may run to billions. Without this a short file would
        // keep the loop going long after its bytes ran out.
        if (in.failed()) return fail("");
    }
    std::vector<int> strings;
    for (std::int32_t t = 0; t < tracks; ++t) {
        in.skip(2);
        const int name_size = in.byte();
        if (name_size > 40) return fail("a track name past its field");
        in.skip(40);
        strings.push_back(in.integer());
        // read_beat and read_chord rely on this range, since a beat has seven string bits and a
        // chord seven frets.
        if (strings.back() < 1 || strings.back() > 7) return fail("a track of no strings or more than 7");
        in.skip(7 * 4 + 3 * 4 + 4 + 4 + 4 + 4 + 40);
        if (in.failed()) return fail("");
    }
    in.skip(2);
    check.counts.parts = static_cast<std::uint64_t>(tracks);
    for (std::int32_t m = 0; m < measures; ++m) {
        for (std::int32_t t = 0; t < tracks; ++t) {
            // Counted once for each track: 3 measures on 2 tracks make 6. Beats are stored the
            // same way, all tracks of a measure before the next measure.
            ++check.counts.measures;
            const std::int32_t beats = in.integer();
            if (beats < 1) return fail("a measure of no beats");
            for (std::int32_t b = 0; b < beats; ++b) {
                // Made anew for each beat, since read_chord appends to its frets.
                Gp5Chord chord;
                bool has_chord = false;
                const std::string fault =
                    read_beat(in, strings[static_cast<std::size_t>(t)], check.counts, chord, has_chord);
                // Both are needed: a beat cut short can read as zeros that no check objects to,
                // leaving the fault empty.
                if (!fault.empty() || in.failed()) return fail(fault);
                if (has_chord) {
                    chord.track = static_cast<std::size_t>(t);
                    chord.measure = static_cast<std::size_t>(m);
                    chord.beat = static_cast<std::size_t>(b);
                    check.chords.push_back(std::move(chord));
                }
            }
            // The second voice's beat count, which must be 0 as no beats are read for it.
            if (in.integer() != 0) return fail("a second voice");
            in.byte();
            if (in.failed()) return fail("");
        }
    }
    // Bytes left over mean that the layout was misread somewhere or that something was added.
    if (!in.at_end()) return fail("bytes after the last measure");
    return check;
}

} // namespace tabcheck
