/*
 * Writes parts as a partwise MusicXML score with a TAB staff, a notation staff or both. The calls
 * go in the order begin() with the full list of parts, then begin_part(), add_note() and
 * end_part() for a part at a time, then end(). Notes are passed on to builder_, which is given
 * this writer at the start of a part; measures, marks and pieces of columns come in through
 * open_measure(), swing(), tempo(), piece() and close_measure(). The part's tuning and capo and
 * the key of the measure last opened are kept as members, and the later steps spell notes and
 * choose clefs by them.
 */
#include "export/musicxml.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cstring>

#include "export/document_text.h"
#include "export/musicxml_harmony.h"

namespace fretscribe {
namespace {

// Indexed by the program counted from 0, so the order of the lines is the data: program 24 is
// "Acoustic Guitar (nylon)".
constexpr std::array<std::string_view, 128> general_midi_names{
    "Acoustic Grand Piano",
    "Bright Acoustic Piano",
    "Electric Grand Piano",
    "Honky-tonk Piano",
    "Electric Piano 1",
    "Electric Piano 2",
    "Harpsichord",
    "Clavinet",
    "Celesta",
    "Glockenspiel",
    "Music Box",
    "Vibraphone",
    "Marimba",
    "Xylophone",
    "Tubular Bells",
    "Dulcimer",
    "Drawbar Organ",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Reed Organ",
    "Accordion",
    "Harmonica",
    "Tango Accordion",
    "Acoustic Guitar (nylon)",
    "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)",
    "Electric Guitar (clean)",
    "Electric Guitar (muted)",
    "Overdriven Guitar",
    "Distortion Guitar",
    "Guitar Harmonics",
    "Acoustic Bass",
    "Electric Bass (finger)",
    "Electric Bass (pick)",
    "Fretless Bass",
    "Slap Bass 1",
    "Slap Bass 2",
    "Synth Bass 1",
    "Synth Bass 2",
    "Violin",
    "Viola",
    "Cello",
    "Contrabass",
    "Tremolo Strings",
    "Pizzicato Strings",
    "Orchestral Harp",
    "Timpani",
    "String Ensemble 1",
    "String Ensemble 2",
    "Synth Strings 1",
    "Synth Strings 2",
    "Choir Aahs",
    "Voice Oohs",
    "Synth Voice",
    "Orchestra Hit",
    "Trumpet",
    "Trombone",
    "Tuba",
    "Muted Trumpet",
    "French Horn",
    "Brass Section",
    "Synth Brass 1",
    "Synth Brass 2",
    "Soprano Sax",
    "Alto Sax",
    "Tenor Sax",
    "Baritone Sax",
    "Oboe",
    "English Horn",
    "Bassoon",
    "Clarinet",
    "Piccolo",
    "Flute",
    "Recorder",
    "Pan Flute",
    "Blown Bottle",
    "Shakuhachi",
    "Whistle",
    "Ocarina",
    "Lead 1 (square)",
    "Lead 2 (sawtooth)",
    "Lead 3 (calliope)",
    "Lead 4 (chiff)",
    "Lead 5 (charang)",
    "Lead 6 (voice)",
    "Lead 7 (fifths)",
    "Lead 8 (bass + lead)",
    "Pad 1 (new age)",
    "Pad 2 (warm)",
    "Pad 3 (polysynth)",
    "Pad 4 (choir)",
    "Pad 5 (bowed)",
    "Pad 6 (metallic)",
    "Pad 7 (halo)",
    "Pad 8 (sweep)",
    "FX 1 (rain)",
    "FX 2 (soundtrack)",
    "FX 3 (crystal)",
    "FX 4 (atmosphere)",
    "FX 5 (brightness)",
    "FX 6 (goblins)",
    "FX 7 (echoes)",
    "FX 8 (sci-fi)",
    "Sitar",
    "Banjo",
    "Shamisen",
    "Koto",
    "Kalimba",
    "Bag pipe",
    "Fiddle",
    "Shanai",
    "Tinkle Bell",
    "Agogo",
    "Steel Drums",
    "Woodblock",
    "Taiko Drum",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone Ring",
    "Helicopter",
    "Applause",
    "Gunshot",
};

// Note types from the shortest, as score/score_events.h numbers them.
constexpr std::array<std::string_view, note_type_count> type_names{
    "1024th", "512th", "256th", "128th", "64th", "32nd", "16th", "eighth", "quarter", "half", "whole", "breve"};
void put_replacement(Output& out) { out.put(replacement_character); }

// Whether a valid sequence is one XML 1.0 forbids (U+FFFE, U+FFFF) or
// discourages (the C1 controls, U+0080 to U+009F).
bool unwanted_sequence(std::string_view sequence)
{
    // Compared as unsigned, since a plain char may be signed and would then never equal 0xC2 or
    // 0xEF.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(sequence[k]); };
    // U+0080 to U+009F are the bytes C2 80 to C2 9F; C2 A0, the no-break space, passes.
    if (sequence.size() == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;
    // U+FFFE and U+FFFF are EF BF BE and EF BF BF. Only the last byte tells them from the
    // characters before them, such as U+FFFD.
    return sequence.size() == 3 && byte(0) == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE;
}

// Writes text so that it can stand in an element or in a quoted attribute. ASCII is handled a byte
// at a time, the rest by whole UTF-8 sequences, and what XML should not hold becomes the
// replacement character. The index grows by at least one on each turn, so broken input cannot
// stall the loop.
void put_escaped(Output& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            switch (c) {
            case '&': out.put("&amp;"); break;
            case '<': out.put("&lt;"); break;
            case '>': out.put("&gt;"); break;
            case '"': out.put("&quot;"); break;
            case '\'': out.put("&apos;"); break;
            case '\t':
            case '\n':
            case '\r': out.put(' '); break; // a name is one line
            default:
                // XML 1.0 forbids the control characters below 0x20 other than tab and the line
                // ends, even as character references, so escaping them would not help. 0x7F is
                // allowed but discouraged.
                if (u < 0x20 || u == 0x7F) {
                    put_replacement(out);
                } else {
                    out.put(c);
                }
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8_length(text.substr(i));
        if (length == 0) {
            put_replacement(out); // this byte alone: the next starts afresh
            ++i;
            continue;
        }
        const std::string_view sequence = text.substr(i, length);
        if (unwanted_sequence(sequence)) {
            // One replacement for the sequence, not one for each of its bytes.
            put_replacement(out);
        } else {
            out.put(sequence);
        }
        i += length;
    }
}

// A pitch as MusicXML names it: a letter, the semitones it is raised or lowered by, and an octave.
// spell() keeps the alteration within -1 to 1.
struct Spelling {
    char step = 'C';
    int alter = 0;
    int octave = 4;
};

// MIDI 60 is C4. Black keys are sharps, or flats when `flats`.
Spelling spell(int midi_note, bool flats)
{
    static constexpr std::array<char, 12> sharp_steps{'C', 'C', 'D', 'D', 'E', 'F', 'F', 'G', 'G', 'A', 'A', 'B'};
    static constexpr std::array<char, 12> flat_steps{'C', 'D', 'D', 'E', 'E', 'F', 'G', 'G', 'A', 'A', 'B', 'B'};
    static constexpr std::array<int, 12> sharp_alters{0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: -1 gives 11, not an index before the tables.
    const int pitch_class = ((midi_note % 12) + 12) % 12;
    const auto index = static_cast<std::size_t>(pitch_class);
    Spelling spelling;
    spelling.step = flats ? flat_steps[index] : sharp_steps[index];
    // One table serves both spellings, as the black keys are the same: pitch class 1 is C with 1
    // or D with -1.
    spelling.alter = sharp_alters[index] * (flats ? -1 : 1);
    // MusicXML's octaves are 0 to 9, MIDI 12 to 131: the run refuses a
    // score of strings outside them, as no octave written would be true.
    spelling.octave = (midi_note - pitch_class) / 12 - 1;
    // For 61 with sharps the pitch class is 1 and the octave (61 - 1) / 12 - 1 = 4: C sharp 4.
    // Taking the pitch class off first makes the division exact.
    return spelling;
}

// Writes into room taken beforehand: a note's pieces then need no test of
// room each, and each constant piece is a copy of a length known when compiled.
class TakenRoom {
public:
    // `at` must point to room for everything that will be put, as no method here tests it.
    explicit TakenRoom(char* at) : at_(at) {}
    [[gnu::always_inline]] void put(std::string_view text)
    {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    [[gnu::always_inline]] void put(char c) { *at_++ = c; }
    // A plain int fits both overloads equally well and does not compile, so callers convert to one
    // of the two 64-bit types first.
    [[gnu::always_inline]] void put_decimal(std::uint64_t value) { at_ = write_decimal(at_, value); }
    [[gnu::always_inline]] void put_decimal(std::int64_t value) { at_ = write_signed_decimal(at_, value); }
    // Where writing has got to; less the start of the room, it is the length used.
    char* at() const { return at_; }

private:
    char* at_;
};

// The most a <note> takes, with the <backup> before a TAB staff's of two:
// every optional piece, numbers at their widest (about 1100 bytes).
constexpr std::size_t longest_note = 1536;

// <step>, <alter> and <octave> of a note's pitch, or the staff tuning's
// names for them.
template <bool tuning, typename Sink>
[[gnu::always_inline]] inline void put_pitch(Sink& out, const Spelling& spelling)
{
    // The element names are put together from two halves: "<tuning-" and "step>" make the tuning's
    // element, "<" and "step>" the note's. The staff tuning and the notes thus share one order of
    // step, alter and octave.
    constexpr std::string_view open = tuning ? "            <tuning-" : "          <";
    constexpr std::string_view close = tuning ? "</tuning-" : "</";
    out.put(open);
    out.put("step>");
    out.put(spelling.step);
    out.put(close);
    out.put("step>\n");
    // A natural note has no <alter> at all.
    if (spelling.alter != 0) {
        out.put(open);
        out.put(spelling.alter < 0 ? std::string_view("alter>-1") : std::string_view("alter>1"));
        out.put(close);
        out.put("alter>\n");
    }
    out.put(open);
    out.put("octave>");
    // Written as a single digit, so it is right only for octaves 0 to 9.
    out.put(static_cast<char>('0' + spelling.octave));
    out.put(close);
    out.put("octave>\n");
}

} // namespace

std::string_view general_midi_name(int program)
{
    // Programs outside 0 to 127 have no name; begin() tests the same range before it asks for one.
    if (program < 0 || program > 127) return "";
    return general_midi_names[static_cast<std::size_t>(program)];
}

std::string xml_text(std::string_view text)
{
    std::string result;
    // The same escaping as the writer's own texts, sent to a string. It is flushed before the
    // string is returned, so that nothing is left behind in the output.
    Output out(nullptr, &result);
    put_escaped(out, text);
    out.flush();
    return result;
}

// For a TAB staff alone the builder is asked for the shown notes. With a notation staff it is
// asked for the sounding ones, so a column may then hold notes the tab does not show, and
// write_tab() has to pass over them.
MusicXmlWriter::MusicXmlWriter(Output& out, const Timeline& timeline, const Grid& grid, Staves staves)
    : out_(out), staves_(staves),
      builder_(timeline, grid, staves == Staves::tab ? ScoreNotes::shown : ScoreNotes::sounding)
{
}

void MusicXmlWriter::begin(const DocumentFile&, const std::vector<DocumentPart>& parts)
{
    out_.put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
             "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
             "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
             "<score-partwise version=\"4.0\">\n"
             "  <identification>\n    <encoding>\n      <software>fretscribe</software>\n"
             "    </encoding>\n  </identification>\n"
             "  <part-list>\n");
    // The ids run P1, P2 and so on in the order of the list. begin_part() counts for itself with
    // part_index_, so the parts must be written in the same order for their ids to meet.
    std::uint64_t id = 0;
    for (const DocumentPart& part : parts) {
        ++id;
        // The builder is told the end of each part in the list here, before the first part begins.
        builder_.include_part_end(part.end);
        out_.put("    <score-part id=\"P");
        put_number(id);
        out_.put("\">\n      <part-name>");
        put_text(part.name);
        out_.put("</part-name>\n");
        // The instrument the channel plays; without a program, the track's name.
        const bool has_program = part.program >= 0 && part.program <= 127;
        // The <score-instrument> and the <midi-instrument> below must bear the same id, such as
        // P1-I1, as the second refers to the first.
        out_.put("      <score-instrument id=\"P");
        put_number(id);
        out_.put("-I1\">\n        <instrument-name>");
        put_text(has_program ? general_midi_name(part.program) : std::string_view(part.name));
        out_.put("</instrument-name>\n      </score-instrument>\n      <midi-instrument id=\"P");
        put_number(id);
        out_.put("-I1\">\n        <midi-channel>");
        // MusicXML allows channels 1 to 16 only; a 0 is written as 1.
        put_number(static_cast<std::uint64_t>(std::clamp(part.channel, 1, 16)));
        out_.put("</midi-channel>\n");
        if (has_program) {
            out_.put("        <midi-program>");
            // Programs count from 0 in the part and from 1 in MusicXML: 24 is written as 25.
            put_number(static_cast<std::uint64_t>(part.program + 1));
            out_.put("</midi-program>\n");
        }
        out_.put("      </midi-instrument>\n    </score-part>\n");
    }
    out_.put("  </part-list>\n");
}

// Tuning and capo are set before the builder receives this writer, because the attributes of the
// part's first measure read them.
void MusicXmlWriter::begin_part(const DocumentPart& part)
{
    ++part_index_;
    tuning_ = part.tuning;
    capo_ = part.capo;
    out_.put("  <part id=\"P");
    put_number(static_cast<std::uint64_t>(part_index_));
    out_.put("\">\n");
    // Started anew, so that the last chord of one part has no bearing on the first of the next.
    chord_changes_ = ChordChanges(part.plays_chords);
    builder_.begin_part(*this,
                        ScorePart{part.end, ScoreKey{part.key.fifths, part.key.minor}, part.swung, &part.lyrics});
}

void MusicXmlWriter::add_note(const DocumentNote& note)
{
    if (note.placement.why_not == NotShown::not_midi_note) {
        // No pitch can be written for it, but the builder still learns of its column, onset and
        // duration.
        builder_.add_note(note.column, note.onset, note.duration, nullptr);
        return;
    }
    const bool shown = note.placement.why_not == NotShown::shown;
    // A note that is not shown gets string 0 and fret 0 merely to fill the fields; write_tab() and
    // write_chord_change() test `shown` before they read them. Strings of shown notes count from
    // 1.
    const ScoreNote score_note{note.pitch, static_cast<std::int8_t>(shown ? note.placement.string + 1 : 0),
                               shown ? note.placement.fret : std::int8_t{0}, shown};
    // The note passed is a local one, so its address holds only during this call.
    builder_.add_note(note.column, note.onset, note.duration, &score_note);
}

void MusicXmlWriter::end_part()
{
    // The builder finishes first, so that whatever it still sends to this writer lands inside the
    // <part> element.
    builder_.end_part();
    out_.put("  </part>\n");
}

void MusicXmlWriter::end() { out_.put("</score-partwise>\n"); }

void MusicXmlWriter::open_measure(const MeasureOpening& measure)
{
    // The key is stored before the measure's pieces come: fifths_ serves the chord symbols, flats_
    // the spelling of notes.
    fifths_ = measure.key.fifths;
    // Below 0 the signature has flats, so black keys are spelled as flats; with 0 or more they are
    // sharps.
    flats_ = measure.key.fifths < 0;
    out_.put("    <measure number=\"");
    put_number(measure.number);
    out_.put("\">\n");
    // Attributes hold until they are changed, so a measure like the one before it has none.
    if (measure.first || measure.meter_changed || measure.key_changed) write_attributes(measure);
}

void MusicXmlWriter::close_measure() { out_.put("    </measure>\n"); }

// The schema fixes the order: divisions, key, time, staves, clefs, staff details. The last three
// come from write_clefs() and are written for the first measure only.
void MusicXmlWriter::write_attributes(const MeasureOpening& measure)
{
    out_.put("      <attributes>\n");
    if (measure.first) {
        out_.put("        <divisions>");
        // The unit of the durations, as parts of a quarter note. It is stated once for the part,
        // so the lengths and offsets written later have to count in it.
        put_number(builder_.divisions());
        out_.put("</divisions>\n");
    }
    if (measure.first || measure.key_changed) {
        out_.put("        <key>\n          <fifths>");
        put_signed(measure.key.fifths);
        out_.put(measure.key.minor ? "</fifths>\n          <mode>minor</mode>\n        </key>\n"
                                   : "</fifths>\n          <mode>major</mode>\n        </key>\n");
    }
    if (measure.first || measure.meter_changed) {
        out_.put("        <time>\n          <beats>");
        put_number(static_cast<std::uint64_t>(measure.beats));
        out_.put("</beats>\n          <beat-type>");
        put_number(static_cast<std::uint64_t>(measure.beat_type));
        out_.put("</beat-type>\n        </time>\n");
    }
    if (measure.first) write_clefs();
    out_.put("      </attributes>\n");
}

// The notation staff's clef, an octave above the sound as fretted music is
// written: the bass clef for strings that all lie below C3 (a bass's), the
// treble clef for others.
std::string_view MusicXmlWriter::notation_clef() const
{
    constexpr std::int16_t lowest_treble_top_string = 48;
    // The highest string decides: 43 on top, as on a bass in standard tuning, gives the bass clef,
    // and 64, as on a guitar, the treble clef. The test for an empty tuning must come first, as
    // there would be no element to read; without strings the treble clef is taken.
    const bool bass =
        !tuning_.empty() && *std::max_element(tuning_.begin(), tuning_.end()) < lowest_treble_top_string;
    // The text starts inside the element and closes it: the caller writes the opening <clef>, with
    // or without a number.
    return bass ? "          <sign>F</sign>\n          <line>4</line>\n"
                  "          <clef-octave-change>-1</clef-octave-change>\n        </clef>\n"
                : "          <sign>G</sign>\n          <line>2</line>\n"
                  "          <clef-octave-change>-1</clef-octave-change>\n        </clef>\n";
}

void MusicXmlWriter::write_clefs()
{
    switch (staves_) {
    case Staves::tab:
        out_.put("        <clef>\n          <sign>TAB</sign>\n          <line>5</line>\n        </clef>\n");
        write_staff_details();
        return;
    case Staves::notation:
        out_.put("        <clef>\n");
        out_.put(notation_clef());
        return;
    case Staves::both:
        // Staff 1 is the notation and staff 2 the TAB. The <staff> lines of write_note() and the
        // number of the staff details must agree with this.
        out_.put("        <staves>2</staves>\n        <clef number=\"1\">\n");
        out_.put(notation_clef());
        out_.put(
            "        <clef number=\"2\">\n          <sign>TAB</sign>\n          <line>5</line>\n        </clef>\n");
        write_staff_details();
        return;
    }
}

void MusicXmlWriter::write_staff_details()
{
    {
        // The cursor lives in a block of its own, so that it is done before write_capo() writes to
        // out_ directly.
        OutputCursor out(out_);
        out.put(staves_ == Staves::both
                    ? std::string_view("        <staff-details number=\"2\">\n          <staff-lines>")
                    : std::string_view("        <staff-details>\n          <staff-lines>"));
        out.put_decimal(std::uint64_t{tuning_.size()});
        out.put("</staff-lines>\n");
        // Line 1 is the bottom line, the lowest string.
        for (std::size_t line = 0; line < tuning_.size(); ++line) {
            out.put("          <staff-tuning line=\"");
            out.put_decimal(std::uint64_t{line + 1});
            out.put("\">\n");
            // Open strings are spelled with sharps whatever the key, since a tuning does not
            // change with the signature.
            put_pitch<true>(out, spell(tuning_[line], false));
            out.put("          </staff-tuning>\n");
        }
    }
    write_capo();
    out_.put("        </staff-details>\n");
}

// After the staff's tuning, as the staff details order them.
void MusicXmlWriter::write_capo()
{
    // Without a capo there is no element, rather than one of 0.
    if (!capo_) return;
    out_.put("          <capo>");
    put_number(static_cast<std::uint64_t>(*capo_));
    out_.put("</capo>\n");
}

// Says it twice: in words for the reader and as <swing> for playback. Swung eighths share their
// beat 2 to 1, and <straight/> ends a swing set earlier.
void MusicXmlWriter::swing(const SwingMark& mark)
{
    out_.put("      <direction placement=\"above\">\n        <direction-type>\n          <words>");
    out_.put(mark.swung ? "Swing" : "Straight");
    out_.put("</words>\n        </direction-type>\n        <sound>\n          <swing>\n");
    out_.put(mark.swung ? "            <first>2</first>\n            <second>1</second>\n"
                          "            <swing-type>eighth</swing-type>\n"
                        : "            <straight/>\n");
    out_.put("          </swing>\n        </sound>\n      </direction>\n");
}

void MusicXmlWriter::tempo(const TempoMark& mark)
{
    // Quarter notes a minute, to three decimals at most.
    const std::uint64_t us = mark.microseconds_per_quarter;
    // Thousandths of a quarter note a minute, rounded to the nearest by adding half the divisor:
    // 500000 microseconds give 120000, so "120", and 650000 give 92308, so "92.308". The division
    // needs a tempo other than 0.
    const std::uint64_t milli = (60'000'000'000ULL + us / 2) / us;
    std::string text = std::to_string(milli / 1000);
    if (milli % 1000 != 0) {
        // Adding 1000 and dropping the first digit keeps the zeros in front: 50 becomes "1050",
        // then "050", then "05" without its last zero. The remainder is not 0 here, so the loop
        // ends at a digit.
        std::string fraction = std::to_string(milli % 1000 + 1000).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += '.' + fraction;
    }
    out_.put("      <direction placement=\"above\">\n        <direction-type>\n          <metronome>\n"
             "            <beat-unit>quarter</beat-unit>\n            <per-minute>");
    out_.put(text);
    out_.put("</per-minute>\n          </metronome>\n        </direction-type>\n");
    // Moves the mark on from the current position by so many divisions; with sound="yes" playback
    // moves with it. The schema wants it before <sound>.
    if (mark.offset > 0) {
        out_.put("        <offset sound=\"yes\">");
        put_number(mark.offset);
        out_.put("</offset>\n");
    }
    // The tempo of <sound> counts quarter notes a minute like the metronome mark, so one text does
    // for both.
    out_.put("        <sound tempo=\"");
    out_.put(text);
    out_.put("\"/>\n      </direction>\n");
}

void MusicXmlWriter::piece(const ScorePiece& piece)
{
    // Over the notation staff when there are two, before either staff's notes.
    if (piece.starts_column && piece.column != nullptr)
        write_chord_change(*piece.column, staves_ == Staves::both ? 1 : 0);
    switch (staves_) {
    case Staves::tab: write_tab<NoteStaff::tab>(piece); return;
    case Staves::notation: write_notation<NoteStaff::notation>(piece); return;
    case Staves::both:
        // The notation has to come first: it moves the position on by the piece's length, and the
        // <backup> that opens the TAB staff's part takes it back by as much.
        write_notation<NoteStaff::notation_of_two>(piece);
        write_tab<NoteStaff::tab_of_two>(piece);
        return;
    }
}

// Every pitch the piece's column sounds, once each, or a rest without a column.
template <MusicXmlWriter::NoteStaff staff>
void MusicXmlWriter::write_notation(const ScorePiece& piece)
{
    if (piece.column == nullptr) {
        write_note<staff>(piece, nullptr, false);
        return;
    }
    // Marks the pitches already written, so that two strings sounding the same pitch give one note
    // on this staff.
    std::bitset<highest_midi_note + 1> written;
    bool chord = false;
    // Taken by value, as the pitch may be changed below while the column is shared with the TAB
    // staff. A pitch of 5 is raised to 17, and is then left out if 17 has been written already.
    for (ScoreNote note : piece.column->notes) {
        // MusicXML's octaves start at C0, MIDI 12.
        while (note.pitch < 12) note.pitch = static_cast<std::int16_t>(note.pitch + 12);
        const auto pitch = static_cast<std::size_t>(note.pitch);
        if (written[pitch]) continue;
        written[pitch] = true;
        write_note<staff>(piece, &note, chord);
        // From the second note written on, the notes carry <chord/> and start with the first.
        chord = true;
    }
}

// The notes the tab shows of the piece's column, or a rest when it shows none.
template <MusicXmlWriter::NoteStaff staff>
void MusicXmlWriter::write_tab(const ScorePiece& piece)
{
    // A column whose notes are all hidden still takes up time, so it becomes a rest. With two
    // staves that rest also carries the <backup>, without which the staves would drift apart.
    if (piece.column == nullptr || piece.column->shown == 0) {
        write_note<staff>(piece, nullptr, false);
        return;
    }
    bool chord = false;
    for (const ScoreNote& note : piece.column->notes) {
        if (!note.shown) continue;
        write_note<staff>(piece, &note, chord);
        // Set by the first note written, not the first in the column, as hidden notes may stand
        // before it.
        chord = true;
    }
}

// The chord symbol and diagram of the notes the tab shows, where it changes.
void MusicXmlWriter::write_chord_change(const ScoreColumn& column, int staff)
{
    if (!chord_changes_.plays_chords()) return;
    ChordColumn pitches;
    // The frame is a member kept from one column to the next, so it is emptied before it is
    // filled.
    chord_frame_.clear();
    for (const ScoreNote& note : column.notes) {
        if (!note.shown) continue;
        pitches.add(note.pitch);
        chord_frame_.push_back({note.string, note.fret});
    }
    // A column without shown notes gets here too, with no pitches added. When no name comes back,
    // nothing is written.
    const std::optional<ChordName> change = chord_changes_.change_at(pitches);
    if (!change) return;
    // The chord is named by the key of the measure last opened, and the diagram takes its number
    // of strings from the part's tuning.
    write_harmony(out_, harmony_parts(*change, fifths_), diagram_of(chord_frame_, static_cast<int>(tuning_.size())),
                  staff);
}

// One <note> in the schema's order; a rest when `note` is null. A chord's
// first note carries its tuplet bracket. A TAB staff's note carries its
// string and fret; the TAB staff of two starts each piece with a <backup>
// to the piece's start, written in the same room.
template <MusicXmlWriter::NoteStaff staff>
void MusicXmlWriter::write_note(const ScorePiece& piece, const ScoreNote* note, bool chord)
{
    constexpr bool tab = staff == NoteStaff::tab || staff == NoteStaff::tab_of_two;
    // Starts with the end of <duration>, so that the usual note without ties needs one copy here.
    // With ties the two parts are separated, and the code below cuts that beginning off, so both
    // texts must keep it. The TAB staff of two has voice 5, which keeps its notes apart from voice
    // 1 of the notation.
    constexpr std::string_view voice = staff == NoteStaff::tab_of_two ? "</duration>\n        <voice>5</voice>\n"
                                                                      : "</duration>\n        <voice>1</voice>\n";
    constexpr std::string_view staff_line = staff == NoteStaff::notation_of_two ? "        <staff>1</staff>\n"
                                            : staff == NoteStaff::tab_of_two    ? "        <staff>2</staff>\n"
                                                                                : "";
    const NoteValue& value = *piece.value;
    // A score writes one for every note and rest: room for the longest is
    // taken at once, and what it does not use given back.
    char* const start = out_.extend(longest_note);
    TakenRoom out(start);
    // Only before the first note of the piece, or its rest; the later notes of a chord do not move
    // the position.
    if (staff == NoteStaff::tab_of_two && !chord) {
        out.put("      <backup>\n        <duration>");
        out.put_decimal(value.length);
        out.put("</duration>\n      </backup>\n");
    }
    if (chord) {
        out.put("      <note>\n        <chord/>\n");
    } else {
        out.put("      <note>\n");
    }
    if (note == nullptr) {
        out.put("        <rest/>\n        <duration>");
    } else {
        out.put("        <pitch>\n");
        put_pitch<false>(out, spell(note->pitch, flats_));
        out.put("        </pitch>\n        <duration>");
    }
    out.put_decimal(value.length);
    // A rest is never tied, even where the piece itself continues or is continued.
    const bool tied_from = note != nullptr && piece.tied_from;
    const bool tied_to = note != nullptr && piece.tied_to;
    if (tied_from || tied_to) {
        out.put("</duration>\n");
        // <tie> is the tie as heard, <tied> in the notations below the tie as drawn; a tied note
        // needs both. A note in the middle of a chain stops one tie and starts the next.
        if (tied_from) out.put("        <tie type=\"stop\"/>\n");
        if (tied_to) out.put("        <tie type=\"start\"/>\n");
        out.put(voice.substr(std::string_view("</duration>\n").size()));
    } else {
        out.put(voice);
    }
    out.put("        <type>");
    out.put(type_names[static_cast<std::size_t>(value.type)]);
    out.put("</type>\n");
    for (int dot = 0; dot < value.dots; ++dot) out.put("        <dot/>\n");
    // An `actual` of 1 is a plain value. For a triplet it is 3 with a `normal` of 2: three notes
    // in the time of two.
    if (value.actual != 1) {
        out.put("        <time-modification>\n          <actual-notes>");
        out.put_decimal(static_cast<std::uint64_t>(value.actual));
        out.put("</actual-notes>\n          <normal-notes>");
        out.put_decimal(static_cast<std::uint64_t>(value.normal));
        out.put("</normal-notes>\n");
        // Below 0 the tuplet states no unit; otherwise it is an index into type_names like the
        // note's own type.
        if (piece.tuplet_unit >= 0) {
            out.put("          <normal-type>");
            out.put(type_names[static_cast<std::size_t>(piece.tuplet_unit)]);
            out.put("</normal-type>\n");
        }
        out.put("        </time-modification>\n");
    }
    if constexpr (!staff_line.empty()) out.put(staff_line);
    const TupletBracket bracket = chord ? TupletBracket{} : piece.bracket;
    const bool marked = tied_from || tied_to || bracket.start || bracket.stop || (note != nullptr && piece.staccato);
    // A column's lyric goes under its first note on the part's first staff,
    // not again under a tied continuation, nor on the TAB staff of two.
    const bool sung =
        staff != NoteStaff::tab_of_two && note != nullptr && !chord && piece.starts_column && piece.column->lyric;
    // The short way out, for rests and for notation notes without marks. `marked` takes in the
    // brackets, so here only a rest can still have one to write. A TAB note does not come this
    // way, as it needs its string and fret.
    if (note == nullptr || (!tab && !marked)) {
        if (bracket.start || bracket.stop) {
            out.put("        <notations>\n");
            if (bracket.start) out.put("          <tuplet type=\"start\"/>\n");
            if (bracket.stop) out.put("          <tuplet type=\"stop\"/>\n");
            out.put("        </notations>\n");
        }
        if (!sung) out.put("      </note>\n");
        // Must come before the lyric, which is written straight to out_ and has to follow the
        // note's last character. The lyric has no fixed greatest length, so it cannot go into the
        // taken room.
        out_.give_back(longest_note - static_cast<std::size_t>(out.at() - start));
        if (sung) end_sung_note(*piece.column->lyric);
        return;
    }
    out.put("        <notations>\n");
    if (tied_from) out.put("          <tied type=\"stop\"/>\n");
    if (tied_to) out.put("          <tied type=\"start\"/>\n");
    if (bracket.start) out.put("          <tuplet type=\"start\"/>\n");
    if (bracket.stop) out.put("          <tuplet type=\"stop\"/>\n");
    // Fills in the string and fret numbers, which are real here: write_tab() passes shown notes
    // only.
    if constexpr (tab) {
        out.put("          <technical>\n            <string>");
        out.put_decimal(std::int64_t{note->string});
        out.put("</string>\n            <fret>");
        out.put_decimal(std::int64_t{note->fret});
        out.put("</fret>\n          </technical>\n");
    }
    if (piece.staccato) {
        out.put("          <articulations>\n            <staccato/>\n          </articulations>\n");
    }
    out.put("        </notations>\n");
    // A sung note stays open, because its <lyric> belongs after the notations and before the
    // closing tag.
    if (!sung) out.put("      </note>\n");
    out_.give_back(longest_note - static_cast<std::size_t>(out.at() - start));
    if (sung) end_sung_note(*piece.column->lyric);
}

// A sung note's <lyric>, as long as its text is, and the note's end.
void MusicXmlWriter::end_sung_note(const ColumnLyric& lyric)
{
    // Writes to out_ itself, so write_note() must have given back its unused room before the call.
    out_.put("        <lyric number=\"1\">\n          <syllabic>");
    out_.put(syllabic_name(lyric.syllabic));
    out_.put("</syllabic>\n          <text>");
    // Lyrics are free text and go through the escaping; the syllabic above is a fixed name and
    // does not need it.
    put_text(lyric.text);
    out_.put("</text>\n        </lyric>\n      </note>\n");
}

void MusicXmlWriter::put_number(std::uint64_t value) { out_.put_decimal(value); }

void MusicXmlWriter::put_signed(std::int64_t value) { out_.put_decimal(value); }

// Part names and lyrics have to pass through here, as out_.put() writes its text without escaping.
void MusicXmlWriter::put_text(std::string_view text) { put_escaped(out_, text); }

} // namespace fretscribe
