#include "score/chord_symbol.h"

#include <array>
#include <bit>
#include <stdexcept>

namespace fretscribe {

namespace {

struct KindSpelling {
    std::string_view suffix;
    std::string_view musicxml;
    std::optional<HarmonyDegree> degree;
};

// By ChordKind. A seventh over a suspended fourth and an added ninth have
// no value of their own in MusicXML's list: the nearest, and the added note.
constexpr std::array<KindSpelling, 20> kind_spellings{{
    {"", "major", std::nullopt},
    {"m", "minor", std::nullopt},
    {"7", "dominant", std::nullopt},
    {"m7", "minor-seventh", std::nullopt},
    {"maj7", "major-seventh", std::nullopt},
    {"sus4", "suspended-fourth", std::nullopt},
    {"sus2", "suspended-second", std::nullopt},
    {"5", "power", std::nullopt},
    {"7sus4", "suspended-fourth", HarmonyDegree{7, 0, "add"}},
    {"add9", "major", HarmonyDegree{9, 0, "add"}},
    {"6", "major-sixth", std::nullopt},
    {"m6", "minor-sixth", std::nullopt},
    {"m7b5", "half-diminished", std::nullopt},
    {"dim", "diminished", std::nullopt},
    {"dim7", "diminished-seventh", std::nullopt},
    {"aug", "augmented", std::nullopt},
    {"mMaj7", "major-minor", std::nullopt},
    {"9", "dominant-ninth", std::nullopt},
    {"maj9", "major-ninth", std::nullopt},
    {"m9", "minor-ninth", std::nullopt},
}};

constexpr PitchClasses classes_of(std::initializer_list<int> intervals)
{
    PitchClasses set = 0;
    for (const int interval : intervals) set = static_cast<PitchClasses>(set | (1U << interval));
    return set;
}

// A kind's pitch classes on C.
struct Shape {
    ChordKind kind;
    PitchClasses intervals;
};

// Whole chords in the kinds' order, then the sixths, sevenths and ninths
// without their fifth, as chord books list guitar voicings of them (x32210 is
// C6): a whole chord on another root names a set before those.
constexpr std::array<Shape, 31> shapes{{
    {ChordKind::major, classes_of({0, 4, 7})},
    {ChordKind::minor, classes_of({0, 3, 7})},
    {ChordKind::seventh, classes_of({0, 4, 7, 10})},
    {ChordKind::minor_seventh, classes_of({0, 3, 7, 10})},
    {ChordKind::major_seventh, classes_of({0, 4, 7, 11})},
    {ChordKind::sus4, classes_of({0, 5, 7})},
    {ChordKind::sus2, classes_of({0, 2, 7})},
    {ChordKind::power, classes_of({0, 7})},
    {ChordKind::seventh_sus4, classes_of({0, 5, 7, 10})},
    {ChordKind::add9, classes_of({0, 2, 4, 7})},
    {ChordKind::sixth, classes_of({0, 4, 7, 9})},
    {ChordKind::minor_sixth, classes_of({0, 3, 7, 9})},
    {ChordKind::half_diminished, classes_of({0, 3, 6, 10})},
    {ChordKind::diminished, classes_of({0, 3, 6})},
    {ChordKind::diminished_seventh, classes_of({0, 3, 6, 9})},
    {ChordKind::augmented, classes_of({0, 4, 8})},
    {ChordKind::minor_major_seventh, classes_of({0, 3, 7, 11})},
    {ChordKind::ninth, classes_of({0, 2, 4, 7, 10})},
    {ChordKind::major_ninth, classes_of({0, 2, 4, 7, 11})},
    {ChordKind::minor_ninth, classes_of({0, 2, 3, 7, 10})},
    {ChordKind::sixth, classes_of({0, 4, 9})},
    {ChordKind::minor_sixth, classes_of({0, 3, 9})},
    {ChordKind::seventh, classes_of({0, 4, 10})},
    {ChordKind::minor_seventh, classes_of({0, 3, 10})},
    {ChordKind::major_seventh, classes_of({0, 4, 11})},
    {ChordKind::minor_major_seventh, classes_of({0, 3, 11})},
    {ChordKind::seventh_sus4, classes_of({0, 5, 10})},
    {ChordKind::add9, classes_of({0, 2, 4})},
    {ChordKind::ninth, classes_of({0, 2, 4, 10})},
    {ChordKind::major_ninth, classes_of({0, 2, 4, 11})},
    {ChordKind::minor_ninth, classes_of({0, 2, 3, 10})},
}};

constexpr PitchClasses rotated(PitchClasses intervals, int root)
{
    const unsigned wide = static_cast<unsigned>(intervals) << root;
    return static_cast<PitchClasses>((wide | (wide >> 12)) & 0xFFFU);
}

// The roots and kinds that name each set of pitch classes, best first. A
// set has at most four (the diminished seventh, whose every note is a root).
struct Candidate {
    std::uint8_t root = 0;
    ChordKind kind = ChordKind::major;
};
struct Candidates {
    std::array<Candidate, 4> names{};
    std::uint8_t count = 0;
};

constexpr std::array<Candidates, 4096> make_candidates()
{
    std::array<Candidates, 4096> table{};
    for (const Shape& shape : shapes) {
        for (int root = 0; root < 12; ++root) {
            Candidates& entry = table[rotated(shape.intervals, root)];
            if (entry.count == entry.names.size()) throw std::logic_error("a set of more names than room");
            entry.names[entry.count++] = {static_cast<std::uint8_t>(root), shape.kind};
        }
    }
    return table;
}

constexpr std::array<Candidates, 4096> candidates = make_candidates();

} // namespace

void ChordColumn::add(int pitch)
{
    const int pitch_class = ((pitch % 12) + 12) % 12;
    classes = static_cast<PitchClasses>(classes | (1U << pitch_class));
    if (notes == 0 || pitch < lowest) lowest = pitch;
    ++notes;
}

int pitch_class_count(PitchClasses classes) { return std::popcount(classes); }

namespace {

// The name of a set over `bass`, one of its classes: the root in the bass
// when one fits, else the first name.
std::optional<Candidate> name_over(PitchClasses classes, std::uint8_t bass)
{
    const Candidates& names = candidates[classes];
    if (names.count == 0) return std::nullopt;
    for (std::size_t i = 0; i < names.count; ++i) {
        if (names.names[i].root == bass) return names.names[i];
    }
    return names.names[0];
}

bool has_ninth(ChordKind kind)
{
    return kind == ChordKind::add9 || kind == ChordKind::ninth || kind == ChordKind::major_ninth ||
           kind == ChordKind::minor_ninth;
}

} // namespace

std::optional<ChordName> name_chord(const ChordColumn& column)
{
    if (column.notes == 0) return std::nullopt;
    const auto classes = static_cast<PitchClasses>(column.classes & 0xFFFU);
    const auto bass = static_cast<std::uint8_t>(((column.lowest % 12) + 12) % 12);
    const std::optional<Candidate> whole = name_over(classes, bass);
    // A chord over a note of its own but its ninth is written over it (C/E);
    // over its ninth, or over a note outside it, guitarists write the triad
    // above over the bass (F/G rather than Fadd9/G, D/G).
    const bool over_ninth = whole && whole->root != bass && has_ninth(whole->kind) && (whole->root + 2) % 12 == bass;
    if (!whole || over_ninth) {
        const std::optional<Candidate> above = name_over(static_cast<PitchClasses>(classes & ~(1U << bass)), bass);
        const bool triad = above && (above->kind == ChordKind::major || above->kind == ChordKind::minor);
        if (triad && pitch_class_count(classes) == 4) return ChordName{above->root, bass, above->kind};
        if (!whole) return std::nullopt;
    }
    // Two notes a fourth apart are no power chord a player names.
    if (whole->kind == ChordKind::power && whole->root != bass) return std::nullopt;
    return ChordName{whole->root, bass, whole->kind};
}

SpelledClass spell_class(int pitch_class, int fifths)
{
    static constexpr std::array<char, 12> sharp_steps{'C', 'C', 'D', 'D', 'E', 'F', 'F', 'G', 'G', 'A', 'A', 'B'};
    static constexpr std::array<char, 12> flat_steps{'C', 'D', 'D', 'E', 'E', 'F', 'G', 'G', 'A', 'A', 'B', 'B'};
    static constexpr std::array<int, 12> black{0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    // Without a key's accidentals to follow, as chord charts write them:
    // C#, Eb, F#, Ab, Bb.
    static constexpr std::array<bool, 12> flat_in_c{false, false, false, true,  false, false,
                                                    false, false, true,  false, true,  false};
    const auto index = static_cast<std::size_t>(((pitch_class % 12) + 12) % 12);
    const bool flats = fifths < 0 || (fifths == 0 && flat_in_c[index]);
    return {flats ? flat_steps[index] : sharp_steps[index], black[index] * (flats ? -1 : 1)};
}

namespace {

void put_class(std::string& text, const SpelledClass& spelled)
{
    text += spelled.step;
    if (spelled.alter < 0) text += 'b';
    if (spelled.alter > 0) text += '#';
}

} // namespace

std::string chord_text(const ChordName& chord, int fifths)
{
    std::string text;
    put_class(text, spell_class(chord.root, fifths));
    text += kind_spellings[static_cast<std::size_t>(chord.kind)].suffix;
    if (chord.bass != chord.root) {
        text += '/';
        put_class(text, spell_class(chord.bass, fifths));
    }
    return text;
}

HarmonyParts harmony_parts(const ChordName& chord, int fifths)
{
    const KindSpelling& kind = kind_spellings[static_cast<std::size_t>(chord.kind)];
    HarmonyParts parts;
    parts.root = spell_class(chord.root, fifths);
    parts.kind = kind.musicxml;
    parts.text = kind.suffix;
    if (chord.bass != chord.root) parts.bass = spell_class(chord.bass, fifths);
    parts.degree = kind.degree;
    return parts;
}

} // namespace fretscribe
