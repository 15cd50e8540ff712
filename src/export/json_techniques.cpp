/*
 * Adds to a note's JSON line the names of its techniques, in the order of the enumerators, then
 * the shape of its bend and the note it is joined from where there are such. The members written
 * start with a comma, so the text has to follow another member and stand before the closing brace.
 * Room is not tested along the way: the caller provides it beforehand.
 */
#include "export/json_techniques.h"

#include <cstring>

#include "base/decimal.h"

namespace fretscribe {

namespace {

char* put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

} // namespace

std::string_view technique_name(Technique technique)
{
    switch (technique) {
    case Technique::bend: return "bend";
    case Technique::release: return "release";
    case Technique::pre_bend: return "pre-bend";
    case Technique::vibrato: return "vibrato";
    case Technique::slide_in_from_below: return "slide in from below";
    case Technique::slide_in_from_above: return "slide in from above";
    case Technique::slide_out_up: return "slide out up";
    case Technique::slide_out_down: return "slide out down";
    case Technique::slide_from_previous: return "slide";
    case Technique::hammer_on: return "hammer-on";
    case Technique::pull_off: return "pull-off";
    }
    return "";
}

char* write_note_techniques(char* out, const NoteTechniques& found, const BendShape* bend)
{
    out = put(out, ",\"techniques\":[");
    // The separator carries the opening quote of the next name, so one technique gives ["bend"],
    // two give ["bend","vibrato"], and none leaves [].
    const char* separator = "\"";
    // The loop counts on pull_off being the last enumerator and on values without gaps from 0; a
    // technique added after it would not be written.
    for (int t = 0; t <= static_cast<int>(Technique::pull_off); ++t) {
        const auto technique = static_cast<Technique>(t);
        if (!found.techniques.has(technique)) continue;
        out = put(put(put(out, separator), technique_name(technique)), "\"");
        separator = ",\"";
    }
    out = put(out, "]");
    if (bend != nullptr) {
        out = put(out, ",\"bend\":{\"start\":");
        out = write_signed_decimal(out, bend->start);
        out = put(out, ",\"height\":");
        out = write_signed_decimal(out, bend->peak);
        out = put(out, ",\"end\":");
        out = write_signed_decimal(out, bend->end);
        out = put(out, ",\"height_at\":");
        out = write_decimal(out, bend->peak_at);
        out = put(out, ",\"end_at\":");
        out = write_decimal(out, bend->end_at);
        out = put(out, "}");
    }
    if (found.joined_from != no_note) {
        out = put(out, ",\"from\":");
        out = write_decimal(out, found.joined_from);
    }
    return out;
}

} // namespace fretscribe
