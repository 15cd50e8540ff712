#include "export/musicxml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "export/document_text.h"
#include "export/rhythm.h"

namespace fretscribe {
namespace {

constexpr std::array<std::string_view, 128> general_midi_names{
    "Acoustic Grand Piano",
    "Bright Acoustic Piano",
    "Electric Grand Piano",
    "Honky-tonk Piano",
    "Electric Piano 1",
    "Electric Piano 2",
    "Harpsichord",
    "Clavinet",
    "Celesta",
    "Glockenspiel",
    "Music Box",
    "Vibraphone",
    "Marimba",
    "Xylophone",
    "Tubular Bells",
    "Dulcimer",
    "Drawbar Organ",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Reed Organ",
    "Accordion",
    "Harmonica",
    "Tango Accordion",
    "Acoustic Guitar (nylon)",
    "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)",
    "Electric Guitar (clean)",
    "Electric Guitar (muted)",
    "Overdriven Guitar",
    "Distortion Guitar",
    "Guitar Harmonics",
    "Acoustic Bass",
    "Electric Bass (finger)",
    "Electric Bass (pick)",
    "Fretless Bass",
    "Slap Bass 1",
    "Slap Bass 2",
    "Synth Bass 1",
    "Synth Bass 2",
    "Violin",
    "Viola",
    "Cello",
    "Contrabass",
    "Tremolo Strings",
    "Pizzicato Strings",
    "Orchestral Harp",
    "Timpani",
    "String Ensemble 1",
    "String Ensemble 2",
    "Synth Strings 1",
    "Synth Strings 2",
    "Choir Aahs",
    "Voice Oohs",
    "Synth Voice",
    "Orchestra Hit",
    "Trumpet",
    "Trombone",
    "Tuba",
    "Muted Trumpet",
    "French Horn",
    "Brass Section",
    "Synth Brass 1",
    "Synth Brass 2",
    "Soprano Sax",
    "Alto Sax",
    "Tenor Sax",
    "Baritone Sax",
    "Oboe",
    "English Horn",
    "Bassoon",
    "Clarinet",
    "Piccolo",
    "Flute",
    "Recorder",
    "Pan Flute",
    "Blown Bottle",
    "Shakuhachi",
    "Whistle",
    "Ocarina",
    "Lead 1 (square)",
    "Lead 2 (sawtooth)",
    "Lead 3 (calliope)",
    "Lead 4 (chiff)",
    "Lead 5 (charang)",
    "Lead 6 (voice)",
    "Lead 7 (fifths)",
    "Lead 8 (bass + lead)",
    "Pad 1 (new age)",
    "Pad 2 (warm)",
    "Pad 3 (polysynth)",
    "Pad 4 (choir)",
    "Pad 5 (bowed)",
    "Pad 6 (metallic)",
    "Pad 7 (halo)",
    "Pad 8 (sweep)",
    "FX 1 (rain)",
    "FX 2 (soundtrack)",
    "FX 3 (crystal)",
    "FX 4 (atmosphere)",
    "FX 5 (brightness)",
    "FX 6 (goblins)",
    "FX 7 (echoes)",
    "FX 8 (sci-fi)",
    "Sitar",
    "Banjo",
    "Shamisen",
    "Koto",
    "Kalimba",
    "Bag pipe",
    "Fiddle",
    "Shanai",
    "Tinkle Bell",
    "Agogo",
    "Steel Drums",
    "Woodblock",
    "Taiko Drum",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone Ring",
    "Helicopter",
    "Applause",
    "Gunshot",
};

// Note types from the shortest; index 8 is the quarter note.
constexpr std::array<std::string_view, 12> type_names{"1024th", "512th",  "256th",   "128th", "64th",  "32nd",
                                                      "16th",   "eighth", "quarter", "half",  "whole", "breve"};
constexpr int quarter_type = 8;

constexpr std::uint64_t largest_quarter = 1 << 20; // divisions a quarter note, at most
constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();

bool valid_meter(const MeterChange& meter)
{
    // Beats fit the file's byte; a beat type finer than a 64th could not be
    // cut into notes a grid step long.
    const bool power_of_two = meter.beat_type > 0 && (meter.beat_type & (meter.beat_type - 1)) == 0;
    return meter.beats >= 1 && meter.beats <= 255 && power_of_two && meter.beat_type <= 64;
}

// Each odd number of notes in the time of the largest power of two below it:
// 3 in 2, 5 in 4, 9 in 8.
std::pair<int, int> tuplet_ratio(std::uint64_t steps)
{
    while (steps % 2 == 0) steps /= 2;
    int normal = 1;
    while (static_cast<std::uint64_t>(normal) * 2 < steps) normal *= 2;
    return {static_cast<int>(steps), normal};
}

template <typename T>
std::vector<T> sorted_by_tick(const std::vector<T>& changes)
{
    std::vector<T> sorted = changes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const T& a, const T& b) { return a.tick < b.tick; });
    return sorted;
}

