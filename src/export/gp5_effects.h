#pragma once
// A note's techniques (--techniques) as a Guitar Pro 5 file's note effects:
// a bend with its points, a hammer-on or pull-off on the note it starts
// from, a slide (a shift slide to the next note, or into or out of the
// note), vibrato; and staccato beside them. The note's flags say that
// effects follow (0x08); then two bytes of flags, the bend, the slide.
//
// A note cut into tied beats takes what happens at its onset (its bend, a
// slide into it) on its first beat, what leads on (a hammer-on, a slide to
// the next note or out of it) on its last, vibrato on each.

#include <cstddef>
#include <cstdint>

#include "score/score_events.h"
#include "technique/techniques.h"

namespace fretscribe::gp5_effects {

// The most effect bytes of one note: the flags, a bend of three points, a slide.
inline constexpr std::size_t longest = 2 + (1 + 4 + 4 + 3 * 9) + 1;

// Which of its note's beats a beat is.
struct BeatOfNote {
    bool onset = true; // its first
    bool end = true;   // its last
};

constexpr int first_bend = 0x01, first_legato = 0x02;
constexpr int second_staccato = 0x01, second_slide = 0x08, second_vibrato = 0x40;

inline bool bent(const ScoreNote& note)
{
    return note.techniques.has(Technique::bend) || note.techniques.has(Technique::pre_bend);
}

inline int first_flags(const ScoreNote& note, BeatOfNote beat)
{
    const bool legato = note.starts.has(Technique::hammer_on) || note.starts.has(Technique::pull_off);
    return (beat.onset && bent(note) ? first_bend : 0) | (beat.end && legato ? first_legato : 0);
}

// The slide byte's bits: 0x01 a shift slide to the next note, 0x04 out
// downwards, 0x08 out upwards, 0x10 in from below, 0x20 in from above.
inline int slide_bits(const ScoreNote& note, BeatOfNote beat)
{
    const TechniqueSet t = note.techniques;
    int bits = 0;
    if (beat.end && note.starts.has(Technique::slide_from_previous)) bits |= 0x01;
    if (beat.end && t.has(Technique::slide_out_down)) bits |= 0x04;
    if (beat.end && t.has(Technique::slide_out_up)) bits |= 0x08;
    if (beat.onset && t.has(Technique::slide_in_from_below)) bits |= 0x10;
    if (beat.onset && t.has(Technique::slide_in_from_above)) bits |= 0x20;
    return bits;
}

inline int second_flags(const ScoreNote& note, BeatOfNote beat, bool staccato)
{
    return (staccato ? second_staccato : 0) | (slide_bits(note, beat) != 0 ? second_slide : 0) |
           (note.techniques.has(Technique::vibrato) ? second_vibrato : 0);
}

inline bool any(const ScoreNote& note, BeatOfNote beat, bool staccato)
{
    return first_flags(note, beat) != 0 || second_flags(note, beat, staccato) != 0;
}

// Guitar Pro's bend kinds, and its heights: 25 a quarter tone.
enum BendKind : int { bend = 1, bend_release = 2, pre_bend = 4, pre_bend_release = 5 };
constexpr int height_of_quarter = 25;

template <typename Sink>
void put_point(Sink& out, int at, int quarters)
{
    out.put_int(at);
    out.put_int(quarters * height_of_quarter);
    out.put(0); // no vibrato at the point
}

template <typename Sink>
void put_bend(Sink& out, const ScoreNote& note)
{
    const TechniqueSet t = note.techniques;
    const bool pre = t.has(Technique::pre_bend) && !t.has(Technique::bend);
    const bool release = t.has(Technique::release);
    const int start = t.has(Technique::pre_bend) ? note.bend_start : 0;
    out.put(pre ? (release ? pre_bend_release : BendKind::pre_bend) : (release ? bend_release : BendKind::bend));
    out.put_int(note.bend_height * height_of_quarter);
    out.put_int(release || !pre ? 3 : 2);
    put_point(out, 0, start);
    if (pre) {
        // Held, or let down to where it ends.
        if (release) put_point(out, note.bend_end_at, note.bend_end);
        put_point(out, bend_points, release ? note.bend_end : start);
        return;
    }
    put_point(out, note.bend_height_at, note.bend_height);
    if (release) {
        put_point(out, note.bend_end_at, note.bend_end);
    } else {
        put_point(out, bend_points, note.bend_height);
    }
}

// The effect bytes after the note's own.
template <typename Sink>
void put_effects(Sink& out, const ScoreNote& note, BeatOfNote beat, bool staccato)
{
    const int first = first_flags(note, beat);
    const int second = second_flags(note, beat, staccato);
    out.put(first);
    out.put(second);
    if ((first & first_bend) != 0) put_bend(out, note);
    if ((second & second_slide) != 0) out.put(slide_bits(note, beat));
}

} // namespace fretscribe::gp5_effects
