#pragma once
// What can be checked of a MusicXML score the program wrote without a full
// reader, so that the fuzz target and the tests hold every score to it: it
// is well-formed, it has a part, and each measure's notes and rests fill its
// time signature exactly. And the bound on a document's size the manual page
// states. The score is read once, however large, and all of it checked in
// that pass.

#include <cstdint>
#include <string>
#include <string_view>

namespace tabcheck {

struct ScoreCounts {
    std::uint64_t parts = 0;
    std::uint64_t measures = 0;      // over all parts
    std::uint64_t tempos = 0;        // tempo marks written
    std::uint64_t staves = 1;        // of the part with the most
    std::uint64_t written_notes = 0; // a score's <note> elements, heads and rests
};

struct ScoreCheck {
    std::string fault; // empty for a sound score, else the first fault found
    ScoreCounts counts;
};

// Well-formedness as xml_fault checks it, then that the score has a part and
// every measure is full on each staff, in the program's own layout: one
// voice a staff, <divisions>, <time> and <staves> in attributes, each
// staff's notes after a <backup> to where they start. The counts are those of the score as far as it
// was read.
ScoreCheck check_score(std::string_view score);

// The fault check_score finds, alone.
std::string score_fault(std::string_view score);

ScoreCounts count_score(std::string_view score);

// The syllables of a JSON document's lyrics: its "syllabic" keys (a text
// escapes its quotes, so holds none).
std::uint64_t count_json_syllables(std::string_view json);

// The largest document a file of `file_bytes` bytes with `notes` notes may
// make, given the measures, tempo marks, staves and written notes its score
// holds and the syllables of its JSON: 4 KB, 16 bytes a byte of the file
// (its texts, escaped), 32 KB a note and a measure on each staff of a part,
// 2 KB a written note or rest (a piece of a chord held across a long
// measure repeats every note of its column: a 247/1 measure holds some 80
// pieces on each staff), 16 KB a tempo mark, and 128 bytes a syllable (its
// line but its text, at its widest).
constexpr std::uint64_t document_size_bound(std::uint64_t file_bytes, std::uint64_t notes, const ScoreCounts& score,
                                            std::uint64_t syllables = 0)
{
    return 4096 + 16 * file_bytes + 32768 * score.staves * (notes + score.measures) + 2048 * score.written_notes +
           16384 * score.tempos + 128 * syllables;
}

} // namespace tabcheck