void put_replacement(Output& out) { out.put(replacement_character); }

// Whether a valid sequence is one XML 1.0 forbids (U+FFFE, U+FFFF) or
// discourages (the C1 controls, U+0080 to U+009F).
bool unwanted_sequence(std::string_view sequence)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(sequence[k]); };
    if (sequence.size() == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;
    return sequence.size() == 3 && byte(0) == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE;
}

void put_escaped(Output& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            switch (c) {
            case '&': out.put("&amp;"); break;
            case '<': out.put("&lt;"); break;
            case '>': out.put("&gt;"); break;
            case '"': out.put("&quot;"); break;
            case '\'': out.put("&apos;"); break;
            case '\t':
            case '\n':
            case '\r': out.put(' '); break; // a name is one line
            default:
                if (u < 0x20 || u == 0x7F) {
                    put_replacement(out);
                } else {
                    out.put(c);
                }
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8_length(text.substr(i));
        if (length == 0) {
            put_replacement(out); // this byte alone: the next starts afresh
            ++i;
            continue;
        }
        const std::string_view sequence = text.substr(i, length);
        if (unwanted_sequence(sequence)) {
            put_replacement(out);
        } else {
            out.put(sequence);
        }
        i += length;
    }
}

struct Spelling {
    char step = 'C';
    int alter = 0;
    int octave = 4;
};

