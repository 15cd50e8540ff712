/*
 * Turns stored tracks into the parts, keys, lyrics and timeline a document is written from, and
 * stops a run whose score would be mostly empty measures. Parts point to the texts of their tracks
 * instead of copying them, so the database must outlive them. The measure check takes the timeline
 * with its division already set, as timeline_of returns it.
 */
#include "export/document.h"

#include <algorithm>
#include <string>

#include "base/error.h"
#include "export/key_estimate.h"

namespace fretscribe {

namespace {

// Reverses the order of the open strings, as a part's tuning starts from the lowest.
std::vector<std::int16_t> lowest_first(const StringVectors& strings)
{
    const std::span<const std::int16_t> open = strings.open();
    return {open.rbegin(), open.rend()};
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
        // A very short meter can round down to 0 ticks, which could not divide `end`.
        shortest = std::min(shortest, std::max<std::uint64_t>(ticks, 1));
    }
    // With a division of 480, one 3/4 meter and an end at 5760, the shortest measure is 1440
    // ticks: 4 + 1 + 1 gives 6.
    return end / shortest + 1 + timeline.meters.size();
}

} // namespace

DocumentPart part_of(const track_node& track, std::uint32_t index, const StringVectors& strings)
{
    DocumentPart part;
    part.number = static_cast<int>(index + 1);
    part.name = track.track_name.empty() ? "Track " + std::to_string(index + 1) : track.track_name;
    part.texts = &track;
    part.program = track.program;
    for (const stored_note note : track.atoms) {
        part.channel = note.channel; // the first note's
        break;
    }
    part.tuning = lowest_first(strings);
    part.end = track.end;
    return part;
}

DocumentKey key_of(const MusicDb& db, const track_node& track, std::uint32_t division)
{
    if (!db.timeline.keys.empty()) {
        DocumentKey key;
        for (const KeyChange& change : db.timeline.keys) {
            // Later changes are passed over; without one at tick 0 the key keeps its defaults.
            if (change.tick == 0) key = {change.fifths, change.minor, false}; // the last at the start wins
        }
        return key;
    }
    // The cap keeps one long held note from deciding the key: at a division of 480, a note of 5000
    // ticks counts as 1920.
    const std::uint64_t longest = std::max<std::uint64_t>(std::uint64_t{4} * division, 1);
    std::array<std::uint64_t, 12> sounding{};
    std::size_t index = 0;
    for (const stored_note note : track.atoms) {
        const std::size_t pitch_class = note.note % 12U;
        // Durations lie beside the notes in the same order, so `index` must advance once a note.
        sounding[pitch_class] += std::min<std::uint64_t>(track.durations[index++], longest);
    }
    const EstimatedKey estimate = estimate_key(sounding);
    return {estimate.fifths, estimate.minor, true};
}

// One kind of lyric is chosen for the whole file. `tracks` needs an entry for each part, in the
// same order.
void give_lyrics(const MusicDb& db, const std::vector<std::uint32_t>& tracks, std::vector<DocumentPart>& parts)
{
    const std::optional<LyricKind> kind = lyric_kind_of(db);
    if (!kind) return;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        LyricSources& sources = parts[p].lyrics;
        sources.kind = *kind;
        const auto give = [&](std::size_t track) {
            if (const TimedTexts* texts = lyric_texts(db, track, *kind)) sources.tracks.push_back(texts);
        };
        if (p > 0) {
            give(tracks[p]);
            continue;
        }
        // No track past those the timed texts reach holds any.
        for (std::size_t t = 0; t < db.timed_texts.size(); ++t) {
            // Going by track index keeps the first part's own lyrics in file order among those of
            // the tracks without notes.
            if (t == tracks[0] || db.music_db[t].atoms.empty()) give(t);
        }
    }
}

DocumentPart empty_part(const StringVectors& strings)
{
    // Static, because the part keeps a pointer to it after the return.
    static const TrackTexts no_texts;
    DocumentPart part;
    part.number = 0;
    part.name = "No notes";
    part.texts = &no_texts;
    part.tuning = lowest_first(strings);
    return part;
}

void put_capo(DocumentPart& part, std::optional<std::int16_t> capo)
{
    part.capo = capo;
    if (!capo) return;
    // With a capo of 2, a string sounding 42 is tuned to 40. A second call would lower the tuning
    // again.
    for (std::int16_t& open : part.tuning) open = static_cast<std::int16_t>(open - *capo);
}

Timeline timeline_of(const MusicDb& db, std::uint32_t division)
{
    // A format 1 file keeps them in its first track, but any track may hold one.
    Timeline timeline = db.timeline;
    timeline.division = division;
    const auto by_tick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // A stable sort keeps changes at the same tick in their stored order.
    std::stable_sort(timeline.meters.begin(), timeline.meters.end(), by_tick);
    std::stable_sort(timeline.keys.begin(), timeline.keys.end(), by_tick);
    std::stable_sort(timeline.tempos.begin(), timeline.tempos.end(), by_tick);
    return timeline;
}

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
        std::uint64_t onset = 0;
        // Steps through the durations alongside the notes.
        std::size_t i = 0;
        for (const stored_note note : track.atoms) {
            onset += note.dt;
            end = std::max(end, onset + track.durations[i++]);
        }
        notes += track.atoms.size();
    }
    // Each part writes out every measure, so the count is multiplied by the number of tracks.
    const std::uint64_t measures = measures_up_to(timeline, end) * tracks.size();
    // Ten notes allow 16 * 10 + 2048 = 2208 measures; the fixed share lets short pieces with long
    // rests pass.
    if (measures <= 16 * notes + 2048) return;
    console.error_str = format_text<"A score of these notes would need over %ld measures.">(
        static_cast<std::int64_t>(std::min<std::uint64_t>(measures, 0x7FFFFFFF)));
    end_error(console, console.error_str);
}

} // namespace fretscribe
