#include "export/gp5.h"

#include <algorithm>

#include "export/gp5_bytes.h"
#include "export/score_techniques.h"

namespace fretscribe {
namespace {

constexpr int default_tempo = 120; // MIDI's until the file sets one
constexpr int usual_frets = 24;
// A measure's header after the first that changes nothing: its blank byte,
// no flags, no alternate ending, no triplet feel.
constexpr std::string_view unchanged_measure_header{"\0\0\0\0", 4};
// A measure of one quarter rest and no second voice, for a track that ends
// before the others.
constexpr std::string_view rest_measure{"\x01\0\0\0\x40\x02\0\0\0\0\0\0\0\0\0", 15};

} // namespace

std::string gp5_title(std::string_view file_name, const std::vector<DocumentPart>& parts)
{
    const std::size_t slash = file_name.find_last_of('/');
    std::string_view stem = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
    const std::size_t dot = stem.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    if (stem.empty() && !parts.empty()) return parts.front().name;
    return std::string(stem);
}

// A tab: the rhythm of the notes it shows, as the TAB staff alone has it.
Gp5Writer::Gp5Writer(Output& out, const Timeline& timeline, const Grid& grid)
    : out_(out), builder_(timeline, grid, ScoreNotes::shown)
{
}

void Gp5Writer::begin(const DocumentFile& file, const std::vector<DocumentPart>& parts)
{
    title_ = gp5_title(file.name, parts);
    for (const DocumentPart& part : parts) builder_.include_part_end(part.end);
}

void Gp5Writer::begin_part(const DocumentPart& part)
{
    Gp5Track track;
    track.name = part.name;
    track.tuning = part.tuning;
    track.program = part.program >= 0 && part.program <= 127 ? part.program : 0;
    track.channel = std::clamp(part.channel, 1, 16);
    track.capo = part.capo.value_or(0);
    tracks_.push_back(std::move(track));
    if (lyrics_track_ == 0) lyrics_ = Gp5Lyrics();
    parts_.push_back(std::make_unique<Gp5Measures>(
        parts_.empty(), Gp5ChordChanges(part.plays_chords, static_cast<int>(part.tuning.size())),
        lyrics_track_ == 0 ? &lyrics_ : nullptr));
    builder_.begin_part(*parts_.back(),
                        ScorePart{part.end, ScoreKey{part.key.fifths, part.key.minor}, part.swung, &part.lyrics});
}

void Gp5Writer::add_note(const DocumentNote& note)
{
    if (note.placement.why_not == NotShown::not_midi_note) {
        builder_.add_note(note.column, note.onset, note.duration, nullptr);
        return;
    }
    const bool shown = note.placement.why_not == NotShown::shown;
    ScoreNote score_note{note.pitch, static_cast<std::int8_t>(shown ? note.placement.string + 1 : 0),
                         shown ? note.placement.fret : std::int8_t{0}, shown};
    carry_techniques(note, score_note);
    builder_.add_note(note.column, note.onset, note.duration, &score_note);
}

void Gp5Writer::end_part()
{
    builder_.end_part();
    tracks_.back().frets = std::max(usual_frets, parts_.back()->highest_fret());
    if (lyrics_track_ == 0 && lyrics_.any()) lyrics_track_ = parts_.size();
}

void Gp5Writer::end()
{
    // A part whose last column lands on the score's end runs a measure past
    // the others, which the format cannot hold: every track has every measure.
    std::size_t measures = 0;
    for (const auto& part : parts_) measures = std::max(measures, part->measure_count());
    std::string head;
    Gp5Bytes bytes(head);
    put_song_head(bytes, title_,
                  parts_.empty() ? default_tempo : parts_.front()->song_tempo().value_or(default_tempo),
                  Gp5LyricsLine{static_cast<int>(lyrics_track_), lyrics_track_ == 0 ? 1 : lyrics_.first_measure(),
                                lyrics_track_ == 0 ? std::string_view() : std::string_view(lyrics_.text())},
                  tracks_, measures);
    if (!parts_.empty()) {
        head += parts_.front()->headers();
        for (std::size_t m = parts_.front()->measure_count(); m < measures; ++m) head += unchanged_measure_header;
    }
    put_tracks(bytes, tracks_);
    out_.put(head);
    for (std::size_t m = 0; m < measures; ++m) {
        for (const auto& part : parts_) out_.put(m < part->measure_count() ? part->measure(m) : rest_measure);
    }
}

} // namespace fretscribe
