#include "midi/nsystem.h"

#include <string>
#include <string_view>

#include "base/error.h"
#include "midi/event_codes.h"
#include "midi/rbyte.h"
#include "midi/rvar.h"
#include "midi/strings.h"

namespace fretscribe {

namespace {

// A text field holds 199 characters and its terminator.
constexpr std::size_t text_capacity = 199;

// Keeps the low 16 bits as a signed number, so lengths up to 32767 come through unchanged.
std::int16_t read_length(ReaderState& reader)
{
    return static_cast<std::int16_t>(read_variable_len(reader) & 0xFFFFU);
}

void skip_bytes(ReaderState& reader, std::int16_t count)
{
    for (std::int16_t i = 0; i < count; ++i) read_byte(reader);
}

// How one kind of text is stored, cleaned and traced, so that read_text can serve them all.
struct TextKind {
    // A pointer to member, applied both to the staging texts and to the current track, so the two
    // always use the same field.
    std::string TrackTexts::*field;
    std::string_view label;        // traced with the stored text
    std::string_view length_label; // traced with the length before the bytes are read, when not empty
    bool blank_control_bytes;
    bool trimmed;
};

// The default takes 0x08 to 0x0F, as note_system passes only types from text_event to last_text.
TextKind text_kind(std::int16_t stype)
{
    switch (stype) {
    case meta_type::text_event: return {&TrackTexts::text_event, "Text event", "", true, true};
    case meta_type::copyright_notice: return {&TrackTexts::copyright_notice, "Copyright Notice", "", true, true};
    case meta_type::track_name: return {&TrackTexts::track_name, "Track name", "", false, true};
    case meta_type::instrument_name: return {&TrackTexts::instrument_name, "Instrument name", "", false, true};
    case meta_type::lyric: return {&TrackTexts::lyric, "Lyric", "", false, true};
    case meta_type::marker: return {&TrackTexts::text_marker, "Text Marker name", "", false, false};
    case meta_type::cue_point: return {&TrackTexts::cue_point, "Cue Point name", "CUE POINT", false, false};
    default: return {&TrackTexts::misc_text, "Misc text", "MISC TEXT", false, false};
    }
}

// Where a document keeps the text of this kind whole with its tick: lyric
// and text events, when times are kept; else nowhere.
TimedTexts* timed_texts(MusicDb& db, std::int16_t stype)
{
    if (!db.keep_times || (stype != meta_type::lyric && stype != meta_type::text_event)) return nullptr;
    const std::size_t track = db.music_db.size() - 1; // the current track is the last
    if (db.timed_texts.size() <= track) db.timed_texts.resize(track + 1);
    TrackTimedTexts& texts = db.timed_texts[track];
    return stype == meta_type::lyric ? &texts.lyrics : &texts.text_events;
}

// Ends the timed text begun at `offset`: at its first zero byte, as the
// text's own copy ends, and kept only when something is left.
void end_timed_text(TimedTexts& timed, std::size_t offset, std::uint64_t tick)
{
    const std::size_t zero = timed.bytes.find('\0', offset);
    if (zero != std::string::npos) timed.bytes.resize(zero);
    if (timed.bytes.size() == offset) return;
    timed.texts.push_back(
        {tick, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(timed.bytes.size() - offset)});
}

void read_text(ReaderState& reader, MusicDb& db, bool debug, Output& out, std::int16_t stype)
{
    const TextKind kind = text_kind(stype);
    const std::int16_t len = read_length(reader);
    if (debug && !kind.length_label.empty()) out.format<"%s len = %d.\n">(kind.length_label, len);

    TimedTexts* const timed = timed_texts(db, stype);
    const std::size_t timed_offset = timed == nullptr ? 0 : timed->bytes.size();
    std::string& text = reader.staging.*kind.field;
    text.clear();
    for (std::int16_t i = 0; i < len; ++i) {
        const std::int16_t byte = read_byte(reader);
        auto c = static_cast<char>(byte & 0xFF);
        // Past the track's bytes the text reads on, as 0xFF; the timed copy keeps what the file holds.
        if (timed != nullptr && byte >= 0) timed->bytes.push_back(c);
        // Control bytes, and bytes that are negative as signed characters, become spaces.
        if (kind.blank_control_bytes && static_cast<std::int8_t>(c) < 0x20) c = ' ';
        if (text.size() < text_capacity) text.push_back(c);
    }
    // A zero byte of the text's own ends it, as the terminator would.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    if (kind.trimmed) trim_string(text);
    if (timed != nullptr) end_timed_text(*timed, timed_offset, reader.document_time);
    if (debug) out.format<"MIDI: %s '%s'.\n">(kind.label, text);
    db.current_track->*kind.field = text;
}

} // namespace

[[gnu::noinline]] std::int16_t note_system(ReaderState& reader, MusicDb& db, const Settings& settings,
                                           Console& console)
{
    Output& out = *console.output_file;
    const bool debug = settings.debug != 0;
    const std::int16_t stype = read_byte(reader);

    // Type 0x00, the sequence number, lies below this range and is handled in the switch.
    if (stype >= meta_type::text_event && stype <= meta_type::last_text) {
        read_text(reader, db, debug, out, stype);
        return 1;
    }
    switch (stype) {
    case meta_type::sequence_number: {
        const std::int16_t len = read_length(reader);
        if (debug) out.format<"Sequence len = %d.\n">(len);
        const std::int32_t high = read_byte(reader);
        const std::int32_t low = read_byte(reader);
        // High byte first: 01 02 gives 258. The number is only traced, not stored.
        const auto sequence_number = static_cast<std::uint32_t>(high * 256 + low);
        if (debug) out.format<"MIDI: Sequence number '%ld'.\n">(sequence_number);
        return 1;
    }
    case meta_type::channel_prefix:
    case meta_type::port:
    case meta_type::nonstandard_0x74:
    case meta_type::sequencer_specific: {
        // The length is read first, as the argument, and then decides how many bytes are passed
        // over.
        skip_bytes(reader, read_length(reader));
        if (debug) {
            out.put(stype == meta_type::channel_prefix     ? "Unknown 0x20.\n"
                    : stype == meta_type::port             ? "Unknown 0x21.\n"
                    : stype == meta_type::nonstandard_0x74 ? "Sequencer specific.\n"
                                                           : "Sequencer.\n");
        }
        return 1;
    }
    case meta_type::end_of_track:
        read_length(reader);
        if (debug) out.put("Track end 0x2f.\n");
        // The only result of 0, which tells the caller that the track is over.
        return 0;
    case meta_type::tempo: {
        const std::int16_t len = read_length(reader);
        if (debug) out.format<"TEMPO len = %d.\n">(len);
        // Both branches take three bytes, so the stream ends at the same place whether or not
        // times are kept.
        if (db.keep_times) {
            // Microseconds per quarter note, high byte first: 07 A1 20 gives 500000, or 120
            // quarter notes a minute.
            std::uint32_t microseconds = 0;
            for (int i = 0; i < 3; ++i)
                microseconds = microseconds << 8 | (static_cast<std::uint32_t>(read_byte(reader)) & 0xFFU);
            db.timeline.tempos.push_back({reader.document_time, microseconds});
        } else {
            skip_bytes(reader, 3); // the tempo is not kept
        }
        if (debug) out.put("Tempo change.\n");
        return 1;
    }
    case meta_type::smpte_offset:
        read_length(reader);
        skip_bytes(reader, 5);
        if (debug) out.put("SMPTE\n");
        return 1;
    case meta_type::time_signature:
        read_length(reader);
        if (db.keep_times) {
            const std::int16_t beats = read_byte(reader);
            // The lower number of the meter is stored as its power of two: 6 and 3 give 6/8, as 1
            // << 3 is 8. A power of 7 would mean 128 and is not kept.
            const std::int16_t beat_power = read_byte(reader);
            skip_bytes(reader, 2);
            // Only meters a score can write: a power of two up to 64 below.
            if (beats > 0 && beat_power >= 0 && beat_power <= 6)
                db.timeline.meters.push_back({reader.document_time, beats, 1 << beat_power});
        } else {
            skip_bytes(reader, 4);
        }
        if (debug) out.put("Time Signature\n");
        return 1;
    case meta_type::key_signature: {
        const std::int16_t len = read_length(reader);
        const std::int16_t sf = read_byte(reader);
        const std::int16_t mi = read_byte(reader);
        if (debug) out.format<"LEN=%x: SF=%x,MI=%x.\n">(len, sf, mi);
        if (db.keep_times) {
            // The byte is signed, sharps above zero and flats below: 0xFD becomes -3, three flats.
            // A count outside -7 to 7 adds no key.
            const int fifths = static_cast<std::int8_t>(sf & 0xFF);
            if (fifths >= -7 && fifths <= 7) db.timeline.keys.push_back({reader.document_time, fifths, mi == 1});
        }
        return 1;
    }
    default:
        if (settings.override == 0) {
            console.error_str = format_text<"Unknown system command '%x'.">(stype);
            end_error(console, console.error_str);
        }
        // Reached only with override set: the unknown event is passed over by its own length and
        // the track goes on.
        skip_bytes(reader, read_length(reader));
        return 1;
    }
}

} // namespace fretscribe
