/*
 * Checks and counts a MusicXML score by plain text search, without building a tree. The check goes
 * part by part and measure by measure, adds up the note durations and compares them with the time
 * signature in force. It keeps only the first fault found. The counts come from searching for the
 * openings of tags.
 */
#include "tabcheck/score_check.h"

#include <charconv>
#include <cstddef>

namespace tabcheck {

namespace {

// The text of the first <name>...</name> in `element`, or "".
std::string_view child_text(std::string_view element, std::string_view name)
{
    // Matches only a tag without attributes, and the text ends at the next < of any kind.
    const std::string open = "<" + std::string(name) + ">";
    const std::size_t start = element.find(open);
    if (start == std::string_view::npos) return {};
    const std::size_t from = start + open.size();
    const std::size_t end = element.find('<', from);
    return end == std::string_view::npos ? std::string_view{} : element.substr(from, end - from);
}

std::uint64_t number_of(std::string_view text)
{
    // Stays 0 when the text does not start with a digit, as with a missing child.
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Calls visit(element) for each <name ...>...</name> in `text`, in order.
template <typename Visit>
void each_element(std::string_view text, std::string_view name, Visit visit)
{
    const std::string open = "<" + std::string(name);
    const std::string close = "</" + std::string(name) + ">";
    for (std::size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at)) {
        const char after = at + open.size() < text.size() ? text[at + open.size()] : '\0';
        // A search for <part also finds <part-list>; the character after the name tells them
        // apart.
        if (after != '>' && after != ' ') {
            at += open.size();
            continue;
        }
        // Takes the first closing tag, so an element must not contain another of the same name.
        const std::size_t end = text.find(close, at);
        if (end == std::string_view::npos) return;
        visit(text.substr(at, end + close.size() - at));
        at = end + close.size();
    }
}

std::uint64_t count_of(std::string_view text, std::string_view piece)
{
    std::uint64_t count = 0;
    // Moves on by the piece's length, so the piece must not be empty or the loop would not end.
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

} // namespace

std::string score_fault(std::string_view score)
{
    std::string fault;
    std::uint64_t parts = 0;
    each_element(score, "part", [&](std::string_view part) {
        ++parts;
        // Each part starts afresh, and its measures inherit these until one states new values.
        // Divisions of 0 make a part that never states them fail.
        std::uint64_t divisions = 0;
        std::uint64_t beats = 4;
        std::uint64_t beat_type = 4;
        std::uint64_t number = 0;
        each_element(part, "measure", [&](std::string_view measure) {
            ++number;
            // Later measures are still counted, but they cannot replace the first fault.
            if (!fault.empty()) return;
            if (const std::string_view d = child_text(measure, "divisions"); !d.empty()) divisions = number_of(d);
            if (const std::string_view b = child_text(measure, "beats"); !b.empty()) beats = number_of(b);
            if (const std::string_view t = child_text(measure, "beat-type"); !t.empty()) beat_type = number_of(t);
            std::uint64_t filled = 0;
            each_element(measure, "note", [&](std::string_view note) {
                // A chord's further notes sound with its first and take up no more time.
                if (note.find("<chord/>") == std::string_view::npos)
                    filled += number_of(child_text(note, "duration"));
            });
            // Both sides times the beat type: a beat of an eighth is half a quarter.
            if (divisions == 0 || beat_type == 0 || filled * beat_type != 4 * divisions * beats) {
                fault = "part " + std::to_string(parts) + ", measure " + std::to_string(number) + " holds " +
                        std::to_string(filled) + " divisions, not " + std::to_string(beats) + "/" +
                        std::to_string(beat_type) + " of " + std::to_string(divisions) + " a quarter";
            }
        });
        if (number == 0 && fault.empty()) fault = "part " + std::to_string(parts) + " has no measure";
    });
    if (parts == 0 && fault.empty()) fault = "the score has no part";
    return fault;
}

ScoreCounts count_score(std::string_view score)
{
    ScoreCounts counts;
    // With the attribute in the pattern, <part-list> and <score-part id= are not counted.
    counts.parts = count_of(score, "<part id=");
    counts.measures = count_of(score, "<measure ");
    counts.tempos = count_of(score, "<sound tempo=");
    return counts;
}

} // namespace tabcheck