// MIDI 60 is C4. Black keys are sharps, or flats when `flats`.
Spelling spell(int midi_note, bool flats)
{
    static constexpr std::array<char, 12> sharp_steps{'C', 'C', 'D', 'D', 'E', 'F', 'F', 'G', 'G', 'A', 'A', 'B'};
    static constexpr std::array<char, 12> flat_steps{'C', 'D', 'D', 'E', 'E', 'F', 'G', 'G', 'A', 'A', 'B', 'B'};
    static constexpr std::array<int, 12> sharp_alters{0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    const int pitch_class = ((midi_note % 12) + 12) % 12;
    const auto index = static_cast<std::size_t>(pitch_class);
    Spelling spelling;
    spelling.step = flats ? flat_steps[index] : sharp_steps[index];
    spelling.alter = sharp_alters[index] * (flats ? -1 : 1);
    // MusicXML's octaves are 0 to 9, MIDI 12 to 131: the run refuses a
    // score of strings outside them, as no octave written would be true.
    spelling.octave = (midi_note - pitch_class) / 12 - 1;
    return spelling;
}

// Writes into room taken beforehand: a note's pieces then need no test of
// room each, and each constant piece is a copy of a length known when compiled.
class TakenRoom {
public:
    explicit TakenRoom(char* at) : at_(at) {}
    [[gnu::always_inline]] void put(std::string_view text)
    {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    [[gnu::always_inline]] void put(char c) { *at_++ = c; }
    [[gnu::always_inline]] void put_decimal(std::uint64_t value) { at_ = write_decimal(at_, value); }
    [[gnu::always_inline]] void put_decimal(std::int64_t value) { at_ = write_signed_decimal(at_, value); }
    char* at() const { return at_; }

private:
    char* at_;
};

// The most a <note> takes: every optional piece, numbers at their widest.
constexpr std::size_t longest_note = 1024;

// <step>, <alter> and <octave> of a note's pitch, or the staff tuning's
// names for them.
template <bool tuning, typename Sink>
void put_pitch(Sink& out, const Spelling& spelling)
{
    constexpr std::string_view open = tuning ? "            <tuning-" : "          <";
    constexpr std::string_view close = tuning ? "</tuning-" : "</";
    out.put(open);
    out.put("step>");
    out.put(spelling.step);
    out.put(close);
    out.put("step>\n");
    if (spelling.alter != 0) {
        out.put(open);
        out.put(spelling.alter < 0 ? std::string_view("alter>-1") : std::string_view("alter>1"));
        out.put(close);
        out.put("alter>\n");
    }
    out.put(open);
    out.put("octave>");
    out.put(static_cast<char>('0' + spelling.octave));
    out.put(close);
    out.put("octave>\n");
}

} // namespace

std::string_view general_midi_name(int program)
{
    if (program < 0 || program > 127) return "";
    return general_midi_names[static_cast<std::size_t>(program)];
}

std::string xml_text(std::string_view text)
{
    std::string result;
    Output out(nullptr, &result);
    put_escaped(out, text);
    out.flush();
    return result;
}

MusicXmlWriter::MusicXmlWriter(Output& out, const Timeline& timeline, const Grid& grid)
    : out_(out), division_(timeline.division)
{
    if (division_ == 0) throw std::invalid_argument("a timeline of 0 ticks a quarter note");
    choose_divisions(timeline, grid);
    lay_out_meters(timeline);
    lay_out_keys(timeline);
    for (const TempoChange& tempo : sorted_by_tick(timeline.tempos)) {
        if (tempo.microseconds_per_quarter == 0) continue; // no speed to state
        tempos_.push_back({nearest_position(tempo.tick), tempo.microseconds_per_quarter});
    }
}

// A quarter note is cut into the grid's steps, and into the beat type's
// notes when they are shorter, so that every grid point and every measure
// is a whole number of divisions. Then every value a single note (with up to
// two dots, or in a tuplet) can show, down to one division.
void MusicXmlWriter::choose_divisions(const Timeline& timeline, const Grid& grid)
{
    if (grid.divisions.empty()) throw std::invalid_argument("an empty rhythm grid");
    const auto widen = [&](std::uint64_t steps) {
        quarter_ = std::lcm(quarter_, steps);
        if (quarter_ > largest_quarter) throw std::invalid_argument("a rhythm grid too fine to write");
    };
    for (const int steps : grid.divisions) {
        if (steps < 1) throw std::invalid_argument("a rhythm grid step of less than 1");
        widen(static_cast<std::uint64_t>(steps));
    }
    for (const MeterChange& meter : timeline.meters) {
        if (valid_meter(meter) && meter.beat_type > 4) widen(static_cast<std::uint64_t>(meter.beat_type / 4));
    }
    using Points = std::vector<std::uint64_t>;
    const auto points_of = [&](int steps, Points& points) {
        for (int k = 0; k <= steps; ++k) {
            points.push_back(quarter_ * static_cast<std::uint64_t>(k) / static_cast<std::uint64_t>(steps));
        }
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
    };
    std::vector<int> steps_in_order = grid.divisions;
    std::sort(steps_in_order.begin(), steps_in_order.end()); // of tuplet grids that fit alike, the coarser
    Points all, straight;
    for (const int steps : steps_in_order) {
        points_of(steps, all);
        const bool power_of_two = (steps & (steps - 1)) == 0;
        if (power_of_two) {
            points_of(steps, straight);
        } else {
            Points tuplet;
            points_of(steps, tuplet);
            tuplets_.emplace_back(std::move(tuplet), division_, quarter_);
        }
    }
    grid_ = GridPoints(std::move(all), division_, quarter_);
    straight_ = GridPoints(std::move(straight), division_, quarter_);

    std::vector<std::pair<int, int>> ratios{{1, 1}};
    for (const int steps : grid.divisions) ratios.push_back(tuplet_ratio(static_cast<std::uint64_t>(steps)));
    ratios.push_back(tuplet_ratio(quarter_));
    std::sort(ratios.begin(), ratios.end());
    ratios.erase(std::unique(ratios.begin(), ratios.end()), ratios.end()); // a power of two gives 1 in 1
    for (const auto& [actual, normal] : ratios) {
        const int most_dots = actual == 1 ? 2 : 0;
        for (int type = 0; type < static_cast<int>(type_names.size()); ++type) {
            const int shift = type - quarter_type; // a whole note is 2 to the 2 quarters
            for (int dots = 0; dots <= most_dots; ++dots) {
                // quarter_ * 2^shift * (2 - 2^-dots) * normal / actual
                std::uint64_t numerator =
                    quarter_ * ((std::uint64_t{2} << dots) - 1) * static_cast<std::uint64_t>(normal)
                    << std::max(shift, 0);
                std::uint64_t denominator = static_cast<std::uint64_t>(actual) << (dots + std::max(-shift, 0));
                if (numerator % denominator != 0) continue;
                const std::uint64_t length = numerator / denominator;
                // A tuplet longer than a beat would hide where the beat falls.
                if (actual != 1 && length >= quarter_) continue;
                values_.push_back({length, type, dots, actual, normal});
            }
        }
    }
    std::stable_sort(values_.begin(), values_.end(), [](const NoteValue& a, const NoteValue& b) {
        if (a.length != b.length) return a.length > b.length;
        if ((a.actual == 1) != (b.actual == 1)) return a.actual == 1;
        return a.dots < b.dots;
    });
    values_.erase(std::unique(values_.begin(), values_.end(),
                              [](const NoteValue& a, const NoteValue& b) { return a.length == b.length; }),
                  values_.end());
    // Every length must be a sum of these; one division makes any.
    if (values_.empty() || values_.back().length != 1) {
        throw std::invalid_argument("a rhythm grid finer than a 1024th note");
    }
    std::vector<std::uint64_t> lengths;
    for (const NoteValue& value : values_) lengths.push_back(value.length);
    value_index_ = LengthIndex(std::move(lengths));
}

// Measures of 4/4 until the first meter; each change starts at the first bar
// line at or after it, and a later change for the same bar line wins.
void MusicXmlWriter::lay_out_meters(const Timeline& timeline)
{
    const auto make = [&](std::uint64_t start, int beats, int beat_type) {
        const auto whole = 4 * quarter_;
        const auto note = whole / static_cast<std::uint64_t>(beat_type);
        // Compound meters (6/8, 9/8, 12/16) go by dotted beats.
        const bool compound = beat_type >= 8 && beats > 3 && beats % 3 == 0;
        return Meter{start, note * static_cast<std::uint64_t>(beats), compound ? 3 * note : quarter_, beats,
                     beat_type};
    };
    const auto same = [](const Meter& a, const Meter& b) { return a.beats == b.beats && a.beat_type == b.beat_type; };
    meters_.push_back(make(0, 4, 4));
    for (const MeterChange& change : sorted_by_tick(timeline.meters)) {
        if (!valid_meter(change)) continue;
        const std::uint64_t bar = bar_at_or_after(ceil_position(change.tick));
        const Meter meter = make(bar, change.beats, change.beat_type);
        if (bar == meters_.back().start) {
            meters_.back() = meter;
            if (meters_.size() > 1 && same(meters_[meters_.size() - 2], meter)) meters_.pop_back();
        } else if (!same(meters_.back(), meter)) {
            meters_.push_back(meter);
        }
    }
}

void MusicXmlWriter::lay_out_keys(const Timeline& timeline)
{
    for (const KeyChange& change : sorted_by_tick(timeline.keys)) {
        keys_.push_back({bar_at_or_after(ceil_position(change.tick)), change.fifths, change.minor});
    }
}

std::uint64_t MusicXmlWriter::bar_at_or_after(std::uint64_t position) const
{
    // The last stretch of measures that starts at or before the position.
    const auto after = std::upper_bound(meters_.begin(), meters_.end(), position,
                                        [](std::uint64_t at, const Meter& meter) { return at < meter.start; });
    const Meter& meter = after == meters_.begin() ? meters_.front() : *(after - 1);
    if (position <= meter.start) return meter.start;
    const std::uint64_t bars = (position - meter.start + meter.length - 1) / meter.length;
    return meter.start + bars * meter.length;
}

const GridPoints& MusicXmlWriter::points_holding(std::uint64_t position) const
{
    if (straight_.holds(position)) return straight_;
    for (const GridPoints& points : tuplets_) {
        if (points.holds(position)) return points;
    }
    return grid_;
}

std::uint64_t MusicXmlWriter::ceil_position(std::uint64_t tick) const
{
    const std::uint64_t into = (tick % division_) * quarter_;
    return tick / division_ * quarter_ + (into + division_ - 1) / division_;
}

std::uint64_t MusicXmlWriter::nearest_position(std::uint64_t tick) const
{
    const std::uint64_t into = (tick % division_) * quarter_;
    return tick / division_ * quarter_ + (2 * into + division_) / (2 * std::uint64_t{division_});
}

void MusicXmlWriter::begin(const DocumentFile&, const std::vector<DocumentPart>& parts)
{
    out_.put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
             "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
             "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
             "<score-partwise version=\"4.0\">\n"
             "  <identification>\n    <encoding>\n      <software>fretscribe</software>\n"
             "    </encoding>\n  </identification>\n"
             "  <part-list>\n");
    std::uint64_t id = 0;
    for (const DocumentPart& part : parts) {
        ++id;
        score_end_ = std::max(score_end_, nearest_grid_point(part.end));
        out_.put("    <score-part id=\"P");
        put_number(id);
        out_.put("\">\n      <part-name>");
        put_text(part.name);
        out_.put("</part-name>\n");
        // The instrument the channel plays; without a program, the track's name.
        const bool has_program = part.program >= 0 && part.program <= 127;
        out_.put("      <score-instrument id=\"P");
        put_number(id);
        out_.put("-I1\">\n        <instrument-name>");
        put_text(has_program ? general_midi_name(part.program) : std::string_view(part.name));
        out_.put("</instrument-name>\n      </score-instrument>\n      <midi-instrument id=\"P");
        put_number(id);
        out_.put("-I1\">\n        <midi-channel>");
        put_number(static_cast<std::uint64_t>(std::clamp(part.channel, 1, 16)));
        out_.put("</midi-channel>\n");
        if (has_program) {
            out_.put("        <midi-program>");
            put_number(static_cast<std::uint64_t>(part.program + 1));
            out_.put("</midi-program>\n");
        }
        out_.put("      </midi-instrument>\n    </score-part>\n");
    }
    out_.put("  </part-list>\n");
}

