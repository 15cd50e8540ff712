#include "driver/document.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "driver/document_pitches.h"
#include "driver/loptions.h"
#include "driver/track_strings.h"
#include "export/column_chords.h"
#include "export/document.h"
#include "export/gp5.h"
#include "export/json_document.h"
#include "export/musicxml.h"
#include "fingering/octave.h"
#include "fingering/track_fingering.h"
#include "score/swing.h"

namespace fretscribe {

namespace {

std::string_view format_name(DocumentFormat format)
{
    return format == DocumentFormat::musicxml ? "musicxml" : format == DocumentFormat::gp5 ? "gp5" : "json";
}

DocumentFile file_of(const Program& g)
{
    DocumentFile file;
    file.name = g.settings.midi_filename;
    file.type = g.reader.midi_type;
    file.division = g.reader.division;
    file.tracks = g.reader.num_tracks;
    file.fingering = g.fingering->name();
    file.string_channels = g.settings.string_channels;
    return file;
}

// The document of `parts`, the tracks' (a part without a track holds no notes).
template <typename Writer>
void write_parts(Program& g, Writer& writer, const std::vector<std::uint32_t>& tracks,
                 const std::vector<DocumentPart>& parts)
{
    writer.begin(file_of(g), parts);
    TrackPlacement placement;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p >= tracks.size()) {
            writer.begin_part(parts[p]);
            writer.end_part();
            continue;
        }
        const track_node& track = g.db.music_db[tracks[p]];
        const StringVectors strings =
            track_strings(choice_for(g.choices, g.strings, tracks[p]).strings, parts[p].octave);
        g.fingering->place_track(track, strings, placement);
        // Whether the part shows chord symbols is a pass over its notes of its own.
        DocumentPart part = parts[p];
        PartChordCount chords;
        const bool fold = g.settings.fit_fret != 0;
        add_notes(chords, track, placement, strings, fold);
        part.plays_chords = chords.plays_chords();
        writer.begin_part(part);
        add_notes(writer, track, placement, strings, fold);
        writer.end_part();
    }
    writer.end();
}

// Ends the run with an error when a Guitar Pro file cannot hold the parts:
// too many of them, or a part of more strings than a track has.
void refuse_past_gp5(const std::vector<DocumentPart>& parts, Console& console)
{
    if (parts.size() > gp5_most_tracks) {
        console.error_str = format_text<"A Guitar Pro file holds %d tracks at most; %d would print.">(
            static_cast<std::int32_t>(gp5_most_tracks), static_cast<std::int32_t>(parts.size()));
        end_error(console, console.error_str);
    }
    for (const DocumentPart& part : parts) {
        if (part.tuning.size() <= gp5_most_strings) continue;
        // A score without a printed track has one part on the run's strings.
        const std::string who =
            part.number == 0 ? "the strings" : format_text<"track %d">(static_cast<std::int32_t>(part.number));
        console.error_str = format_text<"A Guitar Pro track holds %d strings at most, not the %d of %s.">(
            static_cast<std::int32_t>(gp5_most_strings), static_cast<std::int32_t>(part.tuning.size()), who);
        end_error(console, console.error_str);
    }
}

} // namespace

char text_only_option(const Settings& settings)
{
    // With several such options the first in this order is named: -w and -a together report 'a'.
    // The doprint test is the other way round because -p sets it to 0.
    return settings.debug != 0       ? 'd'
           : settings.adjust != 0    ? 'a'
           : settings.doprint == 0   ? 'p'
           : settings.wait_line != 0 ? 'w'
                                     : '\0';
}

void refuse_text_options(const Settings& settings, Console& console)
{
    const char option = text_only_option(settings);
    if (option == '\0') return;
    console.error_str = format_text<"-%c writes text, which --format=%s leaves out: use one or the other.">(
        option, format_name(settings.format));
    end_error(console, console.error_str);
}

void write_document(Program& g)
{
    // As the text's run ends at a track the file lacks, before any document.
    if (g.db.music_db.size() < g.reader.num_tracks) end_error(g.console, "Invalid track.");
    const std::vector<std::uint32_t> tracks = printed_tracks(g.settings, g.db);
    refuse_strings_past_document(g, tracks);
    std::vector<DocumentPart> parts;
    for (const std::uint32_t index : tracks) {
        const track_node& track = g.db.music_db[index];
        const TrackChoice choice = choice_for(g.choices, g.strings, index);
        // The tuning the part names is that of the strings its notes are placed on.
        parts.push_back(
            part_of(track, index, choice.octave ? moved_strings(choice.strings, *choice.octave) : choice.strings));
        parts.back().octave = choice.octave;
        put_capo(parts.back(), g.settings.capo);
        parts.back().key = key_of(g.db, track, g.reader.division);
    }
    give_lyrics(g.db, tracks, parts);
    Output& out = *g.console.output_file;
    if (g.settings.format == DocumentFormat::json) {
        JsonWriter json(out, timeline_of(g.db, g.reader.division));
        write_parts(g, json, tracks, parts);
        return;
    }
    // The text needs no length of a quarter note; a score's rhythm does.
    if (g.reader.division == 0) end_error(g.console, "A division of 0 ticks gives a score no rhythm.");
    const Timeline timeline = timeline_of(g.db, g.reader.division);
    refuse_empty_expanse(g.db, timeline, tracks, g.console);
    // A score has a part at least: without one, readers refuse it.
    if (parts.empty()) {
        parts.push_back(empty_part(g.strings));
        put_capo(parts.back(), g.settings.capo);
    }
    // A score writes a swung passage straight under a mark; the JSON keeps the times as played.
    for (std::size_t p = 0; p < tracks.size(); ++p)
        parts[p].swung = swung_passages(g.db.music_db[tracks[p]].atoms, g.reader.division);
    if (g.settings.format == DocumentFormat::gp5) {
        refuse_past_gp5(parts, g.console);
        Gp5Writer file(out, timeline, Grid{g.settings.grid});
        write_parts(g, file, tracks, parts);
        return;
    }
    MusicXmlWriter score(out, timeline, Grid{g.settings.grid}, g.settings.staves);
    write_parts(g, score, tracks, parts);
}

} // namespace fretscribe
