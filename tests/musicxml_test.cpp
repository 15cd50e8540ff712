// The MusicXML document: read back with a small parser, each case's notes,
// rests and measures must come out where the grid puts them, every measure
// must hold its time signature, every note's type must agree with its
// duration and its pitch with its string and fret; and the schema must
// accept every document.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/output.h"
#include "export/musicxml.h"
#include "support/random.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

// --- Reading the document back ----------------------------------------------

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    // The element's own character data, entities resolved. Runs on either side of child elements
    // are joined, and white space is kept, so a container's text holds the line breaks and
    // indentation between its children.
    std::string text;
    std::vector<Element> children;

    // Finds the first direct child of that name, or null when there is none. The pointer leads
    // into `children`, so it holds only as long as the tree does; callers keep the root in a local
    // while they use it.
    const Element* child(const std::string& wanted) const
    {
        for (const Element& c : children) {
            if (c.name == wanted) return &c;
        }
        return nullptr;
    }
    // Direct children only, in document order, which Listener relies on to follow measures and
    // notes in time.
    std::vector<const Element*> all(const std::string& wanted) const
    {
        std::vector<const Element*> found;
        for (const Element& c : children) {
            if (c.name == wanted) found.push_back(&c);
        }
        return found;
    }
    bool has(const std::string& wanted) const { return child(wanted) != nullptr; }
    // For children the document must have: a missing one throws, which ends the test with the
    // names of both elements instead of passing as an empty string.
    std::string text_of(const std::string& wanted) const
    {
        const Element* c = child(wanted);
        if (c == nullptr) throw std::runtime_error("no <" + wanted + "> in <" + name + ">");
        return c->text;
    }
    // Throws on a missing child, as text_of does, and on text that does not begin with a number.
    std::int64_t number_of(const std::string& wanted) const { return std::stoll(text_of(wanted)); }
};

// Enough XML for what the writer makes: elements, attributes, text and the
// five entities; the prolog and comments are skipped.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    // Reads one root element with nothing but white space after it, so a second root or stray
    // output at the end of a document is an error.
    Element document()
    {
        skip_prolog();
        Element root = element();
        skip_space();
        if (at_ != text_.size()) fail("text after the root element");
        return root;
    }

private:
    // at_ is where reading had got to. For a bad entity in an element's text that is just after
    // the end tag, as the text is unescaped only once the whole element has been read.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(what + " at byte " + std::to_string(at_));
    }
    void skip_space()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
    }
    void skip_prolog()
    {
        // compare() may be called with at_ equal to the size, where it compares an empty piece and
        // is unequal, so an empty document leaves the loop here and fails later in element().
        for (skip_space(); text_.compare(at_, 2, "<?") == 0 || text_.compare(at_, 2, "<!") == 0; skip_space()) {
            // A declaration ends at its first '>', so one with a '>' inside it would be cut short
            // there.
            const std::size_t end = text_.find('>', at_);
            if (end == std::string::npos) fail("an unclosed declaration");
            at_ = end + 1;
        }
    }
    // Accepts letters, digits, '-' and ':' only, and nothing else ends up in a name. This also
    // rejects a comment inside the root: after its '<' comes '!', which is no name.
    std::string name()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) != 0 || text_[at_] == '-' || text_[at_] == ':'))
            ++at_;
        if (at_ == start) fail("a missing name");
        return text_.substr(start, at_ - start);
    }
    // Goes through the text once and never looks again at what it has put out, so "&amp;lt;" gives
    // "&lt;" and not "<". A numeric reference such as "&#9;" is not in the table and fails as an
    // unknown entity.
    std::string unescaped(const std::string& raw) const
    {
        static const std::map<std::string, char> entities{
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t end = raw.find(';', i);
            if (end == std::string::npos) fail("an unclosed entity");
            const auto it = entities.find(raw.substr(i + 1, end - i - 1));
            if (it == entities.end()) fail("an unknown entity");
            out += it->second;
            // The loop's own ++i then steps over the ';'.
            i = end;
        }
        return out;
    }
    void expect(char c)
    {
        if (at_ >= text_.size() || text_[at_] != c) fail(std::string("expected '") + c + "'");
        ++at_;
    }
    // Reads one element from its '<' to the end of its end tag, calling itself for each child. On
    // return at_ stands just after the element, which is what lets the caller carry on with the
    // next sibling or its own end tag.
    Element element()
    {
        Element e;
        expect('<');
        e.name = name();
        // Stops at '>' or '/', or at the end of the text, where the checks below then fail. The
        // '=' and the opening quote must follow the name directly, without spaces.
        for (skip_space(); at_ < text_.size() && text_[at_] != '>' && text_[at_] != '/'; skip_space()) {
            const std::string key = name();
            expect('=');
            expect('"');
            const std::size_t end = text_.find('"', at_);
            if (end == std::string::npos) fail("an unclosed attribute");
            e.attributes[key] = unescaped(text_.substr(at_, end - at_));
            at_ = end + 1;
        }
        if (text_.compare(at_, 2, "/>") == 0) {
            at_ += 2;
            return e;
        }
        expect('>');
        std::string raw;
        // Text is gathered still escaped, so a "&lt;" in it cannot be taken for the start of a
        // child. The end of the text is tested inside the loop, because compare() just reports a
        // difference there.
        while (text_.compare(at_, 2, "</") != 0) {
            if (at_ >= text_.size()) fail("an unclosed <" + e.name + ">");
            if (text_[at_] == '<') {
                e.children.push_back(element());
            } else {
                raw += text_[at_++];
            }
        }
        at_ += 2;
        // The end tag must repeat the name and close at once, which catches elements that overlap
        // or are closed in the wrong order.
        if (name() != e.name) fail("a mismatched end of <" + e.name + ">");
        expect('>');
        e.text = unescaped(raw);
        return e;
    }

    // A reference, not a copy: the string must outlive the parser. The Elements it returns hold
    // their own strings and do not depend on it.
    const std::string& text_;
    std::size_t at_ = 0;
};

// --- What a part says ---------------------------------------------------------

const std::vector<std::string> type_names{"1024th", "512th",  "256th",   "128th", "64th",  "32nd",
                                          "16th",   "eighth", "quarter", "half",  "whole", "breve"};

int midi_note(const Element& pitch, const std::string& prefix)
{
    static const std::map<std::string, int> steps{{"C", 0}, {"D", 2}, {"E", 4}, {"F", 5},
                                                  {"G", 7}, {"A", 9}, {"B", 11}};
    // The prefix lets one function read both <pitch> ("step", "octave") and <staff-tuning>
    // ("tuning-step", "tuning-octave"). Octave 4 starts at 12 * (4 + 1) = 60, so E in octave 2 is
    // 4 + 36 = 40. A missing alter means a natural; any step but A to G throws.
    const Element* alter = pitch.child(prefix + "alter");
    return steps.at(pitch.text_of(prefix + "step")) + (alter == nullptr ? 0 : std::stoi(alter->text)) +
           12 * (static_cast<int>(pitch.number_of(prefix + "octave")) + 1);
}

