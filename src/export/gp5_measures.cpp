#include "export/gp5_measures.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "export/gp5_effects.h"

namespace fretscribe {
namespace {

// A beat's flags, a note's and its effects'.
constexpr int beat_dotted = 0x01;
constexpr int beat_chord = 0x02;
constexpr int beat_mix_table = 0x10;
constexpr int beat_tuplet = 0x20;
constexpr int beat_status = 0x40;
constexpr int beat_rest = 0x02; // the status of a rest
constexpr int note_effects = 0x08;
constexpr int note_type_and_fret = 0x20;
constexpr int note_normal = 1, note_tied = 2;
constexpr int header_meter = 0x03; // numerator and denominator
constexpr int header_key = 0x40;
constexpr int triplet_feel_eighths = 1; // the header's last byte: 0 none, 1 eighths, 2 sixteenths
constexpr int most_strings = 7;
// The bytes of a tempo's mix table change, and the most of a beat with one:
// flags, status, value, tuplet, a chord, the change, strings, four bytes
// each of 7 notes and their effects, the display flags.
constexpr std::size_t tempo_change_size = 1 + 16 + 6 + 5 + 4 + 3;
constexpr std::size_t longest_beat =
    1 + 1 + 1 + 4 + gp5_chord_size + tempo_change_size + 1 + (4 + gp5_effects::longest) * most_strings + 2;

// Bytes put into room taken beforehand, without a test for each.
class Room {
public:
    explicit Room(char* at) : at_(at) {}
    void put(int value) { *at_++ = static_cast<char>(value & 0xFF); }
    void put_int(std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) put(static_cast<int>(bits >> shift));
    }
    void put(const Gp5ChordRecord& record)
    {
        std::memcpy(at_, record.data(), record.size());
        at_ += record.size();
    }
    char* at() const { return at_; }

private:
    char* at_;
};

// How the eighths of a measure are beamed: by its beats, or by three in a
// compound meter; four groups at most, as the header holds them.
std::array<int, 4> beams_of(const MeasureOpening& measure)
{
    const bool compound = measure.beat_type >= 8 && measure.beats > 3 && measure.beats % 3 == 0;
    const int eighths = compound ? 3 : std::max(1, 8 / measure.beat_type);
    const int groups = compound ? measure.beats / 3 : measure.beats;
    std::array<int, 4> beams{};
    for (int k = 0; k < std::min(groups, 4); ++k) beams[static_cast<std::size_t>(k)] = eighths;
    return beams;
}

// The mix table change of a tempo alone: every other setting -1, unchanged.
void put_tempo_change(Room& out, int tempo)
{
    for (int k = 0; k < 1 + 16 + 6; ++k) out.put(-1); // instrument, its sound bank, volume ... tremolo
    out.put_int(1);                                   // the tempo's name: none
    out.put(0);
    out.put_int(tempo);
    out.put(0);  // reached at once
    out.put(0);  // applies to this track
    out.put(-1); // no wah-wah
}

} // namespace

int gp5_tempo(const TempoMark& mark)
{
    const std::uint64_t us = mark.microseconds_per_quarter;
    return static_cast<int>(std::max<std::uint64_t>(1, (60'000'000ULL + us / 2) / us));
}

void Gp5Measures::open_measure(const MeasureOpening& measure)
{
    measures_.begin_record();
    Room room(measures_.room(4));
    room.put_int(0); // the beats, counted as they come
    measures_.commit(room.at());
    beats_ = 0;
    at_ = 0;
    tempos_.clear();
    next_tempo_ = 0;
    fifths_ = measure.key.fifths;
    if (lyrics_ != nullptr) lyrics_->open_measure();
    if (first_) write_header(measure);
}

void Gp5Measures::write_header(const MeasureOpening& measure)
{
    if (!measure.first) headers_out_.put_byte(0);
    const bool meter = measure.first || measure.meter_changed;
    const bool key = measure.first || measure.key_changed;
    headers_out_.put_byte((meter ? header_meter : 0) | (key ? header_key : 0));
    if (meter) {
        headers_out_.put_byte(measure.beats);
        headers_out_.put_byte(measure.beat_type);
    }
    if (key) {
        headers_out_.put_byte(measure.key.fifths);
        headers_out_.put_byte(measure.key.minor ? 1 : 0);
    }
    if (meter) {
        for (const int beam : beams_of(measure)) headers_out_.put_byte(beam);
    }
    headers_out_.put_byte(0); // no alternate ending
    headers_out_.put_byte(swung_ ? triplet_feel_eighths : 0);
}

