#pragma once
// A note's techniques in the MusicXML score (--techniques), as tab readers
// take them: slurs with <hammer-on>/<pull-off> in <technical> from the
// string's note before, <slide> for a portamento slide between two notes,
// <bend>s (a pre-bend, a bend, a release, each its own), <scoop/>, <plop/>,
// <doit/> and <falloff/> for a slide into or out of a note, and vibrato as a
// <wavy-line> over it.
//
// The joins (slurs, slides, hammer-ons and pull-offs) go on one staff, the
// TAB staff where there is one; the rest on every staff. Readers take the
// numbers 1 to 6 apart (MusicXML 3.1's): a string's slurs and vibrato are
// numbered by the string (the seventh and eighth share the first's and
// second's numbers), its slides by the string and whether the slide is an
// odd one of its run (1 to 3 even, 4 to 6 odd), so that a note a slide
// ends at and the next starts from holds two numbers.
//
// A note cut into tied pieces takes what happens at its onset (the bends,
// a slide in, the end of a join, vibrato's start) on its first piece, and
// what leads to the next note (a join's start, a slide out, vibrato's end)
// on its last.

#include <cstdint>
#include <string_view>

#include "score/score_events.h"
#include "technique/techniques.h"

namespace fretscribe::musicxml_techniques {

// The most the pieces below add to one <note>.
inline constexpr std::size_t longest = 1280;

// Which ends of its note a piece is.
struct NoteEnds {
    bool first = true; // not tied from a piece before
    bool last = true;  // not tied to a piece after
};

// The string's run of slurs starts at a note that starts a slur and is not
// slurred to, and stops at one slurred to that starts none.
inline bool slurred_to(const ScoreNote& note)
{
    return note.techniques.has(Technique::hammer_on) || note.techniques.has(Technique::pull_off);
}
inline bool slurs_on(const ScoreNote& note)
{
    return note.starts.has(Technique::hammer_on) || note.starts.has(Technique::pull_off);
}

inline bool has_ornaments(const ScoreNote& note) { return note.techniques.has(Technique::vibrato); }

inline bool has_technical(const ScoreNote& note, NoteEnds ends, bool joins)
{
    const bool bent = note.techniques.has(Technique::bend) || note.techniques.has(Technique::pre_bend);
    return (ends.first && (bent || (joins && slurred_to(note)))) || (joins && ends.last && slurs_on(note));
}

inline bool has_articulations(const ScoreNote& note, NoteEnds ends)
{
    const TechniqueSet t = note.techniques;
    return (ends.first && (t.has(Technique::slide_in_from_below) || t.has(Technique::slide_in_from_above))) ||
           (ends.last && (t.has(Technique::slide_out_up) || t.has(Technique::slide_out_down)));
}

inline bool has_joins(const ScoreNote& note, NoteEnds ends)
{
    return (ends.first && (slurred_to(note) || note.techniques.has(Technique::slide_from_previous))) ||
           (ends.last && (slurs_on(note) || note.starts.has(Technique::slide_from_previous)));
}

inline bool any(const ScoreNote& note, NoteEnds ends)
{
    return has_joins(note, ends) || has_ornaments(note) || has_technical(note, ends, true) ||
           has_articulations(note, ends);
}

template <typename Sink>
void put_number_attribute(Sink& out, int number)
{
    out.put(" number=\"");
    out.put_decimal(static_cast<std::uint64_t>(number));
    out.put('"');
}

// The numbers of a note's string: for slurs and vibrato, and for a slide.
inline int string_number(const ScoreNote& note) { return 1 + (note.string + 5) % 6; }
inline int slide_number(const ScoreNote& note, bool odd) { return 1 + (note.string + 2) % 3 + (odd ? 3 : 0); }

// Slurs and slides, directly in <notations>.
template <typename Sink>
void put_joins(Sink& out, const ScoreNote& note, NoteEnds ends)
{
    const int number = string_number(note);
    const bool slur_stop = ends.first && slurred_to(note) && !slurs_on(note);
    const bool slur_start = ends.last && slurs_on(note) && !slurred_to(note);
    if (ends.first && note.techniques.has(Technique::slide_from_previous)) {
        out.put("          <slide type=\"stop\"");
        put_number_attribute(out, slide_number(note, note.odd_join));
        out.put("/>\n");
    }
    if (slur_stop) {
        out.put("          <slur type=\"stop\"");
        put_number_attribute(out, number);
        out.put("/>\n");
    }
    if (slur_start) {
        out.put("          <slur type=\"start\"");
        put_number_attribute(out, number);
        out.put("/>\n");
    }
    if (ends.last && note.starts.has(Technique::slide_from_previous)) {
        out.put("          <slide type=\"start\"");
        put_number_attribute(out, slide_number(note, !note.odd_join));
        out.put(" line-type=\"solid\"/>\n");
    }
}

// Vibrato over the note, from its first piece to its last.
template <typename Sink>
void put_ornaments(Sink& out, const ScoreNote& note, NoteEnds ends)
{
    if (!has_ornaments(note)) return;
    const int number = string_number(note);
    out.put("          <ornaments>\n");
    if (ends.first) {
        out.put("            <wavy-line type=\"start\"");
        put_number_attribute(out, number);
        out.put("/>\n");
    }
    if (ends.last) {
        out.put("            <wavy-line type=\"stop\"");
        put_number_attribute(out, number);
        out.put("/>\n");
    }
    if (!ends.first && !ends.last) {
        out.put("            <wavy-line type=\"continue\"");
        put_number_attribute(out, number);
        out.put("/>\n");
    }
    out.put("          </ornaments>\n");
}

// Quarter tones as semitones: 3 is 1.5, -1 is -0.5.
template <typename Sink>
void put_semitones(Sink& out, int quarters)
{
    if (quarters < 0) out.put('-');
    const int magnitude = quarters < 0 ? -quarters : quarters;
    out.put_decimal(static_cast<std::uint64_t>(magnitude / 2));
    if (magnitude % 2 != 0) out.put(".5");
}

template <typename Sink>
void put_bend(Sink& out, int quarters, std::string_view kind)
{
    out.put("            <bend>\n              <bend-alter>");
    put_semitones(out, quarters);
    out.put("</bend-alter>\n");
    if (!kind.empty()) {
        out.put("              ");
        out.put(kind);
        out.put("\n");
    }
    out.put("            </bend>\n");
}

// The pieces of <technical> after a TAB note's string and fret: the
// hammer-on or pull-off it ends and the one it starts (`joins`: on this
// staff), then its bends.
template <typename Sink>
void put_technical(Sink& out, const ScoreNote& note, NoteEnds ends, bool joins)
{
    const auto join = [&](std::string_view name, std::string_view type, std::string_view text) {
        out.put("            <");
        out.put(name);
        out.put(" type=\"");
        out.put(type);
        out.put("\"");
        put_number_attribute(out, string_number(note));
        if (text.empty()) {
            out.put("/>\n");
            return;
        }
        out.put(">");
        out.put(text);
        out.put("</");
        out.put(name);
        out.put(">\n");
    };
    const TechniqueSet t = note.techniques;
    if (joins && ends.first && t.has(Technique::hammer_on)) join("hammer-on", "stop", "");
    if (joins && ends.first && t.has(Technique::pull_off)) join("pull-off", "stop", "");
    if (joins && ends.last && note.starts.has(Technique::hammer_on)) join("hammer-on", "start", "H");
    if (joins && ends.last && note.starts.has(Technique::pull_off)) join("pull-off", "start", "P");
    if (!ends.first) return;
    const bool pre_bent = t.has(Technique::pre_bend);
    if (pre_bent) put_bend(out, note.bend_start, "<pre-bend/>");
    if (t.has(Technique::bend)) put_bend(out, note.bend_height - (pre_bent ? note.bend_start : 0), "");
    if (t.has(Technique::release)) put_bend(out, note.bend_end - note.bend_height, "<release/>");
}

// The pieces of <articulations> after a staccato: a slide into the note at
// its first piece, out of it at its last.
template <typename Sink>
void put_articulations(Sink& out, const ScoreNote& note, NoteEnds ends)
{
    const TechniqueSet t = note.techniques;
    if (ends.first && t.has(Technique::slide_in_from_below)) out.put("            <scoop/>\n");
    if (ends.first && t.has(Technique::slide_in_from_above)) out.put("            <plop/>\n");
    if (ends.last && t.has(Technique::slide_out_up)) out.put("            <doit/>\n");
    if (ends.last && t.has(Technique::slide_out_down)) out.put("            <falloff/>\n");
}

} // namespace fretscribe::musicxml_techniques