// A part as heard: tied pieces joined, chords as one event, rests merged;
// each event "start+length: s1f0 s2f3" or "start+length: rest", a note
// marked staccato with a "." ("s1f0."). Each measure
// as its length and whatever it changes: "36 time=3/4 key=0major
// tempo=120@0". Every fault of measure sums, note values, pitches, ties
// and tuplet brackets (every tuplet note inside one, each filled by `normal`
// notes of its unit) is listed in `faults`.
struct Heard {
    std::vector<std::string> events;
    std::vector<std::string> measures;
    // Empty for a good part. Reading goes on after a fault, so one list can show several, and a
    // wrong duration early on can bring further faults after it.
    std::vector<std::string> faults;
    std::vector<std::string> sounding; // the events again, each note by its <pitch> ("p64")
};

// A note, chord or rest with its start and length in divisions from the start of the part. It
// serves both for the event being gathered and for a tied note waiting for its next piece.
struct Sounding {
    std::int64_t start = 0, length = 0;
    std::string notes;
    bool rest = false;
    std::string pitches;
};

// One staff of a part: `staff` 0 for a part of one staff, whose notes name
// no staff. A TAB staff's note is named by its string and fret, a notation
// staff's by its pitch ("p64").
class Listener {
public:
    explicit Listener(int staff = 0) : staff_(staff) {}

    // Call it once for each Listener: position, ties, tuning and the event in hand are not reset.
    // A tie still open after the last measure is a fault, and the final flush brings out the last
    // event, which nothing later would push out.
    Heard listen(const Element& part)
    {
        for (const Element* measure : part.all("measure")) read_measure(*measure);
        for (const auto& [key, note] : open_ties_) heard_.faults.push_back("a tie from " + note.notes);
        flush_event();
        return heard_;
    }

private:
    // Picks the notes of this listener's staff and checks that <staff> is there exactly when the
    // part has two. The notes of the other staff are dropped here, so they move neither the
    // position nor any check. It reads staves_, so the measure's attributes must have been read
    // before.
    std::vector<const Element*> staff_notes(const Element& measure)
    {
        std::vector<const Element*> notes;
        for (const Element* note : measure.all("note")) {
            const Element* staff = note->child("staff");
            if (staff_ == 0 && staff != nullptr) heard_.faults.push_back("a staff on a part of one");
            if (staff_ != 0 && staff == nullptr) heard_.faults.push_back("a note of no staff");
            if (staff_ != 0 && staves_ != 2) heard_.faults.push_back("a staff on a part without two");
            if (staff_ == 0 || (staff != nullptr && std::stoi(staff->text) == staff_)) notes.push_back(note);
        }
        return notes;
    }

    void read_measure(const Element& measure)
    {
        std::string summary;
        // Attributes and directions are read before any note, since the measure's length and the
        // value checks need the divisions and meter that hold in it.
        for (const Element& item : measure.children) {
            if (item.name == "attributes") summary += read_attributes(item);
            if (item.name == "direction") {
                // A tempo direction without <offset> stands at the start of the measure, shown as
                // "@0"; otherwise the offset is in divisions, so "@24" is the third beat at 12
                // divisions a quarter.
                const Element* offset = item.child("offset");
                summary += " tempo=" + item.child("sound")->attributes.at("tempo") + "@" +
                           (offset == nullptr ? "0" : offset->text);
            }
        }
        // Four quarters make a whole note, so 6/8 at 12 divisions is 12 * 4 * 6 / 8 = 36.
        // Multiplying first keeps the integer division from losing anything in meters such as
        // 7/16: 336 / 16 = 21. Meter and divisions stay in force from earlier measures.
        const std::int64_t length = divisions_ * 4 * beats_ / beat_type_;
        const std::int64_t start = position_;
        std::int64_t chord_start = position_;
        for (const Element* note : staff_notes(measure)) {
            const std::int64_t duration = note->number_of("duration");
            // Only the first note of a chord moves the position; each later one, marked <chord/>,
            // starts where the first did. Counting them all would make the measure too long.
            if (!note->has("chord")) {
                chord_start = position_;
                position_ += duration;
            }
            check_value(*note, duration);
            // A chord fills its time in a tuplet once, so its later notes are left out of the
            // bracket's sum.
            if (!note->has("chord")) check_bracket(*note, duration);
            read_note(*note, chord_start, duration);
        }
        if (bracket_open_)
            heard_.faults.push_back("a tuplet bracket open at the end of measure " + measure.attributes.at("number"));
        // Cleared even after the fault above, so that the next measure is judged by itself and
        // does not report the same open bracket again.
        bracket_open_ = false;
        if (position_ - start != length) {
            heard_.faults.push_back("measure " + measure.attributes.at("number") + " holds " +
                                    std::to_string(position_ - start) + " of " + std::to_string(length));
        }
        // Each part of the summary begins with its own space, so a measure that changes nothing is
        // the bare length, as "48".
        heard_.measures.push_back(std::to_string(length) + summary);
    }

    // The key comes before the meter in the summary whatever their order in the document.
    // Divisions, meter, staves and tuning are kept in members and hold until a later measure gives
    // new ones.
    std::string read_attributes(const Element& attributes)
    {
        std::string summary;
        if (const Element* d = attributes.child("divisions")) divisions_ = std::stoll(d->text);
        if (const Element* key = attributes.child("key")) {
            summary += " key=" + key->text_of("fifths") + key->text_of("mode");
        }
        if (const Element* time = attributes.child("time")) {
            beats_ = time->number_of("beats");
            beat_type_ = time->number_of("beat-type");
            summary += " time=" + time->text_of("beats") + "/" + time->text_of("beat-type");
        }
        if (const Element* staves = attributes.child("staves")) staves_ = std::stoi(staves->text);
        for (const Element* details : attributes.all("staff-details")) {
            for (const Element* tuning : details->all("staff-tuning")) {
                tuning_[std::stoi(tuning->attributes.at("line"))] = midi_note(*tuning, "tuning-");
            }
        }
        return summary;
    }

