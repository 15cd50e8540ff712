/*
 * Streams a part's lyrics into the output as one JSON member, an array with one object a line.
 * Syllables are pulled one at a time from PartSyllables, and the first is fetched before anything
 * is written, so that a part without any leaves the document untouched. Separators go before the
 * second and later objects, never after the last.
 */
#include "export/json_lyrics.h"

#include <optional>
#include <string_view>

#include "export/json_note_line.h"
#include "export/json_text.h"

namespace fretscribe {

namespace {

std::string_view break_value(LyricBreak starts)
{
    switch (starts) {
    case LyricBreak::none: return "null";
    case LyricBreak::line: return "\"line\"";
    case LyricBreak::paragraph: return "\"paragraph\"";
    }
    return "null";
}

void put_syllable(Output& out, const Syllable& syllable, const TimeMap* times)
{
    out.put("{\"tick\":");
    out.put_decimal(syllable.tick);
    out.put(",\"seconds\":");
    if (times == nullptr) {
        out.put("null");
    } else {
        // Room is taken at its widest and the unused end returned at once: 0.25 uses 4 of the 28
        // characters and gives back 24.
        char* const seconds = out.extend(widest_seconds);
        out.give_back(widest_seconds -
                      static_cast<std::size_t>(write_seconds(seconds, times->time_at(syllable.tick)) - seconds));
    }
    out.put(",\"text\":");
    put_json_string(out, syllable.text);
    out.put(",\"syllabic\":\"");
    out.put(syllabic_name(syllable.syllabic));
    out.put("\",\"break\":");
    out.put(break_value(syllable.starts));
    out.put('}');
}

} // namespace

void put_lyrics(Output& out, const LyricSources& sources, const TimeMap* times)
{
    PartSyllables syllables(sources);
    std::optional<Syllable> syllable = syllables.next();
    if (!syllable) return;
    out.put(",\n\"lyrics\": [\n");
    put_syllable(out, *syllable, times);
    while ((syllable = syllables.next())) {
        out.put(",\n");
        put_syllable(out, *syllable, times);
    }
    out.put("\n]");
}

} // namespace fretscribe
