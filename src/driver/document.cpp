#include "driver/document.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "driver/loptions.h"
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

std::array<std::int16_t, 6> lowest_first(const StringVectors& strings)
{
    std::array<std::int16_t, 6> tuning{};
    for (std::size_t i = 0; i < tuning.size(); ++i) tuning[i] = strings.note_vect[tuning.size() - 1 - i];
    return tuning;
}

// Calls visit(note, index, onset, starts_column) for each note of the track:
// its onset in ticks from the track's start, and whether it begins a column
// (the first note, or one after time), as the printers lay columns out.
template <typename Visit>
void visit_notes(const track_node& track, Visit visit)
{
    std::uint64_t onset = 0;
    std::size_t index = 0;
    for (const stored_note note : track.atoms) {
        onset += note.dt;
        visit(note, index, onset, note.dt != 0 || index == 0);
        ++index;
    }
}

// The note a shown placement sounds: its open string and its fret.
std::int16_t sounding_pitch(const StringVectors& strings, const NotePlacement& placed)
{
    return static_cast<std::int16_t>(strings.note_vect[static_cast<std::size_t>(placed.string)] + placed.fret);
}

void write_json(Program& g, const std::vector<std::uint32_t>& tracks)
{
    JsonWriter json(*g.console.output_file);
    JsonFile file;
    file.name = g.settings.midi_filename;
    file.type = g.reader.midi_type;
    file.division = g.reader.division;
    file.tracks = g.reader.num_tracks;
    file.fingering = g.settings.fingering == Fingering::playable ? "playable" : "nearest";
    file.tuning = lowest_first(g.strings);
    json.begin(file);
    TrackPlacement placement;
    for (const std::uint32_t index : tracks) {
        place_notes(g, index, placement);
        const track_node& track = g.db.music_db[index];
        json.begin_track(index + 1, track, track.program, track.end);
        JsonNote note;
        visit_notes(track, [&](const stored_note stored, std::size_t i, std::uint64_t onset, bool starts_column) {
            note.onset = onset;
            if (starts_column) ++note.column;
            note.duration = track.durations[i];
            note.note = stored.note;
            note.channel = stored.channel;
            note.mark = stored.special;
            note.placement = placement.notes[i];
            if (note.placement.why_not == NotShown::shown) note.pitch = sounding_pitch(g.strings, note.placement);
            json.add_note(note);
        });
        json.end_track();
    }
    json.end();
}

// Meters, keys and tempos from every track, in order of time: a format 1
// file keeps them in its first track, but any track may hold one.
Timeline timeline_of(const MusicDb& db, std::uint32_t division)
{
    Timeline timeline = db.timeline;
    timeline.division = division;
    const auto by_tick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    std::stable_sort(timeline.meters.begin(), timeline.meters.end(), by_tick);
    std::stable_sort(timeline.keys.begin(), timeline.keys.end(), by_tick);
    std::stable_sort(timeline.tempos.begin(), timeline.tempos.end(), by_tick);
    return timeline;
}

ScorePart part_of(const track_node& track, std::uint32_t index, const StringVectors& strings)
{
    ScorePart part;
    part.number = static_cast<int>(index + 1);
    part.name = track.track_name.empty() ? "Track " + std::to_string(index + 1) : track.track_name;
    part.program = track.program;
    for (const stored_note note : track.atoms) {
        part.channel = note.channel; // the first note's
        break;
    }
    part.tuning = lowest_first(strings);
    part.end = track.end;
    return part;
}

// At least as many measures as a score of `end` ticks holds: the shortest
// measure of the file's meters all the way, and one more for each change.
std::uint64_t measures_up_to(const Timeline& timeline, std::uint64_t end)
{
    std::uint64_t shortest = std::uint64_t{4} * timeline.division; // 4/4 when there is no meter
    for (const MeterChange& meter : timeline.meters) {
        if (meter.beats <= 0 || meter.beat_type <= 0) continue;
        const std::uint64_t ticks = std::uint64_t{4} * timeline.division * static_cast<std::uint64_t>(meter.beats) /
                                    static_cast<std::uint64_t>(meter.beat_type);
        shortest = std::min(shortest, std::max<std::uint64_t>(ticks, 1));
    }
    return end / shortest + 1 + timeline.meters.size();
}

// A score holds every measure up to its end, empty ones too: a file whose
// few notes lie far apart in time would make one too large to write.
void refuse_empty_expanse(const MusicDb& db, const Timeline& timeline, const std::vector<std::uint32_t>& tracks,
                          Console& console)
{
    std::uint64_t end = 0;
    std::uint64_t notes = 0;
    for (const std::uint32_t index : tracks) {
        const track_node& track = db.music_db[index];
        end = std::max(end, track.end);
        // A note may outlast the track's own end, where the time between two
        // notes passed 32 bits.
        visit_notes(track, [&](const stored_note, std::size_t i, std::uint64_t onset, bool) {
            end = std::max(end, onset + track.durations[i]);
        });
        notes += track.atoms.size();
    }
    const std::uint64_t measures = measures_up_to(timeline, end) * tracks.size();
    if (measures <= 16 * notes + 2048) return;
    console.error_str = format_text<"A score of these notes would need over %ld measures.">(
        static_cast<std::int64_t>(std::min<std::uint64_t>(measures, 0x7FFFFFFF)));
    end_error(console, console.error_str);
}

void write_musicxml(Program& g, const std::vector<std::uint32_t>& tracks)
{
    // The text needs no length of a quarter note; a score's rhythm does.
    if (g.reader.division == 0) end_error(g.console, "A division of 0 ticks gives a score no rhythm.");
    const Timeline timeline = timeline_of(g.db, g.reader.division);
    refuse_empty_expanse(g.db, timeline, tracks, g.console);
    MusicXmlWriter score(*g.console.output_file, timeline, Grid{g.settings.grid});
    std::vector<ScorePart> parts;
    for (const std::uint32_t index : tracks) parts.push_back(part_of(g.db.music_db[index], index, g.strings));
    score.begin(parts);
    TrackPlacement placement;
    for (std::size_t p = 0; p < tracks.size(); ++p) {
        place_notes(g, tracks[p], placement);
        const track_node& track = g.db.music_db[tracks[p]];
        score.begin_part(parts[p]);
        ScoreColumn column;
        visit_notes(track, [&](const stored_note, std::size_t i, std::uint64_t onset, bool starts_column) {
            if (starts_column) {
                if (i > 0) score.add_column(column);
                column.notes.clear();
                column.onset = column.end = onset;
            }
            column.end = std::max(column.end, onset + track.durations[i]);
            const NotePlacement& placed = placement.notes[i];
            if (placed.why_not == NotShown::shown) {
                column.notes.push_back(
                    {sounding_pitch(g.strings, placed), static_cast<std::int8_t>(placed.string + 1), placed.fret});
            }
        });
        score.add_column(column);
        score.end_part();
    }
    score.end();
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
    if (g.settings.format == DocumentFormat::musicxml) {
        write_musicxml(g, tracks);
    } else {
        write_json(g, tracks);
    }
}

} // namespace fretscribe