void MusicXmlWriter::begin_part(const DocumentPart& part)
{
    ++part_index_;
    tuning_ = part.tuning;
    capo_ = part.capo;
    part_end_ = std::max(score_end_, nearest_grid_point(part.end));
    meter_ = 0;
    key_ = 0;
    tempo_ = 0;
    measure_start_ = 0;
    measure_number_ = 1;
    current_key_ = Key{0, part.key.fifths, part.key.minor};
    cursor_ = 0;
    have_column_ = false;
    have_onset_ = false;
    gathered_ = 0;
    beat_columns_.clear();
    beat_notes_.clear();
    tuplet_beat_ = false;
    tuplet_open_ = false;
    out_.put("  <part id=\"P");
    put_number(static_cast<std::uint64_t>(part_index_));
    out_.put("\">\n");
    open_measure(false);
}

void MusicXmlWriter::add_note(const DocumentNote& note)
{
    if (note.column != gathered_) {
        if (gathered_ != 0) add_column();
        // A column of the next quarter note: the held ones can be placed.
        gathered_on_grid_ = grid_.fit(note.onset);
        if (!beat_columns_.empty() && gathered_on_grid_.quarter_note != beat_) place_beat();
        beat_ = gathered_on_grid_.quarter_note;
        gathered_ = note.column;
        gathered_onset_ = gathered_end_ = note.onset;
        gathered_first_ = beat_notes_.size();
    }
    gathered_end_ = std::max(gathered_end_, note.onset + note.duration);
    if (note.placement.why_not == NotShown::shown)
        beat_notes_.push_back({note.pitch, static_cast<std::int8_t>(note.placement.string + 1), note.placement.fret});
}

