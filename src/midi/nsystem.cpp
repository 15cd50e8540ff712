#include "midi/nsystem.h"

#include <string>
#include <string_view>

#include "driver/error.h"
#include "midi/rbyte.h"
#include "midi/rvar.h"
#include "midi/strings.h"

namespace fretscribe {

namespace {

// A text field holds 199 characters and its terminator.
constexpr std::size_t text_capacity = 199;

std::int16_t read_length(ReaderState& reader)
{
    return static_cast<std::int16_t>(read_variable_len(reader) & 0xFFFFU);
}

void skip_bytes(ReaderState& reader, std::int16_t count)
{
    for (std::int16_t i = 0; i < count; ++i) read_byte(reader);
}

struct TextKind {
    std::string TrackTexts::*field;
    std::string_view label;        // traced with the stored text
    std::string_view length_label; // traced with the length before the bytes are read, when not empty
    bool blank_control_bytes;
    bool trimmed;
};

TextKind text_kind(std::int16_t stype)
{
    switch (stype) {
    case 0x01: return {&TrackTexts::text_event, "Text event", "", true, true};
    case 0x02: return {&TrackTexts::copyright_notice, "Copyright Notice", "", true, true};
    case 0x03: return {&TrackTexts::track_name, "Track name", "", false, true};
    case 0x04: return {&TrackTexts::instrument_name, "Instrument name", "", false, true};
    case 0x05: return {&TrackTexts::lyric, "Lyric", "", false, true};
    case 0x06: return {&TrackTexts::text_marker, "Text Marker name", "", false, false};
    case 0x07: return {&TrackTexts::cue_point, "Cue Point name", "CUE POINT", false, false};
    default: return {&TrackTexts::misc_text, "Misc text", "MISC TEXT", false, false};
    }
}

void read_text(Program& g, std::int16_t stype)
{
    ReaderState& reader = g.reader;
    Output& out = *g.console.output_file;
    const TextKind kind = text_kind(stype);
    const std::int16_t len = read_length(reader);
    if (g.settings.debug && !kind.length_label.empty()) out.format<"%s len = %d.\n">(kind.length_label, len);

    std::string& text = reader.staging.*kind.field;
    text.clear();
    for (std::int16_t i = 0; i < len; ++i) {
        auto c = static_cast<char>(read_byte(reader) & 0xFF);
        // Control bytes, and bytes that are negative as signed characters, become spaces.
        if (kind.blank_control_bytes && static_cast<std::int8_t>(c) < 0x20) c = ' ';
        if (text.size() < text_capacity) text.push_back(c);
    }
    // A zero byte of the text's own ends it, as the terminator would.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    if (kind.trimmed) trim_string(text);
    if (g.settings.debug) out.format<"MIDI: %s '%s'.\n">(kind.label, text);
    g.db.current_track->*kind.field = text;
}

} // namespace

[[gnu::noinline]] std::int16_t note_system(Program& g)
{
    ReaderState& reader = g.reader;
    Output& out = *g.console.output_file;
    const bool debug = g.settings.debug != 0;
    const std::int16_t stype = read_byte(reader);

    if (stype >= 0x01 && stype <= 0x0F) {
        read_text(g, stype);
        return 1;
    }
    switch (stype) {
    case 0x00: {
        const std::int16_t len = read_length(reader);
        if (debug) out.format<"Sequence len = %d.\n">(len);
        const std::int32_t high = read_byte(reader);
        const std::int32_t low = read_byte(reader);
        const auto sequence_number = static_cast<std::uint32_t>(high * 256 + low);
        if (debug) out.format<"MIDI: Sequence number '%ld'.\n">(static_cast<std::int32_t>(sequence_number));
        return 1;
    }
    case 0x20:
    case 0x21:
    case 0x74:
    case 0x7F: {
        skip_bytes(reader, read_length(reader));
        if (debug) {
            out.put(stype == 0x20   ? "Unknown 0x20.\n"
                    : stype == 0x21 ? "Unknown 0x21.\n"
                    : stype == 0x74 ? "Sequencer specific.\n"
                                    : "Sequencer.\n");
        }
        return 1;
    }
    case 0x2F:
        read_length(reader);
        if (debug) out.put("Track end 0x2f.\n");
        return 0;
    case 0x51: {
        const std::int16_t len = read_length(reader);
        if (debug) out.format<"TEMPO len = %d.\n">(len);
        skip_bytes(reader, 3); // the tempo is not kept
        if (debug) out.put("Tempo change.\n");
        return 1;
    }
    case 0x54:
        read_length(reader);
        skip_bytes(reader, 5);
        if (debug) out.put("SMPTE\n");
        return 1;
    case 0x58:
        read_length(reader);
        skip_bytes(reader, 4);
        if (debug) out.put("Time Signature\n");
        return 1;
    case 0x59: {
        const std::int16_t len = read_length(reader);
        const std::int16_t sf = read_byte(reader);
        const std::int16_t mi = read_byte(reader);
        if (debug)
            out.format<"LEN=%x: SF=%x,MI=%x.\n">(static_cast<std::uint16_t>(len), static_cast<std::uint16_t>(sf),
                       static_cast<std::uint16_t>(mi));
        return 1;
    }
    default:
        if (g.settings.override == 0) {
            g.console.error_str = format_text<"Unknown system command '%x'.">(static_cast<std::uint16_t>(stype));
            end_error(g.console, g.console.error_str);
        }
        skip_bytes(reader, read_length(reader));
        return 1;
    }
}

} // namespace fretscribe
