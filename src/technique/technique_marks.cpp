/*
 * Turns the techniques found on notes into single characters. technique_mark picks one for a note
 * by testing its techniques in a fixed order, and column_marks keeps the strongest mark among the
 * notes that share an onset.
 */
#include "technique/technique_marks.h"

#include <cstddef>
#include <string_view>

namespace fretscribe {

namespace {

// The marks from the weakest: a column shows the strongest of its notes'.
constexpr std::string_view by_strength = " ~rb/\\ph";

// The rank is the position in by_strength, so b is 3 and h is 7. A character missing there would
// give npos and outrank all others, so a new mark must be added to the list too.
std::size_t strength(char mark) { return by_strength.find(mark); }

char slide_mark(bool up) { return up ? '/' : '\\'; }

} // namespace

char technique_mark(std::span<const TechniqueNote> notes, const TrackTechniques& techniques, std::size_t index)
{
    const NoteTechniques& found = techniques.notes[index];
    const TechniqueSet set = found.techniques;
    if (set.has(Technique::hammer_on)) return 'h';
    if (set.has(Technique::pull_off)) return 'p';
    // The direction comes from the two frets: 5 to 7 gives a slide up.
    if (set.has(Technique::slide_from_previous) && found.joined_from != no_note)
        return slide_mark(notes[index].fret > notes[found.joined_from].fret);
    if (set.has(Technique::slide_in_from_below)) return slide_mark(true);
    if (set.has(Technique::slide_in_from_above)) return slide_mark(false);
    if (set.has(Technique::slide_out_up)) return slide_mark(true);
    if (set.has(Technique::slide_out_down)) return slide_mark(false);
    // A pre-bend let down sounds only its release.
    if (set.has(Technique::bend) || (set.has(Technique::pre_bend) && !set.has(Technique::release))) return 'b';
    if (set.has(Technique::release)) return 'r';
    if (set.has(Technique::vibrato)) return '~';
    return ' ';
}

std::vector<char> column_marks(std::span<const TechniqueNote> notes, const TrackTechniques& techniques)
{
    std::vector<char> marks;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // The first note always opens a column, so marks.back() below has an element to refer to.
        if (i == 0 || notes[i].onset != notes[i - 1].onset) marks.push_back(' ');
        const char mark = technique_mark(notes, techniques, i);
        if (strength(mark) > strength(marks.back())) marks.back() = mark;
    }
    return marks;
}

} // namespace fretscribe