// The column gathered, now that the next one starts or the part ends: held
// with the other columns of its quarter note until that is over.
void MusicXmlWriter::add_column()
{
    beat_columns_.push_back(
        {gathered_onset_, gathered_end_, gathered_on_grid_, gathered_first_, beat_notes_.size() - gathered_first_});
}

// The grid the held quarter note's onsets go to.
const GridPoints& MusicXmlWriter::beat_points() const
{
    // The quarter note before went to a tuplet grid.
    const bool after_tuplets = tuplet_beat_ && have_onset_ && beat_ == last_beat_ + 1;
    const std::uint64_t most = never / 4; // sums stay far from overflowing
    const auto total_miss = [&](const GridPoints& points) {
        std::uint64_t total = 0;
        for (const PendingColumn& column : beat_columns_)
            total = std::min(total + points.fit(column.onset).miss, most);
        return total;
    };
    const bool on_grid = std::all_of(beat_columns_.begin(), beat_columns_.end(),
                                     [](const PendingColumn& column) { return column.on_grid.miss == 0; });
    if (on_grid) return grid_; // written from notation
    const GridPoints* best_tuplet = nullptr;
    GridMiss beat_miss{0, never, quarter_ * division_, after_tuplets};
    for (const GridPoints& points : tuplets_) {
        const std::uint64_t total = total_miss(points);
        if (total < beat_miss.tuplet) {
            beat_miss.tuplet = total;
            best_tuplet = &points;
        }
    }
    if (straight_.empty()) return *best_tuplet;
    if (best_tuplet == nullptr) return straight_;
    // A bar line inside the quarter note (7/16) would cut its tuplets apart.
    const std::uint64_t start = beat_ * quarter_;
    if (bar_at_or_after(start + 1) < start + quarter_) return straight_;
    beat_miss.straight = total_miss(straight_);
    return tuplet_beat(beat_miss) ? *best_tuplet : straight_;
}

// Each held column onto its grid, each written once the next one's onset
// says how long it lasts.
void MusicXmlWriter::place_beat()
{
    const GridPoints& points = beat_points();
    const bool exact = &points == &grid_;
    tuplet_beat_ = &points != &grid_ && &points != &straight_;
    last_beat_ = beat_;
    for (const PendingColumn& column : beat_columns_) {
        std::uint64_t onset = exact ? column.on_grid.position : points.fit(column.onset).position;
        if (have_onset_ && onset <= last_onset_) onset = points.next_after(last_onset_);
        if (have_column_) write_column(onset);
        have_column_ = true;
        have_onset_ = true;
        last_onset_ = onset;
        column_onset_ = onset;
        const GridPoints::Fit end = points.fit(column.end);
        column_end_ = end.position;
        column_exact_ = exact && end.miss == 0; // the points are the whole grid's
        column_sound_ = (column.end - column.onset) * quarter_;
        column_points_ = &points;
        column_notes_.assign(beat_notes_.begin() + static_cast<std::ptrdiff_t>(column.first),
                             beat_notes_.begin() + static_cast<std::ptrdiff_t>(column.first + column.count));
    }
    beat_columns_.clear();
    beat_notes_.clear();
}

// The column held back, now that the next onset (or `limit`) is known: the
// rest before it, then its notes for at least one grid step.
void MusicXmlWriter::write_column(std::uint64_t limit)
{
    if (column_notes_.empty()) return; // a rest, written with the rest after it
    fill(column_onset_, nullptr);
    // One step of the grid the onset lies on: on a mixed grid a straight
    // note's step to a tuplet's point would make a tuplet of a fragment.
    const GridPoints& step = column_points_ == &grid_ ? points_holding(column_onset_) : *column_points_;
    const std::uint64_t rounded = std::max(column_end_, step.next_after(column_onset_));
    if (column_exact_) {
        fill(std::min(rounded, limit), &column_notes_);
        return;
    }
    PlayedNote played;
    played.onset = column_onset_;
    played.rounded_end = rounded;
    played.next_onset = limit;
    played.quarter = quarter_;
    played.beat = meters_[meter_].beat;
    played.into_beat = (column_onset_ - measure_start_) % played.beat;
    played.sound = column_sound_;
    played.fine = division_;
    const WrittenNote written = written_note(played);
    fill(written.end, &column_notes_, written.staccato);
}

