// The list as JSON: one object, its own format name and version, one line
// a track so that a reader can also check it by eye.

#include <string>

#include "driver/reports.h"
#include "driver/track_list.h"
#include "export/json_text.h"

namespace fretscribe {

namespace {

void put_number(Output& out, std::int64_t value) { out.put(std::to_string(value)); }

// Writes null for no note, else an object with the number and its name. The name goes between the
// quotes unescaped, so note_str must give nothing that JSON would escape.
void put_note(Output& out, std::optional<std::int16_t> note)
{
    if (!note) {
        out.put("null");
        return;
    }
    out.put("{\"pitch\": ");
    put_number(out, *note);
    out.put(", \"name\": \"");
    out.put(note_str(*note));
    out.put("\"}");
}

// Writes one track as an object on a single line. A value the track lacks is written as null, so a
// reader finds its key in each object; `not_midi_notes` alone is left out.
void put_track(Output& out, const TrackListing& track)
{
    out.put("{\"number\": ");
    put_number(out, track.number);
    out.put(", \"name\": ");
    put_json_string(out, track.name);
    out.put(", \"program\": ");
    // Program 0 is a real one, so only a negative number means none.
    if (track.program < 0) {
        out.put("null");
    } else {
        put_number(out, track.program);
    }
    out.put(", \"instrument\": ");
    if (track.instrument.empty()) {
        out.put("null");
    } else {
        put_json_string(out, track.instrument);
    }
    out.put(", \"channels\": [");
    for (std::size_t i = 0; i < track.channels.size(); ++i) {
        if (i > 0) out.put(", ");
        put_number(out, track.channels[i]);
    }
    out.put("], \"notes\": ");
    put_number(out, static_cast<std::int64_t>(track.notes));
    // Only where the file holds them, so that a sound file's list is as it was.
    if (track.not_midi > 0) {
        out.put(", \"not_midi_notes\": ");
        put_number(out, static_cast<std::int64_t>(track.not_midi));
    }
    out.put(", \"lowest\": ");
    put_note(out, track.lowest);
    out.put(", \"highest\": ");
    put_note(out, track.highest);
    out.put(track.drums ? ", \"drums\": true" : ", \"drums\": false");
    out.put(", \"octave\": ");
    // Tests whether there is an octave, not its value: a track --auto leaves in place gets 0, one
    // it does not choose for gets null.
    if (track.octave) {
        put_number(out, *track.octave);
    } else {
        out.put("null");
    }
    out.put(", \"tuning\": ");
    if (track.tuning.empty()) {
        out.put("null");
    } else {
        put_json_string(out, track.tuning);
    }
    out.put("}");
}

} // namespace

void write_track_list_json(Output& out, const Settings& settings, const ReaderState& reader,
                           const std::vector<TrackListing>& tracks)
{
    out.put("{\n\"format\": \"fretscribe-tracks\",\n\"version\": ");
    put_number(out, track_list_json_version);
    out.put(",\n\"file\": {\"name\": ");
    put_json_string(out, settings.midi_filename);
    out.put(", \"type\": ");
    put_number(out, reader.midi_type);
    out.put(", \"division\": ");
    put_number(out, reader.division);
    // The reader's count of tracks, which can be larger than the array below when --tracks selects
    // only some.
    out.put(", \"tracks\": ");
    put_number(out, reader.num_tracks);
    out.put("},\n\"tracks\": [");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // The separator comes before each track, so no comma follows the last.
        out.put(i == 0 ? "\n" : ",\n");
        put_track(out, tracks[i]);
    }
    // With no tracks the bracket closes on the same line, as `[]`.
    out.put(tracks.empty() ? "]\n}\n" : "\n]\n}\n");
}

} // namespace fretscribe
