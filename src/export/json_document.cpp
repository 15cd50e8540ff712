#include "export/json_document.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "export/json_text.h"

namespace fretscribe {

std::string_view reason_of(NotShown why_not)
{
    switch (why_not) {
    case NotShown::shown: return "";
    case NotShown::below_lowest_string: return "below the lowest string";
    case NotShown::out_of_reach: return "out of reach";
    case NotShown::column_marked: return "column marked";
    case NotShown::string_taken: return "string taken";
    case NotShown::hand_full: return "hand full";
    case NotShown::unison: return "unison";
    case NotShown::channel_no_string: return "channel of no string";
    case NotShown::not_on_its_string: return "not on its string";
    }
    return "";
}

void JsonWriter::put_number(std::int64_t value) { out_.put_decimal(value); }

void JsonWriter::put_string(std::string_view text) { put_json_string(out_, text); }

void JsonWriter::put_key(std::string_view key, std::string_view text)
{
    out_.put('"');
    out_.put(key);
    out_.put("\": ");
    put_string(text);
}

void JsonWriter::begin(const DocumentFile& file, const std::vector<DocumentPart>&)
{
    out_.put("{\n\"format\": \"fretscribe-tab\",\n\"version\": ");
    put_number(json_version);
    out_.put(",\n\"file\": {");
    put_key("name", file.name);
    out_.put(", \"type\": ");
    put_number(file.type);
    out_.put(", \"division\": ");
    put_number(file.division);
    out_.put(", \"tracks\": ");
    put_number(file.tracks);
    out_.put("},\n");
    put_key("fingering", file.fingering);
    if (file.string_channels != 0) {
        out_.put(",\n\"string_channels\": ");
        put_number(file.string_channels);
    }
    put_changes();
    out_.put(",\n\"tracks\": [");
}

void JsonWriter::begin_part(const DocumentPart& part)
{
    out_.put(first_track_ ? "\n" : ",\n");
    first_track_ = false;
    first_note_ = true;
    if (time_map_) time_map_->restart();
    first_onset_ = true;
    out_.put("{\"number\": ");
    put_number(part.number);
    out_.put(",\n\"texts\": {");
    static constexpr std::array<std::pair<std::string_view, std::string TrackTexts::*>, 7> text_keys{{
        {"name", &TrackTexts::track_name},
        {"copyright", &TrackTexts::copyright_notice},
        {"text", &TrackTexts::text_event},
        {"instrument", &TrackTexts::instrument_name},
        {"lyric", &TrackTexts::lyric},
        {"marker", &TrackTexts::text_marker},
        {"cue", &TrackTexts::cue_point},
    }};
    for (std::size_t i = 0; i < text_keys.size(); ++i) {
        if (i > 0) out_.put(", ");
        put_key(text_keys[i].first, part.texts->*text_keys[i].second);
    }
    out_.put("},\n\"tuning\": [");
    for (std::size_t i = 0; i < part.tuning.size(); ++i) {
        if (i > 0) out_.put(", ");
        put_number(part.tuning[i]);
    }
    out_.put("],\n");
    if (part.octave) {
        out_.put("\"octave\": ");
        put_number(*part.octave);
        out_.put(",\n");
    }
    if (part.capo) {
        out_.put("\"capo\": ");
        put_number(*part.capo);
        out_.put(",\n");
    }
    out_.put("\"program\": ");
    if (part.program < 0) {
        out_.put("null");
    } else {
        put_number(part.program);
    }
    out_.put(",\n\"key\": {\"fifths\": ");
    put_number(part.key.fifths);
    out_.put(part.key.minor ? ", \"mode\": \"minor\"" : ", \"mode\": \"major\"");
    out_.put(part.key.estimated ? ", \"estimated\": true}" : ", \"estimated\": false}");
    out_.put(",\n\"end\": ");
    put_number(static_cast<std::int64_t>(part.end));
    out_.put(",\n\"notes\": [");
}

namespace {

// A whole number and millionths of one, as a JSON number with at least one
// decimal and no trailing zeros: 2.0, 0.25, 1.333333.
template <typename Sink>
[[gnu::always_inline]] inline void put_millionths(Sink& out, std::uint64_t whole, std::uint32_t millionths)
{
    out.put_decimal(whole);
    if (millionths == 0) {
        out.put(".0");
        return;
    }
    // The six digits two at a time, then back over the zeros at the end.
    char* const at = out.take(7);
    at[0] = '.';
    const char* pairs = decimal_pairs();
    std::memcpy(at + 1, pairs + 2 * (millionths / 10000), 2);
    std::memcpy(at + 3, pairs + 2 * (millionths / 100 % 100), 2);
    std::memcpy(at + 5, pairs + 2 * (millionths % 100), 2);
    std::size_t length = 7;
    while (at[length - 1] == '0') --length;
    out.advance(length);
}

template <typename Sink>
[[gnu::always_inline]] inline void put_seconds(Sink& out, Microseconds time)
{
    put_millionths(out, time / 1000000, static_cast<std::uint32_t>(time % 1000000));
}

} // namespace

JsonWriter::JsonWriter(Output& out, const Timeline& timeline) : out_(out)
{
    if (timeline.division != 0) time_map_.emplace(timeline);
}

// The tempo and meter changes, one a line.
void JsonWriter::put_changes()
{
    out_.put(",\n\"tempos\": [");
    if (time_map_) {
        const char* separator = "\n";
        for (const TimeMap::Tempo& tempo : time_map_->tempos()) {
            out_.put(separator);
            separator = ",\n";
            out_.put("{\"tick\": ");
            out_.put_decimal(tempo.tick);
            out_.put(", \"microseconds_per_quarter\": ");
            out_.put_decimal(std::uint64_t{tempo.microseconds_per_quarter});
            out_.put(", \"seconds\": ");
            OutputCursor cursor(out_);
            put_seconds(cursor, tempo.at);
            cursor.put('}');
        }
        if (!time_map_->tempos().empty()) out_.put('\n');
    }
    out_.put("],\n\"meters\": [");
    if (time_map_) {
        const char* separator = "\n";
        for (const TimeMap::Meter& meter : time_map_->meters()) {
            out_.put(separator);
            separator = ",\n";
            out_.put("{\"tick\": ");
            out_.put_decimal(meter.tick);
            out_.put(", \"beats\": ");
            out_.put_decimal(std::int64_t{meter.beats});
            out_.put(", \"beat_type\": ");
            out_.put_decimal(std::int64_t{meter.beat_type});
            out_.put(", \"measure\": ");
            out_.put_decimal(meter.measure);
            out_.put('}');
        }
        if (!time_map_->meters().empty()) out_.put('\n');
    }
    out_.put(']');
}

void JsonWriter::add_note(const DocumentNote& note)
{
    OutputCursor line(out_); // a run writes one for every note of the file
    line.put(first_note_ ? "\n{\"onset\":" : ",\n{\"onset\":");
    first_note_ = false;
    line.put_decimal(note.onset);
    line.put(",\"duration\":");
    line.put_decimal(note.duration);
    if (time_map_) {
        // A chord's notes share their onset's time and place.
        if (first_onset_ || note.onset != onset_) {
            onset_ = note.onset;
            onset_time_ = time_map_->time_at_onset(note.onset);
            onset_place_ = time_map_->place_at_onset(note.onset);
            first_onset_ = false;
        }
        line.put(",\"onset_seconds\":");
        put_seconds(line, onset_time_);
        line.put(",\"duration_seconds\":");
        put_seconds(line, time_map_->time_after_onset(note.onset + note.duration) - onset_time_);
        line.put(",\"measure\":");
        line.put_decimal(onset_place_.measure);
        line.put(",\"beat\":");
        put_millionths(line, onset_place_.beat, onset_place_.beat_millionths);
    } else {
        line.put(",\"onset_seconds\":null,\"duration_seconds\":null,\"measure\":null,\"beat\":null");
    }
    line.put(",\"pitch\":");
    line.put_decimal(std::int64_t{note.note});
    line.put(",\"channel\":");
    line.put_decimal(std::int64_t{note.channel});
    line.put(",\"velocity\":");
    line.put_decimal(std::uint64_t{note.velocity});
    // A mark is one of the note store's (a space or a capital letter), which needs no escaping.
    line.put(",\"mark\":\"");
    line.put(note.mark);
    line.put("\",\"column\":");
    line.put_decimal(std::uint64_t{note.column});
    if (note.placement.why_not == NotShown::shown) {
        line.put(",\"string\":");
        line.put_decimal(std::int64_t{note.placement.string + 1});
        line.put(",\"fret\":");
        line.put_decimal(std::int64_t{note.placement.fret});
        line.put(",\"sounding\":");
        line.put_decimal(std::int64_t{note.pitch});
        line.put('}');
    } else {
        line.put(",\"string\":null,\"fret\":null,\"sounding\":null,\"reason\":\"");
        line.put(reason_of(note.placement.why_not));
        line.put("\"}");
    }
}

void JsonWriter::end_part() { out_.put(first_note_ ? "]}" : "\n]}"); }

void JsonWriter::end() { out_.put(first_track_ ? "]\n}\n" : "\n]\n}\n"); }

} // namespace fretscribe