void MusicXmlWriter::end_part()
{
    if (gathered_ != 0) add_column();
    if (!beat_columns_.empty()) place_beat();
    if (have_column_) write_column(never);
    have_column_ = false;
    // One rest to the end, which is the end of its measure; a part has at
    // least the first measure.
    const std::uint64_t last_bar = bar_at_or_after(std::max(part_end_, cursor_));
    fill(std::max(last_bar, meters_.front().length), nullptr);
    close_measure();
    out_.put("  </part>\n");
}

void MusicXmlWriter::end() { out_.put("</score-partwise>\n"); }

// Writes from the cursor to `to`: the notes, or rests when there are none,
// cut at bar lines and into values single notes show, tied together.
void MusicXmlWriter::fill(std::uint64_t to, const std::vector<ShownNote>* notes, bool staccato)
{
    bool tied_from = false;
    while (cursor_ < to) {
        const std::uint64_t measure_end = measure_start_ + meters_[meter_].length;
        if (cursor_ == measure_end) {
            close_measure();
            measure_start_ = measure_end;
            ++measure_number_;
            const bool meter_changed = meter_ + 1 < meters_.size() && meters_[meter_ + 1].start == measure_start_;
            if (meter_changed) ++meter_;
            open_measure(meter_changed);
            continue;
        }
        const NoteValue& value = next_piece(cursor_ - measure_start_, std::min(to, measure_end) - measure_start_);
        PieceMarks marks;
        marks.bracket = bracket_for(cursor_, value);
        cursor_ += value.length;
        marks.tied_from = tied_from;
        marks.tied_to = cursor_ < to;
        marks.staccato = staccato && !marks.tied_to; // on the piece that ends the note
        write_piece(value, notes, marks);
        tied_from = true;
    }
}

// How long a tuplet bracket that opens at `position` with `value` lasts:
// the longest of a quarter note and its halvings (on the grid's quarter
// notes, which the tuplet grids divide) that starts there, holds the value
// and ends in the measure; 0 when none does.
std::uint64_t MusicXmlWriter::bracket_span(std::uint64_t position, const NoteValue& value) const
{
    const std::uint64_t measure_end = measure_start_ + meters_[meter_].length;
    for (std::uint64_t span = quarter_; span >= value.length; span /= 2) {
        if (position % span == 0 && position + span <= measure_end) return span;
        if (span % 2 != 0) break;
    }
    return 0;
}

// A tuplet bracket opens with a tuplet piece that does not continue the
// open one and closes with the piece that reaches the end of its span.
MusicXmlWriter::Bracket MusicXmlWriter::bracket_for(std::uint64_t start, const NoteValue& value)
{
    if (value.actual == 1) {
        tuplet_open_ = false;
        return {};
    }
    Bracket bracket;
    const bool continues =
        tuplet_open_ && value.actual == tuplet_actual_ && value.normal == tuplet_normal_ && start < tuplet_end_;
    if (!continues) {
        bracket.start = true;
        tuplet_actual_ = value.actual;
        tuplet_normal_ = value.normal;
        // next_piece() opens brackets where a span fits; the last resort,
        // one division, is a bracket of its own.
        const std::uint64_t span = std::max(bracket_span(start, value), value.length);
        tuplet_end_ = start + span;
        // Its unit: `normal` of them fill the span.
        tuplet_unit_ = quarter_type;
        for (std::uint64_t part = quarter_; part > span && part % 2 == 0; part /= 2) --tuplet_unit_;
        for (int n = value.normal; n > 1; n /= 2) --tuplet_unit_;
    }
    bracket.stop = start + value.length >= tuplet_end_;
    tuplet_open_ = !bracket.stop;
    return bracket;
}

