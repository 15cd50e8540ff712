#include "export/json_document.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "export/document_text.h"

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
    }
    return "";
}

void JsonWriter::put_number(std::int64_t value)
{
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out_.put(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void JsonWriter::put_string(std::string_view text)
{
    static constexpr std::string_view hex = "0123456789abcdef";
    out_.put('"');
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte == '"' || byte == '\\') {
            out_.put('\\');
            out_.put(static_cast<char>(byte));
            text.remove_prefix(1);
        } else if (byte < 0x20U || byte == 0x7FU) {
            const std::array<char, 6> escape{'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xFU]};
            out_.put(std::string_view(escape.data(), escape.size()));
            text.remove_prefix(1);
        } else if (const std::size_t length = utf8_length(text); length > 0) {
            out_.put(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            out_.put(replacement_character);
            text.remove_prefix(1);
        }
    }
    out_.put('"');
}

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
    out_.put(",\n\"tracks\": [");
}

void JsonWriter::begin_part(const DocumentPart& part)
{
    out_.put(first_track_ ? "\n" : ",\n");
    first_track_ = false;
    first_note_ = true;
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

// A line of a note is written straight into the output's room: a run writes
// one for every note of the file.
class NoteLine {
public:
    explicit NoteLine(char* room) : start_(room), at_(room) {}
    void text(std::string_view piece)
    {
        std::memcpy(at_, piece.data(), piece.size());
        at_ += piece.size();
    }
    void number(std::int64_t value) { at_ = std::to_chars(at_, at_ + 24, value).ptr; }
    std::size_t length() const { return static_cast<std::size_t>(at_ - start_); }

private:
    char* start_;
    char* at_;
};

// Enough for the longest line: eight numbers of at most 20 digits, the
// longest reason and the keys. A mark is one of the note store's (a space or
// a capital letter), which needs no escaping.
constexpr std::size_t longest_note_line = 400;

} // namespace

void JsonWriter::add_note(const DocumentNote& note)
{
    char* const room = out_.extend(longest_note_line);
    NoteLine line(room);
    line.text(first_note_ ? "\n{\"onset\":" : ",\n{\"onset\":");
    first_note_ = false;
    line.number(static_cast<std::int64_t>(note.onset));
    line.text(",\"duration\":");
    line.number(static_cast<std::int64_t>(note.duration));
    line.text(",\"pitch\":");
    line.number(note.note);
    line.text(",\"channel\":");
    line.number(note.channel);
    line.text(",\"mark\":\"");
    line.text(std::string_view(&note.mark, 1));
    line.text("\",\"column\":");
    line.number(note.column);
    if (note.placement.why_not == NotShown::shown) {
        line.text(",\"string\":");
        line.number(note.placement.string + 1);
        line.text(",\"fret\":");
        line.number(note.placement.fret);
        line.text(",\"sounding\":");
        line.number(note.pitch);
        line.text("}");
    } else {
        line.text(",\"string\":null,\"fret\":null,\"sounding\":null,\"reason\":\"");
        line.text(reason_of(note.placement.why_not));
        line.text("\"}");
    }
    out_.give_back(longest_note_line - line.length());
}

void JsonWriter::end_part() { out_.put(first_note_ ? "]}" : "\n]}"); }

void JsonWriter::end() { out_.put(first_track_ ? "]\n}\n" : "\n]\n}\n"); }

} // namespace fretscribe