    // duration = divisions * 2^(type - quarter) * (2 - 2^-dots) * normal / actual
    void check_value(const Element& note, std::int64_t duration)
    {
        const std::string type = note.text_of("type");
        std::int64_t index = 0;
        while (index < static_cast<std::int64_t>(type_names.size()) &&
               type_names[static_cast<std::size_t>(index)] != type)
            ++index;
        const auto dots = static_cast<std::int64_t>(note.all("dot").size());
        std::int64_t actual = 1, normal = 1;
        if (const Element* tm = note.child("time-modification")) {
            actual = tm->number_of("actual-notes");
            normal = tm->number_of("normal-notes");
        }
        // The quarter is entry 8 of type_names, hence the factor 2^8 = 256; cross-multiplying
        // keeps the formula in whole numbers. At 12 divisions a dotted eighth (entry 7) of
        // duration 9 gives 9 * 2 * 256 = 4608 and 12 * 3 * 128 = 4608; a triplet eighth of
        // duration 4 gives 4 * 3 * 256 = 3072 and 12 * 2 * 128 = 3072.
        const std::int64_t left = duration * actual * (std::int64_t{1} << dots) * 256;
        const std::int64_t right = divisions_ * normal * ((std::int64_t{2} << dots) - 1) * (std::int64_t{1} << index);
        if (left != right) heard_.faults.push_back("a " + type + " of duration " + std::to_string(duration));
    }

    // The order matters: a start opens the bracket before the note is tested, and a stop closes it
    // after the note has been counted, so the first and last notes both lie inside. A note may
    // carry both marks, start first and stop last.
    void check_bracket(const Element& note, std::int64_t duration)
    {
        std::vector<std::string> brackets;
        if (const Element* notations = note.child("notations")) {
            for (const Element* tuplet : notations->all("tuplet")) brackets.push_back(tuplet->attributes.at("type"));
        }
        const bool tuplet = note.has("time-modification");
        if (!brackets.empty() && brackets.front() == "start") {
            if (bracket_open_) heard_.faults.push_back("a tuplet bracket inside another");
            bracket_open_ = true;
            bracket_length_ = 0;
        }
        if (tuplet != bracket_open_)
            heard_.faults.push_back(tuplet ? "a tuplet outside a bracket" : "a note inside a bracket");
        // Rests count too, since they fill part of a tuplet like notes. Outside a bracket the sum
        // means nothing; it is set to 0 at each start.
        bracket_length_ += duration;
        if (!brackets.empty() && brackets.back() == "stop") {
            // `normal` notes of the unit <normal-type> names fill it.
            const Element* modification = note.child("time-modification");
            if (modification != nullptr) {
                std::int64_t unit = 0;
                while (unit < 12 &&
                       type_names[static_cast<std::size_t>(unit)] != modification->text_of("normal-type"))
                    ++unit;
                // Quarter notes are entry 8 here too, so both sides are compared times 256. Three
                // triplet eighths of 4 divisions make 12: 12 * 256 = 3072, and two normal eighths
                // are 2 * 12 * 128 = 3072.
                const std::int64_t filled = modification->number_of("normal-notes") * divisions_ * (1 << unit);
                if (bracket_length_ * 256 != filled)
                    heard_.faults.push_back("a tuplet bracket of " + std::to_string(bracket_length_));
            }
            bracket_open_ = false;
        }
    }

    // Checks one note or rest, joins it to the tie it continues and passes it on once no further
    // piece is to come. `start` is the chord's start, not position_, which has already moved past
    // the note.
    void read_note(const Element& note, std::int64_t start, std::int64_t duration)
    {
        if (note.has("rest")) {
            if (note.has("tie")) heard_.faults.push_back("a tied rest");
            add_sounding({start, duration, "", true, ""});
            return;
        }
        const int pitch = midi_note(*note.child("pitch"), "");
        const Element* notations = note.child("notations");
        const Element* technical = notations == nullptr ? nullptr : notations->child("technical");
        // Strings are small numbers, and adding 1000 keeps pitches clear of them in the one map of
        // open ties.
        int key = 1000 + pitch; // what a tie joins: a string, or a pitch on a notation staff
        std::string name = "p" + std::to_string(pitch);
        if (technical != nullptr) {
            const auto string = static_cast<int>(technical->number_of("string"));
            const auto fret = static_cast<int>(technical->number_of("fret"));
            if (pitch != tuning_[static_cast<int>(tuning_.size()) + 1 - string] + fret) {
                heard_.faults.push_back("a pitch off string " + std::to_string(string) + " fret " +
                                        std::to_string(fret));
            }
            key = string;
            name = "s" + std::to_string(string) + "f" + std::to_string(fret);
        }
        // In a part of two staves the number decides, as the tuning is read whichever staff is
        // listened to and says nothing about which one a note is on. A single staff is a TAB staff
        // when the part gives a tuning.
        const bool tab_staff = staff_ == tab_staff_number || (staff_ == 0 && !tuning_.empty());
        if ((technical != nullptr) != tab_staff)
            heard_.faults.push_back(tab_staff ? "a TAB note without a string and fret" : "a notation note's fret");
        // Voice 5 belongs to the second of two staves; a single staff, TAB or notation, uses voice
        // 1.
        if (note.child("voice")->text != (staff_ == tab_staff_number ? "5" : "1"))
            heard_.faults.push_back("a note in another voice");
        bool stop = false, start_tie = false;
        // A piece in the middle of a long note has both ties, so the two flags are independent. A
        // note over three measures is start, then stop and start, then stop.
        for (const Element* tie : note.all("tie")) (tie->attributes.at("type") == "stop" ? stop : start_tie) = true;
        Sounding piece{start, duration, name, false, "p" + std::to_string(pitch)};
        if (stop) {
            const auto it = open_ties_.find(key);
            // The piece must begin exactly where the open one ended and have the same name, so a
            // tie to another fret of the same string is a fault. A piece that fails here is kept
            // as a note of its own, and the old tie stays open to be reported at the end unless
            // another replaces it.
            if (it == open_ties_.end() || it->second.start + it->second.length != start || it->second.notes != name) {
                heard_.faults.push_back("a tie to " + name + " at " + std::to_string(start));
            } else {
                piece.start = it->second.start;
                piece.length += it->second.length;
                open_ties_.erase(it);
            }
        }
        const Element* articulations = notations == nullptr ? nullptr : notations->child("articulations");
        // The "." is added after the names were compared, so the last piece of a tied note may
        // carry the mark. One before a tie is a fault, as only the end of the whole note can be
        // short.
        if (articulations != nullptr && articulations->has("staccato")) {
            if (start_tie) heard_.faults.push_back("a staccato mark before a tie");
            piece.notes += ".";
            piece.pitches += ".";
        }
        if (start_tie) {
            // Held back until its last piece arrives, so a note of 24 divisions tied to one of 12
            // over the bar line becomes one event, "24+36". The stored piece already includes
            // every earlier one.
            open_ties_[key] = piece;
        } else {
            add_sounding(piece);
        }
    }