// The longest value that starts at `from` (in the measure) without hiding
// the beat: from a beat, the whole span when one note shows it, else whole
// beats; inside a beat, no further than its end. Inside an open tuplet
// bracket, a value of its ratio when one fits, so that the bracket closes.
const MusicXmlWriter::NoteValue& MusicXmlWriter::next_piece(std::uint64_t from, std::uint64_t to) const
{
    const std::uint64_t beat = meters_[meter_].beat;
    const std::uint64_t left = to - from;
    if (tuplet_open_ && measure_start_ + from < tuplet_end_) {
        const std::uint64_t most = std::min(left, tuplet_end_ - measure_start_ - from);
        for (const NoteValue& value : values_) {
            if (value.length <= most && value.actual == tuplet_actual_ && value.normal == tuplet_normal_)
                return value;
        }
    }
    // A tuplet opens a bracket here only where one can close.
    const auto opens = [&](const NoteValue* value) {
        return value != nullptr && (value->actual == 1 || bracket_span(measure_start_ + from, *value) != 0);
    };
    const auto longest = [&](std::uint64_t most, bool whole_beats) -> const NoteValue& {
        for (const NoteValue& value : values_) {
            if (value.length > most || !opens(&value)) continue;
            if (whole_beats && (value.length % beat != 0 || value.actual != 1)) continue;
            return value;
        }
        return values_.back();
    };
    if (from % beat == 0) {
        if (const NoteValue* whole = single_value(left); opens(whole)) return *whole;
        return left >= beat ? longest(left, true) : longest(left, false);
    }
    const std::uint64_t most = std::min(left, beat - from % beat);
    if (const NoteValue* whole = single_value(most); opens(whole)) return *whole;
    return longest(most, false);
}

const MusicXmlWriter::NoteValue* MusicXmlWriter::single_value(std::uint64_t length) const
{
    const std::optional<std::size_t> index = value_index_.find(length);
    return index ? &values_[*index] : nullptr;
}

void MusicXmlWriter::open_measure(bool meter_changed)
{
    const bool first = measure_number_ == 1;
    bool key_changed = false;
    while (key_ < keys_.size() && keys_[key_].start <= measure_start_) {
        const Key& key = keys_[key_++];
        key_changed = key_changed || key.fifths != current_key_.fifths || key.minor != current_key_.minor;
        current_key_ = key;
    }
    out_.put("    <measure number=\"");
    put_number(measure_number_);
    out_.put("\">\n");
    if (first || meter_changed || key_changed) write_attributes(first, meter_changed, key_changed);

    // Tempo marks go in the first part alone, as a score prints them; the
    // readers play every part at them.
    if (part_index_ != 1) return;
    const std::uint64_t measure_end = measure_start_ + meters_[meter_].length;
    // Until the first tempo, MIDI plays 120 quarter notes a minute.
    if (first && !tempos_.empty() && tempos_.front().at > 0) write_tempo(Tempo{}, 0);
    for (; tempo_ < tempos_.size() && tempos_[tempo_].at < measure_end; ++tempo_) {
        const bool replaced = tempo_ + 1 < tempos_.size() && tempos_[tempo_ + 1].at == tempos_[tempo_].at;
        if (!replaced) write_tempo(tempos_[tempo_], tempos_[tempo_].at - measure_start_);
    }
}

void MusicXmlWriter::close_measure() { out_.put("    </measure>\n"); }

void MusicXmlWriter::write_attributes(bool first, bool meter_changed, bool key_changed)
{
    out_.put("      <attributes>\n");
    if (first) {
        out_.put("        <divisions>");
        put_number(quarter_);
        out_.put("</divisions>\n");
    }
    if (first || key_changed) {
        out_.put("        <key>\n          <fifths>");
        put_signed(current_key_.fifths);
        out_.put(current_key_.minor ? "</fifths>\n          <mode>minor</mode>\n        </key>\n"
                                    : "</fifths>\n          <mode>major</mode>\n        </key>\n");
    }
    if (first || meter_changed) {
        out_.put("        <time>\n          <beats>");
        put_number(static_cast<std::uint64_t>(meters_[meter_].beats));
        out_.put("</beats>\n          <beat-type>");
        put_number(static_cast<std::uint64_t>(meters_[meter_].beat_type));
        out_.put("</beat-type>\n        </time>\n");
    }
    if (first) {
        out_.put("        <clef>\n          <sign>TAB</sign>\n          <line>5</line>\n        </clef>\n");
        write_staff_details();
    }
    out_.put("      </attributes>\n");
}

void MusicXmlWriter::write_staff_details()
{
    {
        OutputCursor out(out_);
        out.put("        <staff-details>\n          <staff-lines>");
        out.put_decimal(std::uint64_t{tuning_.size()});
        out.put("</staff-lines>\n");
        // Line 1 is the bottom line, the lowest string.
        for (std::size_t line = 0; line < tuning_.size(); ++line) {
            out.put("          <staff-tuning line=\"");
            out.put_decimal(std::uint64_t{line + 1});
            out.put("\">\n");
            put_pitch<true>(out, spell(tuning_[line], false));
            out.put("          </staff-tuning>\n");
        }
    }
    write_capo();
    out_.put("        </staff-details>\n");
}

// After the staff's tuning, as the staff details order them.
void MusicXmlWriter::write_capo()
{
    if (!capo_) return;
    out_.put("          <capo>");
    put_number(static_cast<std::uint64_t>(*capo_));
    out_.put("</capo>\n");
}