// A swung passage's measures are played with the format's triplet feel on
// eighths; the mark comes once its measure's header is written, which it ends.
void Gp5Measures::swing(const SwingMark& mark)
{
    if (!first_) return;
    swung_ = mark.swung;
    headers_.back() = static_cast<char>(swung_ ? triplet_feel_eighths : 0);
}

void Gp5Measures::tempo(const TempoMark& mark)
{
    if (measures_.count() == 1 && mark.offset == 0 && !song_tempo_) {
        song_tempo_ = gp5_tempo(mark);
        return;
    }
    tempos_.emplace_back(mark.offset, gp5_tempo(mark));
}

void Gp5Measures::piece(const ScorePiece& piece)
{
    // A piece that goes on with its column's notes has the strings and frets before it.
    if (piece.starts_column || piece.column == nullptr) {
        std::array<int, most_strings> frets;
        frets.fill(-1);
        if (piece.column != nullptr && piece.column->shown != 0) {
            for (const ScoreNote& note : piece.column->notes) {
                if (!note.shown || note.string < 1 || note.string > most_strings) continue;
                const auto string = static_cast<std::size_t>(note.string - 1);
                if (frets[string] >= 0) continue;
                frets[string] = note.fret;
                notes_[string] = note;
            }
        }
        int strings = 0;
        for (std::size_t s = 0; s < frets.size(); ++s) {
            if (frets[s] < 0) continue;
            strings |= 1 << (most_strings - 1 - static_cast<int>(s));
            highest_fret_ = std::max(highest_fret_, frets[s]);
        }
        frets_ = frets;
        strings_ = strings;
    }
    chord_ = piece.starts_column && strings_ != 0 ? chords_.change_at(*piece.column, fifths_) : nullptr;
    const Gp5Values values = gp5_values(*piece.value);
    // Rests take no syllable; a tied piece's beats and a column's later pieces none either.
    if (lyrics_ != nullptr && strings_ != 0)
        lyrics_->beats(values.count, piece.starts_column ? piece.column->lyric : nullptr);
    for (std::size_t k = 0; k < values.count; ++k) write_beat(piece, values.values[k], k == 0, k + 1 == values.count);
    at_ += piece.value->length;
}

void Gp5Measures::write_beat(const ScorePiece& piece, const Gp5Value& value, bool first, bool last)
{
    ++beats_;
    // The last tempo mark that falls while the piece sounds.
    std::optional<int> tempo;
    if (first) {
        for (; next_tempo_ < tempos_.size() && tempos_[next_tempo_].first < at_ + piece.value->length; ++next_tempo_)
            tempo = tempos_[next_tempo_].second;
    }
    const bool rest = strings_ == 0;
    int flags = value.dotted ? beat_dotted : 0;
    if (value.tuplet != 0) flags |= beat_tuplet;
    if (rest) flags |= beat_status;
    if (tempo) flags |= beat_mix_table;
    const bool chord = first && chord_ != nullptr;
    if (chord) flags |= beat_chord;
    Room room(measures_.room(longest_beat));
    room.put(flags);
    if (rest) room.put(beat_rest);
    room.put(value.duration);
    if (value.tuplet != 0) room.put_int(value.tuplet);
    if (chord) room.put(*chord_);
    if (tempo) put_tempo_change(room, *tempo);
    room.put(strings_);
    const bool tied = piece.tied_from || !first;
    const bool staccato = piece.staccato && last;
    const gp5_effects::BeatOfNote beat{!tied, last && !piece.tied_to};
    for (std::size_t string = 0; string < frets_.size(); ++string) {
        const int fret = frets_[string];
        if (fret < 0) continue;
        const ScoreNote& note = notes_[string];
        const bool effects = gp5_effects::any(note, beat, staccato);
        room.put(note_type_and_fret | (effects ? note_effects : 0));
        room.put(tied ? note_tied : note_normal);
        room.put(fret);
        room.put(0); // accidentals as the key spells them
        if (effects) gp5_effects::put_effects(room, note, beat, staccato);
    }
    room.put(0); // beaming and octave signs as the reader lays them out
    room.put(0);
    measures_.commit(room.at());
}

void Gp5Measures::close_measure()
{
    measures_.patch_first_int(beats_);
    Room room(measures_.room(5));
    room.put_int(0); // the second voice: no beats
    room.put(0);     // no line break
    measures_.commit(room.at());
}

} // namespace fretscribe
