#pragma once
// The tab as a Guitar Pro 5 file (version 5.00), the format tab players
// open: each part a track of its strings, tuning, capo and channel, with the
// score's measures, meters, keys, tempo and beats (score/score_builder.h
// makes the rhythm; export/gp5_values.h says how its values are written).
//
// The file is a tab: each column's shown notes at their strings and frets,
// ties and staccato on them; notes the tab does not show are left out, and
// a column that shows none is a rest. Chord symbols with their diagrams
// are chord records on the beats where the chord changes (export/gp5_chord.h);
// the lyrics are those of the first part whose columns carry syllables, laid
// out on its beats (export/gp5_lyrics.h).
//
// A Guitar Pro file holds every track's first measure, then every track's
// second..., and counts its measures before any of them, while the score
// comes a part at a time: each part's measures are encoded to bytes as they
// come (export/gp5_measures.h) and the file is put together at end(). The
// writer's memory is thus the encoded beats of the whole score, of the order
// of the file it writes (some 9 bytes a note; the bound in the manual page),
// and the text of the lyrics, beside the score's own per quarter note. Driving the parts' builders in
// step would hold every track's placements at once instead (some 4 bytes a
// note) and change the order the driver hands parts over in, which every
// writer shares.
//
// Preconditions the driver ensures: at most 100 parts, each of 1 to 7 strings.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/output.h"
#include "export/document_model.h"
#include "export/gp5_measures.h"
#include "export/gp5_song.h"
#include "music/timeline.h"
#include "score/score_builder.h"
#include "score/score_grid.h"

namespace fretscribe {

inline constexpr std::size_t gp5_most_tracks = 100;
inline constexpr std::size_t gp5_most_strings = 7;

class Gp5Writer {
public:
    // Throws std::invalid_argument as score/score_builder.h says.
    Gp5Writer(Output& out, const Timeline& timeline, const Grid& grid);

    void begin(const DocumentFile& file, const std::vector<DocumentPart>& parts);
    void begin_part(const DocumentPart& part);
    void add_note(const DocumentNote& note); // in the track's order
    void end_part();
    void end();

private:
    Output& out_;
    ScoreBuilder builder_;
    std::string title_;
    std::vector<Gp5Track> tracks_;
    std::vector<std::unique_ptr<Gp5Measures>> parts_;
    // The syllables of the part being written, until a part has some: then
    // the lyrics of the file, on track `lyrics_track_` (from 1).
    Gp5Lyrics lyrics_;
    std::size_t lyrics_track_ = 0;
};

// The song's title: the file's name without its folder and extension, or
// when that is empty, the first part's name.
std::string gp5_title(std::string_view file_name, const std::vector<DocumentPart>& parts);

} // namespace fretscribe