void MusicXmlWriter::write_tempo(const Tempo& tempo, std::uint64_t offset)
{
    // Quarter notes a minute, to three decimals at most.
    const std::uint64_t us = tempo.microseconds_per_quarter;
    const std::uint64_t milli = (60'000'000'000ULL + us / 2) / us;
    std::string text = std::to_string(milli / 1000);
    if (milli % 1000 != 0) {
        std::string fraction = std::to_string(milli % 1000 + 1000).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += '.' + fraction;
    }
    out_.put("      <direction placement=\"above\">\n        <direction-type>\n          <metronome>\n"
             "            <beat-unit>quarter</beat-unit>\n            <per-minute>");
    out_.put(text);
    out_.put("</per-minute>\n          </metronome>\n        </direction-type>\n");
    if (offset > 0) {
        out_.put("        <offset sound=\"yes\">");
        put_number(offset);
        out_.put("</offset>\n");
    }
    out_.put("        <sound tempo=\"");
    out_.put(text);
    out_.put("\"/>\n      </direction>\n");
}

void MusicXmlWriter::write_piece(const NoteValue& value, const std::vector<ShownNote>* notes, const PieceMarks& marks)
{
    if (notes == nullptr) {
        PieceMarks rest;
        rest.bracket = marks.bracket;
        write_note(value, nullptr, false, rest);
        return;
    }
    bool chord = false;
    for (const ShownNote& note : *notes) {
        write_note(value, &note, chord, marks);
        chord = true;
    }
}

// One <note> in the schema's order; a rest when `note` is null. A chord's
// first note carries its tuplet bracket.
void MusicXmlWriter::write_note(const NoteValue& value, const ShownNote* note, bool chord, const PieceMarks& marks)
{
    // A score writes one for every note and rest: room for the longest is
    // taken at once, and what it does not use given back.
    char* const start = out_.extend(longest_note);
    TakenRoom out(start);
    if (chord) {
        out.put("      <note>\n        <chord/>\n");
    } else {
        out.put("      <note>\n");
    }
    if (note == nullptr) {
        out.put("        <rest/>\n        <duration>");
    } else {
        out.put("        <pitch>\n");
        put_pitch<false>(out, spell(note->pitch, current_key_.fifths < 0));
        out.put("        </pitch>\n        <duration>");
    }
    out.put_decimal(value.length);
    out.put("</duration>\n");
    if (marks.tied_from) out.put("        <tie type=\"stop\"/>\n");
    if (marks.tied_to) out.put("        <tie type=\"start\"/>\n");
    out.put("        <voice>1</voice>\n        <type>");
    out.put(type_names[static_cast<std::size_t>(value.type)]);
    out.put("</type>\n");
    for (int dot = 0; dot < value.dots; ++dot) out.put("        <dot/>\n");
    if (value.actual != 1) {
        out.put("        <time-modification>\n          <actual-notes>");
        out.put_decimal(static_cast<std::uint64_t>(value.actual));
        out.put("</actual-notes>\n          <normal-notes>");
        out.put_decimal(static_cast<std::uint64_t>(value.normal));
        out.put("</normal-notes>\n");
        if (tuplet_unit_ >= 0) {
            out.put("          <normal-type>");
            out.put(type_names[static_cast<std::size_t>(tuplet_unit_)]);
            out.put("</normal-type>\n");
        }
        out.put("        </time-modification>\n");
    }
    const Bracket bracket = chord ? Bracket{} : marks.bracket;
    if (note == nullptr) {
        if (bracket.start || bracket.stop) {
            out.put("        <notations>\n");
            if (bracket.start) out.put("          <tuplet type=\"start\"/>\n");
            if (bracket.stop) out.put("          <tuplet type=\"stop\"/>\n");
            out.put("        </notations>\n");
        }
        out.put("      </note>\n");
        out_.give_back(longest_note - static_cast<std::size_t>(out.at() - start));
        return;
    }
    out.put("        <notations>\n");
    if (marks.tied_from) out.put("          <tied type=\"stop\"/>\n");
    if (marks.tied_to) out.put("          <tied type=\"start\"/>\n");
    if (bracket.start) out.put("          <tuplet type=\"start\"/>\n");
    if (bracket.stop) out.put("          <tuplet type=\"stop\"/>\n");
    out.put("          <technical>\n            <string>");
    out.put_decimal(std::int64_t{note->string});
    out.put("</string>\n            <fret>");
    out.put_decimal(std::int64_t{note->fret});
    if (marks.staccato) {
        out.put("</fret>\n          </technical>\n          <articulations>\n            <staccato/>\n"
                "          </articulations>\n        </notations>\n      </note>\n");
    } else {
        out.put("</fret>\n          </technical>\n        </notations>\n      </note>\n");
    }
    out_.give_back(longest_note - static_cast<std::size_t>(out.at() - start));
}

void MusicXmlWriter::put_number(std::uint64_t value) { out_.put_decimal(value); }

void MusicXmlWriter::put_signed(std::int64_t value) { out_.put_decimal(value); }

void MusicXmlWriter::put_text(std::string_view text) { put_escaped(out_, text); }

} // namespace fretscribe
