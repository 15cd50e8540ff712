#include "export/gp5_chord.h"

#include <string>

#include "export/gp5_bytes.h"

namespace fretscribe {
namespace {

constexpr std::size_t name_field = 21;
constexpr int record_strings = 7;
// The later kind of record, sharps, then no root, kind or extension, no bass
// (-1), no alterations of the triad and no added note, as TuxGuitar writes them.
constexpr std::array<int, 17> record_head{1, 1, 0, 0, 0, 12, 0, 0, -1, -1, -1, -1, 0, 0, 0, 0, 0};
// After the frets: barres (a count, then frets, starts and ends of five),
// the degrees left out, a byte, fingerings of seven strings and whether the
// fingering shows: all none.
constexpr std::size_t record_tail = 32;

} // namespace

Gp5ChordRecord gp5_chord_record(std::string_view name, const ChordDiagram& diagram)
{
    std::string bytes;
    Gp5Bytes out(bytes);
    for (const int value : record_head) out.put_byte(value);
    out.put_field_string(gp5_text(name, name_field), name_field);
    out.put_bytes(0, 3); // the fifth's, ninth's and eleventh's alterations
    out.put_bytes(0, 1);
    out.put_int(diagram.first_fret);
    std::array<int, record_strings> frets;
    frets.fill(-1);
    for (const FrameNote& note : diagram.notes()) {
        if (note.string >= 1 && note.string <= record_strings)
            frets[static_cast<std::size_t>(note.string - 1)] = note.fret;
    }
    for (const int fret : frets) out.put_int(fret);
    out.put_bytes(0, record_tail);
    Gp5ChordRecord record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

const Gp5ChordRecord* Gp5ChordChanges::change_at(const ScoreColumn& column, int fifths)
{
    if (!changes_.plays_chords()) return nullptr;
    ChordColumn pitches;
    frame_.clear();
    for (const ScoreNote& note : column.notes) {
        if (!note.shown) continue;
        pitches.add(note.pitch);
        frame_.push_back({note.string, note.fret});
    }
    const std::optional<ChordName> change = changes_.change_at(pitches);
    if (!change) return nullptr;
    record_ = gp5_chord_record(chord_text(*change, fifths), diagram_of(frame_, strings_));
    return &record_;
}

} // namespace fretscribe
