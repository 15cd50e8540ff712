/*
 * Finds the playing techniques of a track's placed notes from their timing, frets, loudness and
 * channel gestures. find_techniques first links each note to the next on its string, then walks
 * the notes forward, cutting each one where the next begins. For each note it reads the wheel's
 * shape, which wheel_techniques turns into bends and slides, then the modulation, and then how the
 * note joins the one before on its string. The order matters, because cursors for each string and
 * channel move forward through the gesture lists from note to note.
 */
#include "technique/technique_rule.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

#include "fingering/tunings.h"
#include "technique/timed_cursor.h"
#include "technique/wheel_shape.h"

namespace fretscribe {

namespace {

constexpr std::size_t strings = StringVectors::most;

// The range test also guards the arrays indexed by string below, so a note must pass it before its
// string is used as an index.
bool shown(const TechniqueNote& note) { return note.string >= 0 && static_cast<std::size_t>(note.string) < strings; }

// An end too large for 64 bits is held at the largest value, so the end is never before the onset.
std::uint64_t end_of(const TechniqueNote& note)
{
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return note.duration > most - note.onset ? most : note.onset + note.duration;
}

// A string's cursors on each of its channels' lists: a string's notes come
// one after another, so that each steps forward through the lists.
struct Cursors {
    TimedCursor wheel;
    TimedCursor bend_range;
    TimedCursor modulation;
    TimedCursor portamento_time;
    TimedCursor portamento_switch;
    TimedCursor portamento_control;
};

// Cents to quarter tones, to the nearest, and never past the bend range.
class Quarters {
public:
    // A range of 200 cents allows 4 quarter tones either way. A negative range counts as 0, which
    // keeps the clamp's lower bound from passing its upper one.
    explicit Quarters(int range) : most_(std::max(range, 0) / 50) {}
    int operator()(int cents) const
    {
        // Integer division cuts towards zero, so each sign is rounded on its own: 74 cents give 1
        // and 75 give 2, and -74 and -75 give -1 and -2.
        const int quarters = cents >= 0 ? (cents + 25) / 50 : -((25 - cents) / 50);
        return std::clamp(quarters, -most_, most_);
    }

private:
    int most_;
};

// The wheel's techniques on one note, and its bend's shape when bent.
void wheel_techniques(const WheelShape& shape, int range, std::uint64_t onset, const TechniqueWeights& w,
                      NoteTechniques& found, TrackTechniques& track)
{
    const Quarters quarters(range);
    // Enough turns within a narrow enough swing make a vibrato. The peak and end are then taken
    // from the centre line, so that the wobble itself is not read as a bend.
    const bool wobble = shape.turns >= w.vibrato_turns && shape.widest_swing <= w.vibrato_widest_swing;
    const int start = quarters(shape.start);
    const int peak = quarters(wobble ? shape.centre_peak : shape.peak);
    const int end = quarters(wobble ? shape.centre_end : shape.end);
    const int low = quarters(shape.low);
    const std::uint64_t peak_at = wobble ? shape.centre_peak_at : shape.peak_at;
    TechniqueSet& set = found.techniques;
    if (wobble) set.add(Technique::vibrato);

    // A start higher than the widest bend cannot be a pre-bend; it can only be a slide in from
    // above.
    const bool from_above = start > w.widest_bend;
    if (start >= 1 && !from_above) set.add(Technique::pre_bend);
    if (from_above && start - low >= w.least_slide) set.add(Technique::slide_in_from_above);
    if (start <= -w.least_slide && peak - start >= w.least_slide) set.add(Technique::slide_in_from_below);
    // A start below the note counts as 0 here, so a move from -4 to 2 rises 2, not 6; the climb up
    // to the note is left to the slide in from below.
    const int rise = peak - std::max(start, 0);
    if (!from_above && rise >= w.least_bend && peak <= w.widest_bend) set.add(Technique::bend);
    if (!from_above && rise >= w.least_slide && peak > w.widest_bend) set.add(Technique::slide_out_up);
    const bool bent = set.has(Technique::bend) || set.has(Technique::pre_bend);
    // The height a release falls from: the peak of a bend, or the start of a pre-bend that rises
    // no further.
    const int height = set.has(Technique::bend) ? peak : start;
    if (bent && end < height) set.add(Technique::release);
    if (end <= -w.least_slide && peak - end >= w.least_slide) set.add(Technique::slide_out_down);
    if (!bent) return;

    BendShape bend;
    bend.start = static_cast<std::int16_t>(set.has(Technique::pre_bend) ? start : 0);
    bend.peak = static_cast<std::int16_t>(height);
    // Times in the shape count from the note's onset. A pre-bend without a further bend is at its
    // height from the start, hence 0.
    bend.peak_at = set.has(Technique::bend) ? peak_at - onset : 0;
    // A release ends no lower than the fretted pitch; a bend without one stays at its height, and
    // its end time is that of its peak.
    bend.end = static_cast<std::int16_t>(set.has(Technique::release) ? std::max(end, 0) : height);
    bend.end_at = set.has(Technique::release) ? shape.end_at - onset : bend.peak_at;
    // Taken before the push, so that it is the index of the bend about to be added.
    found.bend = static_cast<std::uint32_t>(track.bends.size());
    track.bends.push_back(bend);
}

bool modulated(const ChannelGestures& gestures, Cursors& cursors, std::uint64_t from, std::uint64_t to,
               const TechniqueWeights& w)
{
    const std::span<const TimedValue> values = gestures.modulation;
    std::size_t next = cursors.modulation.after(values, from);
    // A value set before the note and still in force counts too, with 0 where none was set. The
    // loop then tests changes up to, but not including, the note's end.
    if (value_before(values, next, 0) >= w.least_modulation) return true;
    for (; next < values.size() && values[next].tick() < to; ++next) {
        if (values[next].value() >= w.least_modulation) return true;
    }
    return false;
}

// Portamento joins `before` to `note`: a portamento control between their
// onsets names the note to glide from, or the switch is on at the onset,
// with a time above 0, and the notes meet.
bool glides(const ChannelGestures& gestures, Cursors& cursors, const TechniqueNote& before, const TechniqueNote& note,
            bool meet, const TechniqueWeights& w)
{
    const std::size_t control = cursors.portamento_control.after(gestures.portamento_control, before.onset);
    if (control < gestures.portamento_control.size() && gestures.portamento_control[control].tick() <= note.onset)
        return true;
    if (!meet) return false;
    const std::size_t on = cursors.portamento_switch.after(gestures.portamento_switch, note.onset);
    const std::size_t time = cursors.portamento_time.after(gestures.portamento_time, note.onset);
    // A switch never set counts as off, but a time never set counts as 1, so the switch alone is
    // enough to glide.
    return value_before(gestures.portamento_switch, on, 0) >= w.portamento_on &&
           value_before(gestures.portamento_time, time, 1) > 0;
}

// How `note` is joined to the note before it on its string, if it is.
void legato_techniques(const ChannelGestures& gestures, Cursors& cursors, const TechniqueNote& before,
                       const TechniqueNote& note, std::uint32_t before_index, NoteTechniques& found,
                       const TechniqueWeights& w)
{
    // Notes that start together, or repeat a fret, are not joined.
    if (note.onset <= before.onset || note.fret == before.fret) return;
    const std::uint64_t before_end = end_of(before);
    const bool meet = note.onset <= before_end;
    // Portamento is tested first and ends the search, so a glide is not marked as a hammer-on or
    // pull-off as well.
    if (glides(gestures, cursors, before, note, meet, w)) {
        found.techniques.add(Technique::slide_from_previous);
        found.joined_from = before_index;
        return;
    }
    if (!meet || std::abs(note.fret - before.fret) > w.legato_frets) return;
    const std::uint64_t overlap = before_end - note.onset;
    // Overlapping notes are slurred when the overlap is a small enough part of the new note: at 50
    // percent, a note of 480 ticks allows less than 240. Notes that only touch need the second to
    // be softer: with legato_softer at 10, a velocity of 80 must follow one of at least 90.
    const bool slurred = overlap > 0
                             ? overlap * 100 < note.duration * static_cast<std::uint64_t>(w.most_overlap_percent)
                             : note.velocity + w.legato_softer <= before.velocity;
    if (!slurred) return;
    found.techniques.add(note.fret > before.fret ? Technique::hammer_on : Technique::pull_off);
    found.joined_from = before_index;
}

} // namespace

TrackTechniques find_techniques(std::span<const TechniqueNote> notes, const PerformanceView& performance,
                                const TechniqueWeights& weights)
{
    TrackTechniques track;
    track.notes.resize(notes.size());
    // The next note on each note's string, found from the end.
    std::vector<std::uint32_t> next_on_string(notes.size(), no_note);
    std::array<std::uint32_t, strings> later;
    later.fill(no_note);
    // Walking backwards, later holds the nearest following note of each string. For notes on
    // strings 3, 5 and 3, the first gets index 2 and the others no_note.
    for (std::size_t i = notes.size(); i-- > 0;) {
        if (!shown(notes[i])) continue;
        std::uint32_t& next = later[static_cast<std::size_t>(notes[i].string)];
        next_on_string[i] = next;
        next = static_cast<std::uint32_t>(i);
    }

    std::array<std::array<Cursors, 16>, strings> cursors{};
    std::array<std::uint32_t, strings> last;
    last.fill(no_note);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const TechniqueNote& note = notes[i];
        if (!shown(note)) continue;
        const auto string = static_cast<std::size_t>(note.string);
        const ChannelGestures& gestures = performance.of(note.channel);
        Cursors& at = cursors[string][static_cast<std::size_t>((note.channel - 1) & 15)];
        NoteTechniques& found = track.notes[i];

        // A string sounds one note at a time: the next one on it ends this one.
        std::uint64_t to = end_of(note);
        // A note from 0 to 480 ends at 240 if the next one on its string starts there, but keeps
        // 480 if that starts at 960.
        if (next_on_string[i] != no_note) to = std::clamp(notes[next_on_string[i]].onset, note.onset, to);
        // The range in force at the onset serves the whole note.
        const int range = value_before(gestures.bend_range, at.bend_range.after(gestures.bend_range, note.onset),
                                       default_bend_range);
        const std::size_t next_move = at.wheel.after(gestures.wheel, note.onset);
        const WheelShape shape =
            read_wheel(gestures.wheel, next_move, note.onset, to, range, weights.vibrato_least_swing);
        wheel_techniques(shape, range, note.onset, weights, found, track);
        if (modulated(gestures, at, note.onset, to, weights)) found.techniques.add(Technique::vibrato);

        const std::uint32_t before = last[string];
        // The gestures are those of this note's channel, even if the note before was on another.
        // The string's last note is updated only afterwards, or the note would be compared with
        // itself.
        if (before != no_note) legato_techniques(gestures, at, notes[before], note, before, found, weights);
        last[string] = static_cast<std::uint32_t>(i);
    }
    return track;
}

} // namespace fretscribe