    // Notes that start together are one event; rests that follow each other too.
    void add_sounding(const Sounding& s)
    {
        // Rests join over bar lines as well, so 36 divisions of rest and a whole measure after it
        // read as "12+84: rest". How the writer splits a rest is thus not compared, only where it
        // begins and ends.
        if (have_event_ && s.rest && event_.rest && event_.start + event_.length == s.start) {
            event_.length += s.length;
            return;
        }
        // Tied notes of a chord meet here too: each arrives with the start of its first piece.
        // Lengths must agree, because an event has room for only one.
        if (have_event_ && !s.rest && !event_.rest && event_.start == s.start) {
            if (event_.length != s.length)
                heard_.faults.push_back("a chord of unequal notes at " + std::to_string(s.start));
            event_.notes += " " + s.notes;
            event_.pitches += " " + s.pitches;
            return;
        }
        flush_event();
        event_ = s;
        have_event_ = true;
    }
    void flush_event()
    {
        // Nothing is in hand before the first event or in a part without notes. Both lists grow
        // together here, so entry i of `events` and of `sounding` is the same moment.
        if (!have_event_) return;
        const std::string when = std::to_string(event_.start) + "+" + std::to_string(event_.length) + ": ";
        heard_.events.push_back(when + (event_.rest ? "rest" : event_.notes));
        heard_.sounding.push_back(when + (event_.rest ? "rest" : event_.pitches));
        have_event_ = false;
    }

    static constexpr int tab_staff_number = 2; // of a part of two
    int staff_;
    int staves_ = 0; // as <staves> gives them, 0 without
    Heard heard_;
    // Members, since a measure states only what changes. Durations mean nothing until the first
    // measure's <divisions> has replaced the 1.
    std::int64_t divisions_ = 1, beats_ = 4, beat_type_ = 4;
    std::map<int, int> tuning_; // by line, 1 the lowest
    // Divisions since the start of the part. It runs on through all measures, which is what lets
    // ties and rests be joined across a bar line.
    std::int64_t position_ = 0;
    std::map<int, Sounding> open_ties_; // by string, or pitch
    bool bracket_open_ = false;
    std::int64_t bracket_length_ = 0;
    // The event being gathered; it counts only while have_event_ is true.
    Sounding event_;
    bool have_event_ = false;
};

// --- Writing documents ----------------------------------------------------------

constexpr std::uint64_t q = 96; // ticks a quarter note
// MIDI pitches of the open strings from the lowest up, so string n is entry 6 - n.
const std::array<std::int16_t, 6> standard{40, 45, 50, 55, 59, 64};

// A note a column shows: its sounding pitch, string 1 (the highest) to 6 and fret.
struct Shown {
    std::int16_t pitch = 0;
    // 0 marks a note the tab leaves out; add_column turns it into a placement with no string or
    // fret.
    std::int8_t string = 1;
    std::int8_t fret = 0;
};

Shown on(int string, int fret)
{
    // `string` must be 1 to 6, as it picks the entry of `standard`. String 2 is entry 4, pitch 59,
    // so on(2, 1) is 60.
    return {static_cast<std::int16_t>(standard[static_cast<std::size_t>(6 - string)] + fret),
            static_cast<std::int8_t>(string), static_cast<std::int8_t>(fret)};
}

// A note a column leaves out, at its pitch.
Shown left_out(std::int16_t pitch) { return {pitch, 0, 0}; }

DocumentPart guitar(std::uint64_t end, std::string name = "Guitar")
{
    DocumentPart part;
    part.name = std::move(name);
    // Programs count from 0 here; the document writes one more, 26.
    part.program = 25;
    part.tuning.assign(standard.begin(), standard.end());
    part.end = end;
    return part;
}

// A column of the tab: when it starts, when its longest note ends, and its
// notes, shown or left out (none: one note below the strings, E1, which it
// does not show).
struct Column {
    std::uint64_t onset = 0;
    // In ticks like the onset, and not before it: the duration is their unsigned difference. An
    // end equal to the onset is a note of no length.
    std::uint64_t end = 0;
    std::vector<Shown> notes;
};

struct Track {
    DocumentPart part;
    std::vector<Column> columns;
};

// A column's notes as the writer takes them; one that shows nothing has a note not shown.
void add_column(MusicXmlWriter& writer, const Column& column, std::uint32_t number)
{
    DocumentNote note;
    note.onset = column.onset;
    note.duration = column.end - column.onset;
    // All notes of a column share this number and onset; `write` counts the columns of each part
    // from 1.
    note.column = number;
    note.placement.why_not = NotShown::below_lowest_string;
    // E1 is 28, below the lowest string at 40, which fits the reason given. A column without notes
    // still sends this one, so the writer learns that something starts there.
    note.pitch = 28;
    if (column.notes.empty()) writer.add_note(note);
    for (const Shown& shown : column.notes) {
        note.pitch = shown.pitch;
        // Strings are 1 to 6 in a Shown and 0 to 5 in a placement. A note left out still goes to
        // the writer with its pitch, because the notation staff writes it.
        note.placement = shown.string == 0
                             ? NotePlacement{-1, -1, NotShown::out_of_reach}
                             : NotePlacement{static_cast<std::int8_t>(shown.string - 1), shown.fret, NotShown::shown};
        writer.add_note(note);
    }
}

// Drives the writer through its whole order of calls: begin with every part, then for each part in
// the same order begin_part, its notes by column and end_part, then end. The output goes to
// `text`, which is complete only after the flush.
std::string write(const Timeline& timeline, const Grid& grid, const std::vector<Track>& tracks,
                  Staves staves = Staves::tab)
{
    std::string text;
    Output out(nullptr, &text);
    MusicXmlWriter writer(out, timeline, grid, staves);
    std::vector<DocumentPart> parts;
    for (const Track& track : tracks) parts.push_back(track.part);
    writer.begin(DocumentFile{}, parts);
    for (const Track& track : tracks) {
        writer.begin_part(track.part);
        std::uint32_t number = 0;
        for (const Column& column : track.columns) add_column(writer, column, ++number);
        writer.end_part();
    }
    writer.end();
    out.flush();
    return text;
}

std::vector<Heard> heard_parts(const std::string& document, int staff = 0)
{
    // Must stay a named value: the Listeners work through pointers into it. Each part gets a new
    // Listener, so ties, meter and position do not run from one part into the next.
    const Element root = Parser(document).document();
    std::vector<Heard> parts;
    for (const Element* part : root.all("part")) parts.push_back(Listener(staff).listen(*part));
    return parts;
}

// --- The cases --------------------------------------------------------------------

struct Case {
    // Also the end of the test's name in GoogleTest, so it must be unique and made of letters,
    // digits or underscores.
    std::string name;
    Timeline timeline;
    Grid grid;
    Track track;
    std::vector<std::string> events;   // at 12 divisions a quarter unless the grid says otherwise
    std::vector<std::string> measures; // length and changes
};

// No meter, key or tempo given: the writer then puts 4/4 and a key of 0 major in the first
// measure, and no tempo.
Timeline plain() { return Timeline{}; }

