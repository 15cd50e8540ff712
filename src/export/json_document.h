#pragma once
// The tab as a JSON document for scripts: the file with its tempo and meter
// changes, then each printed track with its texts and tuning and every note
// in order, with its time in ticks and seconds, its measure and beat, where
// the tab shows it or why it does not, then the track's chord changes and
// its lyrics. Written a note at a time; a track's chord changes, a few bytes
// each, are kept until its notes are written.
//
// Its layout is an interface: the manual page describes it, and a change to
// it changes `json_version` (keys added keep it).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "export/column_chords.h"
#include "export/document_model.h"
#include "export/json_note_line.h"
#include "fingering/placement.h"
#include "score/time_map.h"

namespace fretscribe {

inline constexpr int json_version = 2;

class JsonWriter {
public:
    // Times in seconds and places in measures come from the timeline; with
    // a division of 0 they are null.
    JsonWriter(Output& out, const Timeline& timeline);
    void begin(const DocumentFile& file, const std::vector<DocumentPart>& parts);
    void begin_part(const DocumentPart& part);
    void add_note(const DocumentNote& note);
    void end_part();
    void end();

private:
    void put_string(std::string_view text);
    void put_number(std::int64_t value);
    void put_key(std::string_view key, std::string_view text);
    void put_changes();
    int fifths_at(const ScorePlace& place) const;
    void take_column(const ShownColumn& column, int fifths);
    void put_chords();

    Output& out_;
    std::optional<TimeMap> time_map_;
    // The last onset of the part, its time and its place, and its text.
    bool first_onset_ = true;
    std::uint64_t onset_ = 0;
    Microseconds onset_time_ = 0;
    ScorePlace onset_place_;
    OnsetText onset_text_;
    // The last note's duration, as text.
    std::optional<Microseconds> length_;
    LengthText length_text_;
    bool first_track_ = true;
    bool first_note_ = true;
    const LyricSources* lyrics_ = nullptr; // the part's, written after its notes and chords
    // The file's key changes, each with the measure it takes effect at.
    struct KeyFrom {
        std::uint64_t measure = 1;
        int fifths = 0;
    };
    std::vector<KeyFrom> keys_;
    // The part's chord changes, written after its notes.
    struct Chord {
        std::uint64_t tick = 0;
        std::uint32_t column = 0;
        ChordName name;
        int fifths = 0;
        ChordDiagram diagram;
    };
    int start_fifths_ = 0;
    int strings_ = 6;
    int column_fifths_ = 0; // the key of the column gathered
    ColumnGatherer columns_;
    ChordChanges changes_{false};
    std::vector<Chord> chords_;
};

} // namespace fretscribe
