#include "score/chord_changes.h"

namespace fretscribe {

bool sounds_chord(const ChordColumn& column, const ChordSymbolRule& rule)
{
    const int classes = pitch_class_count(column.classes);
    if (classes >= rule.chord_pitch_classes) return true;
    // A power chord is two pitch classes, its root in the bass: most columns
    // are single notes, which need no naming.
    if (classes != 2) return false;
    const std::optional<ChordName> name = name_chord(column);
    return name && name->kind == ChordKind::power;
}

void ChordPartCount::add_column(const ChordColumn& column, const ChordSymbolRule& rule)
{
    if (column.notes == 0) return;
    ++columns_;
    if (sounds_chord(column, rule)) ++chords_;
}

bool ChordPartCount::plays_chords(const ChordSymbolRule& rule) const
{
    if (chords_ < static_cast<std::uint64_t>(rule.least_chord_columns)) return false;
    return chords_ * 100 >= columns_ * static_cast<std::uint64_t>(rule.least_share_percent);
}

std::optional<ChordName> ChordChanges::change_at(const ChordColumn& column)
{
    if (!plays_chords_) return std::nullopt;
    const std::optional<ChordName> name = name_chord(column);
    if (!name || name == last_) return std::nullopt;
    last_ = name;
    return name;
}

} // namespace fretscribe
