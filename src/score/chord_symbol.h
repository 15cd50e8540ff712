#pragma once
// Chord symbols as guitarists write them (C, Am7, Cmaj7, D7sus4, G/B ...),
// named from the pitches a column sounds, and spelled for MusicXML's
// <harmony>: its root, kind (a value of MusicXML 4.0's list, with the
// printed suffix as its text), bass and the degree a kind of the list lacks.
//
// Naming: the column's pitch classes must be exactly those of one kind on
// one root (octaves and doublings aside); the lowest note is the bass. Of
// the roots that fit, the bass wins; else the first kind in the order below,
// and the chord is written over its bass (C/E). Four pitch classes that are
// a major or minor triad over another note, or name a chord over its ninth,
// are the triad over the bass (D/G; F/G, not Fadd9/G). Sixths, sevenths
// and ninths (7sus4 and add9 too) also fit without their fifth, which
// guitarists leave out; a set that fits no kind,
// and fewer than three pitch classes (but the power chord: two a fifth
// apart, the lower its root), name no chord rather than a wrong one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fretscribe {

// A set of pitch classes, bit k standing for pitch class k (0 is C).
using PitchClasses = std::uint16_t;

// The kinds a symbol names, in the order that picks one when no root fits the bass.
enum class ChordKind : std::uint8_t {
    major,               // C
    minor,               // Cm
    seventh,             // C7
    minor_seventh,       // Cm7
    major_seventh,       // Cmaj7
    sus4,                // Csus4
    sus2,                // Csus2
    power,               // C5
    seventh_sus4,        // C7sus4
    add9,                // Cadd9
    sixth,               // C6
    minor_sixth,         // Cm6
    half_diminished,     // Cm7b5
    diminished,          // Cdim
    diminished_seventh,  // Cdim7
    augmented,           // Caug
    minor_major_seventh, // CmMaj7
    ninth,               // C9
    major_ninth,         // Cmaj9
    minor_ninth,         // Cm9
};

struct ChordName {
    std::uint8_t root = 0; // a pitch class, 0 is C
    std::uint8_t bass = 0; // the lowest note's pitch class; not the root in a slash chord
    ChordKind kind = ChordKind::major;

    bool operator==(const ChordName&) const = default;
};

// The pitch classes of a column and its lowest note, gathered a note at a time.
struct ChordColumn {
    PitchClasses classes = 0;
    int lowest = 0; // a MIDI note number, when there are notes
    int notes = 0;

    void add(int pitch);
};

// The number of pitch classes in `classes`.
int pitch_class_count(PitchClasses classes);

// The chord the column sounds, or none.
std::optional<ChordName> name_chord(const ChordColumn& column);

// A pitch class as a letter and an alteration (-1 flat, 1 sharp): sharps in
// a key of sharps, flats in a key of flats (`fifths` below 0), and in a key
// of neither C#, Eb, F#, Ab and Bb, as chord charts write them.
struct SpelledClass {
    char step = 'C';
    int alter = 0;
};
SpelledClass spell_class(int pitch_class, int fifths);

// The symbol as printed: "F#m7b5", "Bb/D".
std::string chord_text(const ChordName& chord, int fifths);

// An added or altered note of a <harmony>, when its kind's value is not the
// whole chord: the printed text already names it, so it is not printed again.
struct HarmonyDegree {
    int value = 0; // 7, 9
    int alter = 0; // from a dominant chord's note, as MusicXML counts added degrees
    std::string_view type = "add";
};

// What a <harmony> holds for the chord.
struct HarmonyParts {
    SpelledClass root;
    std::string_view kind; // the kind's value in MusicXML 4.0's list
    std::string_view text; // its printed suffix, the kind's text attribute
    std::optional<SpelledClass> bass;
    std::optional<HarmonyDegree> degree;
};
HarmonyParts harmony_parts(const ChordName& chord, int fifths);

} // namespace fretscribe
