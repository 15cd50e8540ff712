#include "midi/rnote.h"

#include "base/error.h"
#include "midi/event_codes.h"
#include "midi/note_times.h"
#include "midi/nsystem.h"
#include "midi/performance_events.h"
#include "midi/rbyte.h"
#include "midi/rvar.h"
#include "music/nadd.h"

namespace fretscribe {

namespace {

void skip_system_exclusive(ReaderState& reader, bool debug, Output& out)
{
    const auto len = static_cast<std::int16_t>(read_variable_len(reader) & 0xFFFFU);
    if (debug) out.format<"SYSTEM EXCULSIVE: Len = %d.\n">(len);
    // An empty message has no last byte to check.
    if (len <= 0) return;
    std::int16_t dummy = 0;
    for (std::int16_t i = 0; i < len; ++i) dummy = read_byte(reader);
    if (dummy != end_of_exclusive && debug) out.format<"SYSTEM EXCULSIVE: ended with %x!\n">(dummy);
}

std::int16_t unknown_status(const ReaderState& reader, const Settings& settings, Console& console)
{
    if (settings.override == 0) {
        console.error_str = format_text<"Unknown note type '%x'.">(reader.ntype);
        end_error(console, console.error_str);
    }
    return 1;
}

// Reads one delta time and one event of the current track from `in`. Returns 0
// when the track has ended (its end-of-track event, or the file ended inside
// the delta time), 1 otherwise. Inlined into the track's loop, so that the
// byte span stays in registers; the trace stream and switches, fixed for the
// run, come from the loop too.
template <bool keep_times>
[[gnu::always_inline]] inline std::int16_t read_note(ReaderState& reader, MusicDb& db, const Settings& settings,
                                                     Console& console, EventBytes& in, Output& out, bool debug,
                                                     bool drop_drums)
{
    std::uint32_t dt = 0;
    // Only the careful way can meet the end of the file.
    if (!read_short_quantity(in, dt)) [[unlikely]] {
        dt = read_quantity(in);
        if (reader.premature_end) {
            reader.current_dt += dt;
            return 0;
        }
    }
    reader.current_dt += dt;
    reader.track_time += dt;
    if constexpr (keep_times) reader.document_time += dt;

    const std::int16_t new_type = in.read();
    // No byte where the status belongs: the event is missing, not running status.
    if (new_type < 0) return 1;
    // A data byte in its place is running status: the byte is the event's
    // first data byte. A note on takes it as its note; any other event gives
    // it back to be read again.
    const bool running_status = new_type <= highest_data_byte;
    if (!running_status) reader.ntype = new_type;
    // Worked out where it is used: note offs, half of all events, never need it.
    const auto channel = [&reader] { return static_cast<std::int16_t>((reader.ntype & channel_bits) + 1); };

    // By the status's high nibble. Note ons, with the note offs given as note
    // ons of velocity 0, are most of a file's events: they are tested for
    // before the others' jump table.
    const std::int16_t kind = static_cast<std::int16_t>(reader.ntype >> 4);
    if (kind == status_kind::note_on) [[likely]] {
        const std::int16_t note = running_status ? new_type : in.read();
        const std::int16_t velocity = in.read();
        // One test, the one the trace always had, covers the drum filter too:
        // a run without either pays nothing more for it.
        if (debug || drop_drums || keep_times) [[unlikely]] {
            if (debug)
                out.format<"MIDI: NOTE On: chan %d: n=%d,v=%d,dt=%ld.\n">(channel(), note, velocity,
                                                                          reader.current_dt);
            // A drum note left out is as if the file did not hold it: its
            // delta time goes on to the next note kept.
            if (drop_drums && (reader.ntype & channel_bits) == drum_channel_bits) return 1;
            if (keep_times && velocity == 0) {
                note_ended(reader, db, channel(), note);
                return 1;
            }
        }
        if (velocity > 0) {
            add_note(db, settings, console, reader.current_dt, note, channel());
            if constexpr (keep_times) note_started(reader, db, channel(), note, velocity);
            reader.current_dt = 0;
        }
        return 1;
    }
    if (running_status) in.unread();
    switch (kind) {
    case status_kind::note_off: {
        const std::int16_t note = in.read();
        const std::int16_t velocity = in.read();
        if (debug) out.format<"MIDI: NOTE Off: chan %d: %d,%d.\n">(channel(), note, velocity);
        // A drum note left out has no length to end.
        if (keep_times && !(drop_drums && (reader.ntype & channel_bits) == drum_channel_bits))
            note_ended(reader, db, channel(), note);
        return 1;
    }
    case status_kind::after_touch:
        in.read();
        in.read();
        add_special(db, 'A');
        if (debug) out.put("After touch.\n");
        return 1;
    case status_kind::control_change: {
        const std::int16_t control_type = in.read();
        const std::int16_t control_val = in.read();
        add_special(db, 'C');
        if (debug) out.format<"MIDI: Control change: c=%d, %x,%x.\n">(channel(), control_type, control_val);
        if constexpr (keep_times) {
            if (db.keep_performance) control_changed(reader, db, channel(), control_type, control_val);
        }
        return 1;
    }
    case status_kind::program_change:
        reader.program = static_cast<std::uint32_t>(static_cast<std::int32_t>(in.read()));
        add_special(db, 'P');
        // Kept on every path: a track's instrument picks its tuning and hand.
        if (db.current_track->program < 0) {
            db.current_track->program = static_cast<std::int16_t>(reader.program & 0x7FU);
            db.current_track->program_channel = static_cast<std::int16_t>(channel());
        }
        if (debug) out.format<"MIDI: Program change: %d,%d.\n">(channel(), reader.program);
        return 1;
    case status_kind::channel_pressure: {
        const std::int16_t pressure = in.read();
        add_special(db, 'V');
        if (debug) out.format<"MIDI: pressure: %d,%d.\n">(channel(), pressure);
        return 1;
    }
    case status_kind::pitch_wheel: {
        const std::int32_t low = in.read();
        const std::int32_t high = in.read();
        const std::int32_t pitch = high * 128 + low;
        if (debug) out.format<"MIDI: Pitch wheel: %d,%ld.\n">(channel(), pitch);
        add_special(db, 'W');
        if constexpr (keep_times) {
            if (db.keep_performance)
                wheel_moved(reader, db, channel(), static_cast<std::int16_t>(low), static_cast<std::int16_t>(high));
        }
        return 1;
    }
    case status_kind::system:
        in.settle(); // the rest of a system or meta event is read byte by byte
        if (reader.ntype == system_exclusive_status) {
            skip_system_exclusive(reader, debug, out);
            return 1;
        }
        if (reader.ntype <= last_system_status) return 1; // other system messages carry nothing
        if (reader.ntype == meta_event_status) return note_system(reader, db, settings, console);
        return unknown_status(reader, settings, console);
    default: // only the initial running status, before any status byte
        return unknown_status(reader, settings, console);
    }
}

} // namespace

namespace {

// Two loops, one that keeps times and one that does not, so that a run
// without a document export reads exactly as it always did.
template <bool keep_times>
void read_events(ReaderState& reader, MusicDb& db, const Settings& settings, Console& console)
{
    Output& out = *console.output_file;
    const bool debug = settings.debug != 0;
    const bool drop_drums = settings.no_drums != 0;
    EventBytes in(reader);
    // Bytes left in the span mean budget left and a file not yet ended.
    while (in.spare() > 0 || (in.bytes_to_read() > 0 && reader.premature_end == 0)) {
        const std::int16_t status = read_note<keep_times>(reader, db, settings, console, in, out, debug, drop_drums);
        if (status == 0 && in.bytes_to_read() != 0) {
            console.error_str = format_text<"Premature end of track: %ld bytes to go.">(in.bytes_to_read());
            end_error(console, console.error_str);
        }
    }
    in.settle();
}

} // namespace

[[gnu::noinline]] void read_track_events(ReaderState& reader, MusicDb& db, const Settings& settings, Console& console)
{
    if (db.keep_times) {
        read_events<true>(reader, db, settings, console);
    } else {
        read_events<false>(reader, db, settings, console);
    }
}

} // namespace fretscribe