// Each change is a tick, the beats and the beat type; without one at tick 0 the document starts in
// 4/4.
Timeline with_meters(std::vector<MeterChange> meters)
{
    Timeline t;
    t.meters = std::move(meters);
    return t;
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    // At 96 ticks and 12 divisions a quarter, 8 ticks are one division. The last note runs from
    // tick 192 to 480, divisions 24 to 60, over the bar line at 48; the part's 8 quarters fill two
    // measures.
    all.push_back({"ChordRestAndTieAcrossTheBar",
                   plain(),
                   Grid{},
                   {guitar(8 * q), {{0, q, {on(1, 0), on(2, 0)}}, {2 * q, 5 * q, {on(3, 0)}}}},
                   {"0+12: s1f0 s2f0", "12+12: rest", "24+36: s3f0", "60+36: rest"},
                   {"48 key=0major time=4/4", "48"}});
    all.push_back({"ThreeFour",
                   with_meters({{0, 3, 4}}),
                   Grid{},
                   {guitar(3 * q), {{0, 3 * q, {on(6, 3)}}}},
                   {"0+36: s6f3"},
                   {"36 key=0major time=3/4"}});
    // The change falls inside the first measure and starts with the second.
    all.push_back({"MeterChangeAtTheNextBarLine",
                   with_meters({{0, 4, 4}, {2 * q, 6, 8}}),
                   Grid{},
                   {guitar(7 * q), {{4 * q, 5 * q + q / 2, {on(2, 1)}}, {5 * q + q / 2, 7 * q, {on(2, 3)}}}},
                   {"0+48: rest", "48+18: s2f1", "66+18: s2f3"},
                   {"48 key=0major time=4/4", "36 time=6/8"}});
    {
        Timeline t;
        // Microseconds a quarter: 60000000 / 600000 is 100 beats a minute. No change stands at
        // tick 0, so the usual 120 is written there. Of two changes at one tick the later in the
        // list wins: 400000, which is 150. Tick 480 is division 60, 12 into the second measure.
        t.tempos = {{2 * q, 600000}, {4 * q + q, 640000}, {4 * q + q, 400000}};
        all.push_back({"TempoChangesWhereTheyFall",
                       t,
                       Grid{},
                       {guitar(8 * q), {{0, 8 * q, {on(5, 0)}}}},
                       {"0+96: s5f0"},
                       {"48 key=0major time=4/4 tempo=120@0 tempo=100@24", "48 tempo=150@12"}});
    }
    {
        Timeline t;
        // A key is a tick, the count of sharps (negative for flats) and whether it is minor. Tick
        // 480 is division 60, inside the second measure, so the change is written at the third.
        t.keys = {{0, 2, false}, {5 * q, -3, true}};
        all.push_back({"KeyChangeAtTheNextBarLineAndFlats",
                       t,
                       Grid{},
                       {guitar(12 * q), {{8 * q, 9 * q, {on(3, 3)}}, {9 * q, 10 * q, {on(2, 4)}}}},
                       {"0+96: rest", "96+12: s3f3", "108+12: s2f4", "120+24: rest"},
                       {"48 key=2major time=4/4", "48", "48 key=-3minor"}});
    }
    // A third of a beat is 32 ticks, 4 divisions. The second beat has only its last third, so the
    // rest before it is 8 divisions long and must share the bracket with the note.
    all.push_back({"EighthTriplets",
                   plain(),
                   Grid{},
                   {guitar(4 * q),
                    {{0, q / 3, {on(1, 0)}},
                     {q / 3, 2 * q / 3, {on(1, 1)}},
                     {2 * q / 3, q, {on(1, 3)}},
                     {q + 2 * q / 3, 2 * q, {on(1, 5)}}}},
                   {"0+4: s1f0", "4+4: s1f1", "8+4: s1f3", "12+8: rest", "20+4: s1f5", "24+24: rest"},
                   {"48 key=0major time=4/4"}});
    // One staff has one voice: the two notes held to tick 288 stop at the next column's onset, 96,
    // and do not come back after it, so divisions 24 to 48 are a rest.
    all.push_back({"OverlappingNoteIsCutAtTheNextOnset",
                   plain(),
                   Grid{},
                   {guitar(4 * q), {{0, 3 * q, {on(4, 2), on(3, 2)}}, {q, 2 * q, {on(2, 0)}}}},
                   {"0+12: s4f2 s3f2", "12+12: s2f0", "24+24: rest"},
                   {"48 key=0major time=4/4"}});
    // 5 and 10 ticks both round to 0: each then takes the next point of the
    // straight grid, which a played beat goes to.
    all.push_back({"ColumnsRoundingTogetherStayApart",
                   plain(),
                   Grid{},
                   {guitar(4 * q), {{0, q, {on(1, 0)}}, {5, q, {on(1, 1)}}, {10, q, {on(1, 2)}}}},
                   {"0+3: s1f0", "3+3: s1f1", "6+6: s1f2", "12+36: rest"},
                   {"48 key=0major time=4/4"}});
    // The middle column is hidden from the tab, yet it ends the note before it at division 12
    // instead of letting it run on to 24. On the notation staff that column is a note.
    all.push_back({"EmptyColumnIsARestAndCutsTheNoteBefore",
                   plain(),
                   Grid{},
                   {guitar(4 * q), {{0, 2 * q, {on(1, 0)}}, {q, 2 * q, {}}, {2 * q, 3 * q, {on(1, 2)}}}},
                   {"0+12: s1f0", "12+12: rest", "24+12: s1f2", "36+12: rest"},
                   {"48 key=0major time=4/4"}});
    // A note of no length on the grid still lasts one step of its grid; a played note a
    // little longer, before a long rest, is the eighth it starts in.
    all.push_back({"NoteOfNoLengthLastsOneStep",
                   plain(),
                   Grid{},
                   {guitar(q), {{q / 2, q / 2, {on(6, 0)}}}},
                   {"0+6: rest", "6+3: s6f0", "9+39: rest"},
                   {"48 key=0major time=4/4"}});
    all.push_back({"VeryShortPlayedNoteIsAStaccatoEighth",
                   plain(),
                   Grid{},
                   {guitar(q), {{q / 2, q / 2 + 2, {on(6, 0)}}}},
                   {"0+6: rest", "6+6: s6f0.", "12+36: rest"},
                   {"48 key=0major time=4/4"}});
    // A note over three measures of 5/8 and a track end inside the third.
    all.push_back({"FiveEightTiedOverTwoBarLines",
                   with_meters({{0, 5, 8}}),
                   Grid{},
                   {guitar(6 * q), {{q / 2, 6 * q, {on(4, 0)}}}},
                   {"0+6: rest", "6+66: s4f0", "72+18: rest"},
                   {"30 key=0major time=5/8", "30", "30"}});
    // Played quintuplet sixteenths (19.2 ticks apart) on the grid {2, 5}: 10
    // divisions a quarter.
    all.push_back({"QuintupletsOnAnotherGrid",
                   plain(),
                   Grid{{2, 5}},
                   {guitar(q),
                    {{0, 19, {on(1, 0)}},
                     {19, 38, {on(1, 1)}},
                     {38, 58, {on(1, 2)}},
                     {58, 77, {on(1, 3)}},
                     {77, 96, {on(1, 5)}}}},
                   {"0+2: s1f0", "2+2: s1f1", "4+2: s1f2", "6+2: s1f3", "8+2: s1f5", "10+30: rest"},
                   {"40 key=0major time=4/4"}});
    // Played eighths a third as long as their time: staccato eighths, not
    // sixteenths and rests; the last, before a rest of over a beat, as
    // the eighth it starts and ends in.
    all.push_back({"PlayedStaccatoEighths",
                   plain(),
                   Grid{},
                   {guitar(4 * q),
                    {{2, 18, {on(5, 2), on(4, 4)}},
                     {47, 62, {on(5, 2), on(4, 4)}},
                     {97, 113, {on(5, 5), on(4, 7)}},
                     {143, 160, {on(5, 5), on(4, 7)}}}},
                   {"0+6: s5f2. s4f4.", "6+6: s5f2. s4f4.", "12+6: s5f5. s4f7.", "18+6: s5f5. s4f7.", "24+24: rest"},
                   {"48 key=0major time=4/4"}});
    // Notes held almost to the next onset are plain; a beat of silence is a
    // rest, and a short note on the beat before it a staccato quarter.
    all.push_back({"PlayedLegatoNotesAndARest",
                   plain(),
                   Grid{},
                   {guitar(4 * q), {{1, 44, {on(1, 0)}}, {49, 90, {on(1, 2)}}, {2 * q + 2, 2 * q + 40, {on(1, 3)}}}},
                   {"0+6: s1f0", "6+6: s1f2", "12+12: rest", "24+12: s1f3.", "36+12: rest"},
                   {"48 key=0major time=4/4"}});
    // Swung eighths (two thirds and one third of a beat): triplets in brackets.
    all.push_back(
        {"SwungEighthsAreTriplets",
         plain(),
         Grid{},
         {guitar(2 * q),
          {{0, 60, {on(2, 1)}}, {66, q, {on(2, 3)}}, {q + 1, q + 62, {on(2, 5)}}, {q + 63, 2 * q, {on(2, 6)}}}},
         {"0+8: s2f1", "8+4: s2f3", "12+8: s2f5", "20+4: s2f6", "24+24: rest"},
         {"48 key=0major time=4/4"}});
    return all;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Documents : public ::testing::TestWithParam<Case> {};

TEST_P(Documents, NotesRestsAndMeasuresComeOutWhereTheGridPutsThem)
{
    const Case& c = GetParam();
    const std::string document = write(c.timeline, c.grid, {c.track});
    // Staff 0, since `write` makes a lone TAB staff by default and its notes name no staff.
    const std::vector<Heard> parts = heard_parts(document);
    ASSERT_EQ(parts.size(), 1U);
    EXPECT_EQ(parts[0].faults, std::vector<std::string>{});
    EXPECT_EQ(parts[0].events, c.events);
    EXPECT_EQ(parts[0].measures, c.measures);
}

// Notation over tab: the TAB staff as the case says, the notation staff in
// the same rhythm with the same pitches, wherever every column shows its notes.
TEST_P(Documents, BothStavesHoldTheCase)
{
    const Case& c = GetParam();
    const std::string document = write(c.timeline, c.grid, {c.track}, Staves::both);
    // The one document is listened to twice, once for each staff, so each must fill every measure
    // and close its ties and brackets by itself.
    const std::vector<Heard> notation = heard_parts(document, 1);
    const std::vector<Heard> tab = heard_parts(document, 2);
    ASSERT_EQ(notation.size(), 1U);
    ASSERT_EQ(tab.size(), 1U);
    EXPECT_EQ(notation[0].faults, std::vector<std::string>{});
    EXPECT_EQ(tab[0].faults, std::vector<std::string>{});
    EXPECT_EQ(tab[0].events, c.events);
    EXPECT_EQ(tab[0].measures, c.measures);
    EXPECT_EQ(notation[0].measures, c.measures);
    // A column with no notes becomes one hidden note, which is a note on the notation staff and a
    // rest on the TAB staff, so the two differ there by design. The comparison is by pitch, as the
    // notation staff has no strings to name.
    const bool all_shown = std::none_of(c.track.columns.begin(), c.track.columns.end(),
                                        [](const Column& column) { return column.notes.empty(); });
    if (all_shown) {
        EXPECT_EQ(notation[0].sounding, tab[0].sounding);
    }
}

INSTANTIATE_TEST_SUITE_P(MusicXml, Documents, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// Played columns at random, some on the grid, in meters and on grids of
// every kind: whatever the rule makes of them, measures add up, values agree
// with durations and every tuplet sits in a bracket over its quarter note.
TEST(MusicXml, RandomPlayedColumnsReadCleanly)
{
    const std::vector<std::pair<Grid, std::vector<MeterChange>>> settings{
        {Grid{}, {}},
        {Grid{{4, 6}}, {{0, 3, 4}}},
        {Grid{{2, 5}}, {}},
        {Grid{{8, 3}}, {{0, 6, 8}}},
        {Grid{{3}}, {{0, 3, 4}}},
        {Grid{}, {{0, 7, 16}}},
    };
    // One generator runs through all the settings, so adding a setting or a draw changes the
    // columns of those after it.
    testing::Random random(23);
    for (const auto& [grid, meters] : settings) {
        Track track{guitar(0), {}};
        std::uint64_t onset = 0;
        for (int i = 0; i < 400; ++i) {
            // Mostly played (a few ticks off a sixteenth or a triplet), sometimes exact.
            const int step = random.between(0, 3) == 0 ? 8 * random.between(1, 6) : random.between(1, 60);
            // Each step is at least 1 tick, so no two columns share an onset, but many lie closer
            // than a division and round to the same point.
            onset += static_cast<std::uint64_t>(step);
            // Lengths reach 200 ticks and the next onset is at most 60 away, so many notes have to
            // be cut; others have no length at all.
            const auto length = static_cast<std::uint64_t>(random.between(0, 4) == 0 ? 0 : random.between(1, 200));
            std::vector<Shown> notes;
            if (random.between(0, 9) != 0) notes.push_back(on(random.between(1, 6), random.between(0, 12)));
            track.columns.push_back({onset, onset + length, notes});
        }
        // More than the longest note of 200 ticks, so the track always ends after its last note.
        track.part.end = onset + 500;
        const std::string document = write(with_meters(meters), grid, {track});
        const std::vector<Heard> parts = heard_parts(document);
        ASSERT_EQ(parts.size(), 1U);
        // What the events should be is not worked out here; only the listener's own checks apply.
        // The message gives the counts of grid divisions and meter changes, to tell which setting
        // failed.
        EXPECT_EQ(parts[0].faults, std::vector<std::string>{}) << grid.divisions.size() << " " << meters.size();
    }
}

// The notation staff holds every pitch a column sounds, each once: a column
// the tab shows nothing of is a note there and a rest on the TAB staff; a
// pitch below C0 is written an octave or more above.
TEST(MusicXml, TheNotationStaffHoldsTheNotesTheTabLeavesOut)
{
    // Pitch 30 given twice is written once. Pitch 5 is below C0 (12) and goes up an octave to 17,
    // where it meets the other note of its column, so that column too is a single note.
    const Track track{guitar(4 * q),
                      {{0, q, {left_out(88), on(1, 0)}},
                       {q, 2 * q, {left_out(30), left_out(30)}},
                       {2 * q, 3 * q, {left_out(5), left_out(17)}},
                       {3 * q, 4 * q, {on(2, 1), on(1, 0)}}}};
    for (const Staves staves : {Staves::both, Staves::notation}) {
        SCOPED_TRACE(staves == Staves::both ? "both" : "notation");
        const std::string document = write(plain(), Grid{}, {track}, staves);
        // A notation staff alone is staff 0, as its notes name none; above a TAB staff it is staff
        // 1.
        const std::vector<Heard> notation = heard_parts(document, staves == Staves::both ? 1 : 0);
        ASSERT_EQ(notation.size(), 1U);
        EXPECT_EQ(notation[0].faults, std::vector<std::string>{});
        EXPECT_EQ(notation[0].sounding,
                  (std::vector<std::string>{"0+12: p88 p64", "12+12: p30", "24+12: p17", "36+12: p60 p64"}));
        EXPECT_EQ(document.find("<fret>") == std::string::npos, staves == Staves::notation);
    }
    const std::vector<Heard> tab = heard_parts(write(plain(), Grid{}, {track}, Staves::both), 2);
    EXPECT_EQ(tab[0].faults, std::vector<std::string>{});
    // The second and third columns show nothing on the tab, and their rests join into one of 24
    // divisions.
    EXPECT_EQ(tab[0].events, (std::vector<std::string>{"0+12: s1f0", "12+24: rest", "36+12: s2f1 s1f0"}));
}

// The notation staff reads an octave above the sound: in the treble clef,
// or in the bass clef for strings all below C3 (a bass's, a five-string's).
TEST(MusicXml, TheNotationClefFollowsTheStrings)
{
    struct ClefCase {
        std::vector<std::int16_t> tuning;
        std::string_view sign;
    };
    // C3 is 48. The last tuning is the first bass with one more string at 48, which is not below
    // C3 and so turns the clef to G; a low extra string, as 23 or 35, does not change it.
    const std::vector<ClefCase> cases{{{40, 45, 50, 55, 59, 64}, "<sign>G</sign>"},
                                      {{35, 40, 45, 50, 55, 59, 64}, "<sign>G</sign>"},
                                      {{28, 33, 38, 43}, "<sign>F</sign>"},
                                      {{23, 28, 33, 38, 43}, "<sign>F</sign>"},
                                      {{28, 33, 38, 43, 48}, "<sign>G</sign>"}};
    for (const ClefCase& c : cases) {
        Track track{guitar(4 * q), {{0, q, {on(1, 0)}}}};
        track.part.tuning = c.tuning;
        for (const Staves staves : {Staves::both, Staves::notation}) {
            const std::string document = write(plain(), Grid{}, {track}, staves);
            // The first clef in the document is the notation staff's, also when a TAB staff
            // follows it.
            const std::size_t clef = document.find("<clef");
            ASSERT_NE(clef, std::string::npos);
            EXPECT_EQ(document.compare(document.find("<sign>", clef), c.sign.size(), c.sign), 0) << c.tuning[0];
            EXPECT_NE(document.find("<clef-octave-change>-1</clef-octave-change>", clef), std::string::npos);
        }
    }
}

// Ties, tuplet brackets and staccato marks are on both staves, the tempo once.
TEST(MusicXml, BothStavesCarryTheMarks)
{
    Timeline timeline;
    timeline.tempos = {{0, 600000}};
    // One thing for each mark below: three triplet eighths for the brackets, a note of 2 ticks for
    // the staccato, and a note from the third beat to two beats past the bar line for the ties.
    const Track track{guitar(4 * q),
                      {{0, q / 3, {on(1, 0)}},
                       {q / 3, 2 * q / 3, {on(1, 1)}},
                       {2 * q / 3, q, {on(1, 3)}},
                       {q + q / 2, q + q / 2 + 2, {on(6, 0)}},
                       {2 * q, 6 * q, {on(3, 2)}}}};
    const std::string one = write(timeline, Grid{}, {track}, Staves::tab);
    const std::string both = write(timeline, Grid{}, {track}, Staves::both);
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    for (const std::string mark : {"<tie type=\"start\"/>", "<tied type=\"stop\"/>", "<tuplet type=\"start\"/>",
                                   "<tuplet type=\"stop\"/>", "<staccato/>", "<time-modification>"}) {
        SCOPED_TRACE(mark);
        // Needed for the next check to mean something: with no marks at all, 0 would equal twice
        // 0.
        EXPECT_NE(count(one, mark), 0U);
        EXPECT_EQ(count(both, mark), 2 * count(one, mark));
    }
    // A tempo belongs to the measure, not to a staff; written for both it would appear twice.
    EXPECT_EQ(count(both, "<sound tempo="), count(one, "<sound tempo="));
    const std::vector<Heard> notation = heard_parts(both, 1);
    const std::vector<Heard> tab = heard_parts(both, 2);
    EXPECT_EQ(notation[0].faults, std::vector<std::string>{});
    EXPECT_EQ(tab[0].faults, std::vector<std::string>{});
    EXPECT_EQ(notation[0].sounding, tab[0].sounding);
    EXPECT_EQ(tab[0].events, heard_parts(one)[0].events);
}

TEST(MusicXml, PartsRunToTheLatestTrackEndWithTheirInstruments)
{
    Track lead{guitar(2 * q, "Lead"), {{0, q, {on(1, 12)}}}};
    Track bass{guitar(6 * q, "Bass"), {{0, 6 * q, {on(6, 0)}}}};
    // No program: <midi-program> is left out and the instrument takes the part's own name. The
    // channel is written as it stands.
    bass.part.program = -1;
    bass.part.channel = 2;
    const std::string document = write(plain(), Grid{}, {lead, bass});
    const Element root = Parser(document).document();
    const auto score_parts = root.child("part-list")->all("score-part");
    ASSERT_EQ(score_parts.size(), 2U);
    EXPECT_EQ(score_parts[0]->text_of("part-name"), "Lead");
    EXPECT_EQ(score_parts[0]->child("score-instrument")->text_of("instrument-name"), "Acoustic Guitar (steel)");
    EXPECT_EQ(score_parts[0]->child("midi-instrument")->text_of("midi-program"), "26");
    EXPECT_EQ(score_parts[1]->child("score-instrument")->text_of("instrument-name"), "Bass");
    EXPECT_EQ(score_parts[1]->child("midi-instrument")->text_of("midi-channel"), "2");
    EXPECT_FALSE(score_parts[1]->child("midi-instrument")->has("midi-program"));

    const std::vector<Heard> parts = heard_parts(document);
    ASSERT_EQ(parts.size(), 2U);
    // The lead ends after 2 quarters and the bass after 6, or 72 divisions. Both parts run to the
    // end of the second measure, at 96, so that all parts have the same number of measures.
    EXPECT_EQ(parts[0].events, (std::vector<std::string>{"0+12: s1f12", "12+84: rest"}));
    EXPECT_EQ(parts[1].events, (std::vector<std::string>{"0+72: s6f0", "72+24: rest"}));
    EXPECT_EQ(parts[0].faults, std::vector<std::string>{});
    EXPECT_EQ(parts[1].faults, std::vector<std::string>{});
}

TEST(MusicXml, GeneralMidiNames)
{
    EXPECT_EQ(general_midi_name(0), "Acoustic Grand Piano");
    EXPECT_EQ(general_midi_name(24), "Acoustic Guitar (nylon)");
    EXPECT_EQ(general_midi_name(33), "Electric Bass (finger)");
    EXPECT_EQ(general_midi_name(80), "Lead 1 (square)");
    EXPECT_EQ(general_midi_name(127), "Gunshot");
    // Programs are 0 to 127; past them the name is empty.
    EXPECT_EQ(general_midi_name(128), "");
}

// Hostile names: markup, controls and broken UTF-8, each invalid byte one U+FFFD.
const std::string hostile_name = "A\"<&>'\x01\t\x7f\xff\xc3\xa9\xed\xa0\x80\xef\xbf\xbe\xc2\x85\xe2\x82";
const std::string replacement = "\xef\xbf\xbd";

TEST(MusicXml, TextIsEscapedAndMadeValidUtf8)
{
    // Markup is compared as plain characters because the parser has already resolved the entities.
    // The tab becomes a space. The ten bytes after the valid \xc3\xa9 give seven marks, so a
    // well-formed character that is refused is replaced as a whole, not byte by byte.
    const std::string expected = "A\"<&>'" + replacement + " " + replacement + replacement + "\xc3\xa9" +
                                 replacement + replacement + replacement + replacement + replacement + replacement +
                                 replacement;
    const std::string document = write(plain(), Grid{}, {{guitar(q, hostile_name), {}}});
    const Element root = Parser(document).document();
    EXPECT_EQ(root.child("part-list")->child("score-part")->text_of("part-name"), expected);
    // Checked on the raw result, as reading it back would hide which entities were written.
    EXPECT_EQ(xml_text("<a href='x'>&</a>"), "&lt;a href=&apos;x&apos;&gt;&amp;&lt;/a&gt;");
}

TEST(MusicXml, UnwritableGridsAndDivisionsAreRefused)
{
    std::string text;
    Output out(nullptr, &text);
    Timeline no_division;
    // Without ticks a quarter no onset can be placed on the grid, so the constructor refuses the
    // timeline before anything is written.
    no_division.division = 0;
    EXPECT_THROW(MusicXmlWriter(out, no_division, Grid{}, Staves::both), std::invalid_argument);
    // No divisions, a zero among good ones, a negative one and one too large: each must be refused
    // at construction as well.
    for (const Grid& grid : {Grid{{}}, Grid{{4, 0}}, Grid{{-3}}, Grid{{1023}}}) {
        EXPECT_THROW(MusicXmlWriter(out, plain(), grid, Staves::both), std::invalid_argument);
    }
}

// Every document the tests write, as the schema sees it.
TEST(MusicXml, SchemaAcceptsEveryDocument)
{
    // Asserted, not skipped: without the tool or the schema no document could be judged, and a
    // pass would say nothing.
    ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0)
        << "xmllint is missing (Debian package libxml2-utils)";
    ASSERT_TRUE(std::ifstream(MUSICXML_SCHEMA).good()) << "no schema at " << MUSICXML_SCHEMA;
    std::vector<std::pair<std::string, std::string>> documents;
    for (const Case& c : cases()) documents.emplace_back(c.name, write(c.timeline, c.grid, {c.track}));
    documents.emplace_back("HostileName", write(plain(), Grid{}, {{guitar(q, hostile_name), {}}}));
    // The second part has no columns, so the schema also sees a part made of rests alone.
    documents.emplace_back("TwoParts", write(plain(), Grid{}, {{guitar(q), {{0, q, {on(1, 0)}}}}, {guitar(q), {}}}));
    for (const Staves staves : {Staves::both, Staves::notation}) {
        const std::string suffix = staves == Staves::both ? "Both" : "Notation";
        for (const Case& c : cases())
            documents.emplace_back(c.name + suffix, write(c.timeline, c.grid, {c.track}, staves));
        documents.emplace_back(
            "TwoParts" + suffix,
            write(plain(), Grid{}, {{guitar(q), {{0, q, {on(1, 0), left_out(20)}}}}, {guitar(q), {}}}, staves));
    }
    testing::TempDir dir;
    for (const auto& [name, document] : documents) {
        const std::string path = dir.path(name + ".musicxml");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // xmllint opens it.
        std::ofstream(path, std::ios::binary) << document;
        // --nonet keeps xmllint from fetching anything and --noout from printing the document. The
        // error stream is joined to the pipe so that its complaints reach the failure message.
        // Neither path may contain a single quote.
        const std::string command =
            std::string("xmllint --nonet --noout --schema '") + MUSICXML_SCHEMA + "' '" + path + "' 2>&1";
        std::string said;
        FILE* run = popen(command.c_str(), "r");
        ASSERT_NE(run, nullptr);
        // Read to the end before pclose, so xmllint is not cut off while still writing. The
        // variable is an int to keep EOF apart from every byte.
        for (int c = std::fgetc(run); c != EOF; c = std::fgetc(run)) said += static_cast<char>(c);
        // pclose returns the wait status, which is 0 only when the command ended normally with
        // exit code 0. As an EXPECT, it lets the remaining documents be checked after a failure.
        EXPECT_EQ(pclose(run), 0) << name << ":\n" << said;
    }
}

} // namespace
} // namespace fretscribe
