#include "driver/document.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "driver/loptions.h"
#include "export/document.h"
#include "export/json_document.h"
#include "export/musicxml.h"
#include "fingering/playable.h"
#include "tablature/track_printer.h"

namespace fretscribe {

namespace {

std::string_view format_name(DocumentFormat format)
{
    return format == DocumentFormat::musicxml ? "musicxml" : "json";
}

// The tracks the text would print: those chosen that hold notes.
std::vector<std::uint32_t> printed_tracks(const Settings& settings, const MusicDb& db)
{
    std::vector<std::uint32_t> tracks;
    for (std::uint32_t i = 0; i < db.music_db.size(); ++i) {
        if (track_selected(settings, i + 1) && !db.music_db[i].atoms.empty()) tracks.push_back(i);
    }
    return tracks;
}

// Where the run's fingering puts each note of the track.
void place_notes(Program& g, std::uint32_t track, TrackPlacement& placement)
{
    const NoteStore& notes = g.db.music_db[track].atoms;
    if (g.settings.fingering == Fingering::playable) {
        place_track_playable(g.playable, g.settings, g.strings, notes, placement);
    } else {
        place_track(g.printer, g.settings, g.strings, g.reader.division, notes, placement);
    }
}

DocumentFile file_of(const Program& g)
{
    DocumentFile file;
    file.name = g.settings.midi_filename;
    file.type = g.reader.midi_type;
    file.division = g.reader.division;
    file.tracks = g.reader.num_tracks;
    file.fingering = g.settings.fingering == Fingering::playable ? "playable" : "nearest";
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
        writer.begin_part(parts[p]);
        if (p < tracks.size()) {
            place_notes(g, tracks[p], placement);
            add_notes(writer, g.db.music_db[tracks[p]], placement, g.strings);
        }
        writer.end_part();
    }
    writer.end();
}

} // namespace

void refuse_text_options(const Settings& settings, Console& console)
{
    const char option = settings.debug != 0       ? 'd'
                        : settings.adjust != 0    ? 'a'
                        : settings.doprint == 0   ? 'p'
                        : settings.wait_line != 0 ? 'w'
                                                  : '\0';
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
    std::vector<DocumentPart> parts;
    for (const std::uint32_t index : tracks) parts.push_back(part_of(g.db.music_db[index], index, g.strings));
    Output& out = *g.console.output_file;
    if (g.settings.format == DocumentFormat::json) {
        JsonWriter json(out);
        write_parts(g, json, tracks, parts);
        return;
    }
    // The text needs no length of a quarter note; a score's rhythm does.
    if (g.reader.division == 0) end_error(g.console, "A division of 0 ticks gives a score no rhythm.");
    const Timeline timeline = timeline_of(g.db, g.reader.division);
    refuse_empty_expanse(g.db, timeline, tracks, g.console);
    // A score has a part at least: without one, readers refuse it.
    if (parts.empty()) parts.push_back(empty_part(g.strings));
    MusicXmlWriter score(out, timeline, Grid{g.settings.grid});
    write_parts(g, score, tracks, parts);
}

} // namespace fretscribe
