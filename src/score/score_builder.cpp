#include "score/score_builder.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "score/rhythm.h"

namespace fretscribe {
namespace {

constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();

template <typename T>
std::vector<T> sorted_by_tick(const std::vector<T>& changes)
{
    std::vector<T> sorted = changes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const T& a, const T& b) { return a.tick < b.tick; });
    return sorted;
}

std::uint32_t checked_division(const Timeline& timeline)
{
    if (timeline.division == 0) throw std::invalid_argument("a timeline of 0 ticks a quarter note");
    return timeline.division;
}

} // namespace

ScoreBuilder::ScoreBuilder(const Timeline& timeline, const Grid& grid, ScoreNotes notes)
    : division_(checked_division(timeline)), notes_(notes), grid_(timeline, grid)
{
    lay_out_meters(timeline);
    for (const KeyChange& change : sorted_by_tick(timeline.keys)) {
        keys_.push_back({layout_.bar_at_or_after(ceil_position(change.tick)), {change.fifths, change.minor}});
    }
    for (const TempoChange& tempo : sorted_by_tick(timeline.tempos)) {
        if (tempo.microseconds_per_quarter == 0) continue; // no speed to state
        tempos_.push_back({nearest_position(tempo.tick), tempo.microseconds_per_quarter});
    }
}

void ScoreBuilder::lay_out_meters(const Timeline& timeline)
{
    const std::uint64_t quarter = grid_.quarter();
    layout_ = MeterLayout(timeline.meters, 4 * quarter, [&](std::uint64_t tick) { return ceil_position(tick); });
    for (const MeterStretch& stretch : layout_.stretches()) {
        const bool compound = stretch.beat_type >= 8 && stretch.beats > 3 && stretch.beats % 3 == 0;
        meters_.push_back({stretch.start, stretch.measure_length, compound ? 3 * stretch.note_length : quarter,
                           stretch.beats, stretch.beat_type});
    }
}

std::uint64_t ScoreBuilder::ceil_position(std::uint64_t tick) const
{
    const std::uint64_t into = (tick % division_) * grid_.quarter();
    return tick / division_ * grid_.quarter() + (into + division_ - 1) / division_;
}

std::uint64_t ScoreBuilder::nearest_position(std::uint64_t tick) const
{
    const std::uint64_t into = (tick % division_) * grid_.quarter();
    return tick / division_ * grid_.quarter() + (2 * into + division_) / (2 * std::uint64_t{division_});
}

void ScoreBuilder::include_part_end(std::uint64_t end) { score_end_ = std::max(score_end_, nearest_grid_point(end)); }

void ScoreBuilder::begin_part(ScoreSink& sink, const ScorePart& part)
{
    sink_ = &sink;
    ++part_index_;
    part_end_ = std::max(score_end_, nearest_grid_point(part.end));
    meter_ = 0;
    key_ = 0;
    tempo_ = 0;
    measure_start_ = 0;
    measure_number_ = 1;
    current_key_ = part.key;
    lyrics_ = ColumnLyrics(part.lyrics);
    notes_end_ = 0;
    cursor_ = 0;
    have_column_ = false;
    have_onset_ = false;
    gathered_ = 0;
    beat_columns_.clear();
    beat_notes_.clear();
    beat_lyrics_.clear();
    tuplet_beat_ = false;
    tuplet_open_ = false;
    lay_out_swing(part.swung);
    open_measure(false);
}

// Passages that share a measure are one.
void ScoreBuilder::lay_out_swing(const std::vector<TickRange>& passages)
{
    swung_.clear();
    swung_beats_at_ = 0;
    swing_mark_at_ = 0;
    swing_marked_ = false;
    beats_heard_ = BeatTracker(division_);
    for (const TickRange& passage : passages) {
        const std::uint64_t start = layout_.bar_at_or_before(ceil_position(passage.start));
        const std::uint64_t end =
            passage.end == to_the_end ? never : layout_.bar_at_or_after(ceil_position(passage.end));
        if (!swung_.empty() && swung_.back().end >= start) {
            swung_.back().end = std::max(swung_.back().end, end);
        } else {
            swung_.push_back({start, end});
        }
    }
}

void ScoreBuilder::add_note(std::uint32_t column, std::uint64_t onset, std::uint64_t duration, const ScoreNote* note)
{
    if (column != gathered_) {
        if (gathered_ != 0) add_column(onset);
        // A column of the next quarter note: the held ones can be placed.
        gathered_on_grid_ = grid_.all().fit(onset);
        if (!beat_columns_.empty() && gathered_on_grid_.quarter_note != beat_) place_beat();
        beat_ = gathered_on_grid_.quarter_note;
        gathered_ = column;
        gathered_onset_ = gathered_end_ = onset;
        gathered_first_ = beat_notes_.size();
        gathered_shown_ = 0;
    }
    gathered_end_ = std::max(gathered_end_, onset + duration);
    if (note == nullptr) return;
    beat_notes_.push_back(*note);
    if (note->shown) ++gathered_shown_;
}

// The column gathered, now that the next one starts or the part ends: held
// with the other columns of its quarter note until that is over, with the
// syllables sung before `lyrics_end`.
void ScoreBuilder::add_column(std::uint64_t lyrics_end)
{
    beats_heard_.add(gathered_onset_);
    beat_columns_.push_back({gathered_onset_, gathered_end_, gathered_on_grid_, gathered_first_,
                             beat_notes_.size() - gathered_first_, gathered_shown_, no_lyric});
    notes_end_ = std::max(notes_end_, gathered_end_);
    if (!lyrics_.any_before(lyrics_end)) return;
    beat_columns_.back().lyric = beat_lyrics_.size();
    lyrics_.take_before(lyrics_end, beat_lyrics_.emplace_back());
}

// The grid the held quarter note's onsets go to.
const GridPoints& ScoreBuilder::beat_points() const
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
    if (on_grid) return grid_.all(); // written from notation
    const GridPoints* best_tuplet = nullptr;
    GridMiss beat_miss{0, never, grid_.quarter() * division_, after_tuplets};
    for (const GridPoints& points : grid_.tuplets()) {
        const std::uint64_t total = total_miss(points);
        if (total < beat_miss.tuplet) {
            beat_miss.tuplet = total;
            best_tuplet = &points;
        }
    }
    if (grid_.straight().empty()) return *best_tuplet;
    if (best_tuplet == nullptr) return grid_.straight();
    // A bar line inside the quarter note (7/16) would cut its tuplets apart.
    const std::uint64_t start = beat_ * grid_.quarter();
    if (layout_.bar_at_or_after(start + 1) < start + grid_.quarter()) return grid_.straight();
    beat_miss.straight = total_miss(grid_.straight());
    return tuplet_beat(beat_miss) ? *best_tuplet : grid_.straight();
}

// Whether the held quarter note lies in a swung passage, with a straight
// grid to write it on.
bool ScoreBuilder::swung_beat()
{
    if (grid_.straight().empty()) return false;
    const std::uint64_t start = beat_ * grid_.quarter();
    while (swung_beats_at_ < swung_.size() && swung_[swung_beats_at_].end <= start) ++swung_beats_at_;
    return swung_beats_at_ < swung_.size() && swung_[swung_beats_at_].start <= start;
}

// A long-short quarter note's onsets and the ends inside it as a musician
// writes them under a swing mark: the short note at the half. A column that
// is the next quarter note's beat, played early, stays.
void ScoreBuilder::straighten_beat()
{
    const BeatReading* reading = beats_heard_.reading_of(beat_);
    if (reading == nullptr || !reading->points().long_short()) return;
    const std::uint64_t early = early_beat_from(beat_, division_);
    for (PendingColumn& column : beat_columns_) {
        if (column.onset >= early) continue;
        column.onset = reading->straightened(column.onset);
        column.end = reading->straightened(column.end);
        // Notation stays notation where it lands on the grid; played notes
        // stay played wherever they land.
        if (column.on_grid.miss == 0) column.on_grid = grid_.all().fit(column.onset);
    }
}

// A played quarter note's onsets and ends moved by the track's lag as it
// stood at the quarter note; a column on the next quarter note's beat,
// played early, by the lag there.
void ScoreBuilder::follow_played_beat()
{
    const bool on_grid = std::all_of(beat_columns_.begin(), beat_columns_.end(),
                                     [](const PendingColumn& column) { return column.on_grid.miss == 0; });
    if (on_grid) return; // written from notation
    const std::uint64_t early = early_beat_from(beat_, division_);
    for (PendingColumn& column : beat_columns_) {
        const BeatReading* reading = beats_heard_.reading_of(column.onset < early ? beat_ : beat_ + 1);
        if (reading == nullptr) continue;
        const std::int64_t lag = reading->track_lag();
        if (lag == 0 || (lag > 0 && column.onset < static_cast<std::uint64_t>(lag))) continue;
        // Played notes stay played, wherever they land.
        column.onset = static_cast<std::uint64_t>(static_cast<std::int64_t>(column.onset) - lag);
        column.end = static_cast<std::uint64_t>(static_cast<std::int64_t>(column.end) - lag);
    }
}

// Each held column onto its grid, each handed on once the next one's onset
// says how long it lasts.
void ScoreBuilder::place_beat()
{
    if (swung_beat()) straighten_beat();
    follow_played_beat();
    const GridPoints& points = beat_points();
    const bool exact = &points == &grid_.all();
    tuplet_beat_ = !exact && &points != &grid_.straight();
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
        column_sound_ = (column.end - column.onset) * grid_.quarter();
        column_points_ = &points;
        column_.notes.assign(beat_notes_.begin() + static_cast<std::ptrdiff_t>(column.first),
                             beat_notes_.begin() + static_cast<std::ptrdiff_t>(column.first + column.count));
        column_.shown = column.shown;
        column_.lyric = nullptr;
        if (column.lyric != no_lyric) {
            column_lyric_ = std::move(beat_lyrics_[column.lyric]);
            column_.lyric = &column_lyric_;
        }
    }
    beat_columns_.clear();
    beat_lyrics_.clear();
    beat_notes_.clear();
}

// The column held back, now that the next onset (or `limit`) is known: the
// rest before it, then its notes for at least one grid step.
void ScoreBuilder::write_column(std::uint64_t limit)
{
    const std::size_t notes = notes_ == ScoreNotes::shown ? column_.shown : column_.notes.size();
    if (notes == 0) return; // a rest, written with the rest after it
    fill(column_onset_, nullptr);
    // One step of the grid the onset lies on: on a mixed grid a straight
    // note's step to a tuplet's point would make a tuplet of a fragment.
    const GridPoints& step = column_points_ == &grid_.all() ? grid_.points_holding(column_onset_) : *column_points_;
    const std::uint64_t rounded = std::max(column_end_, step.next_after(column_onset_));
    if (column_exact_) {
        fill(std::min(rounded, limit), &column_);
        return;
    }
    PlayedNote played;
    played.onset = column_onset_;
    played.rounded_end = rounded;
    played.next_onset = limit;
    played.quarter = grid_.quarter();
    played.beat = meters_[meter_].beat;
    played.into_beat = (column_onset_ - measure_start_) % played.beat;
    played.sound = column_sound_;
    played.fine = division_;
    const WrittenNote written = written_note(played);
    fill(written.end, &column_, written.staccato);
}

void ScoreBuilder::end_part()
{
    // The last column takes what is sung to the end of the part's notes, and
    // at its own onset whatever their lengths.
    if (gathered_ != 0) add_column(std::max({notes_end_, gathered_end_, gathered_onset_ + 1}));
    if (!beat_columns_.empty()) place_beat();
    if (have_column_) write_column(never);
    have_column_ = false;
    // One rest to the end, which is the end of its measure; a part has at
    // least the first measure.
    const std::uint64_t last_bar = layout_.bar_at_or_after(std::max(part_end_, cursor_));
    fill(std::max(last_bar, meters_.front().length), nullptr);
    sink_->close_measure();
}

// Hands on from the cursor to `to`: the column's notes, or rests without
// one, cut at bar lines and into values single notes show, tied together.
void ScoreBuilder::fill(std::uint64_t to, const ScoreColumn* column, bool staccato)
{
    ScorePiece piece;
    piece.column = column;
    piece.starts_column = column != nullptr;
    while (cursor_ < to) {
        const std::uint64_t measure_end = measure_start_ + meters_[meter_].length;
        if (cursor_ == measure_end) {
            sink_->close_measure();
            measure_start_ = measure_end;
            ++measure_number_;
            const bool meter_changed = meter_ + 1 < meters_.size() && meters_[meter_ + 1].start == measure_start_;
            if (meter_changed) ++meter_;
            open_measure(meter_changed);
            continue;
        }
        const NoteValue& value = next_piece(cursor_ - measure_start_, std::min(to, measure_end) - measure_start_);
        piece.value = &value;
        piece.bracket = bracket_for(cursor_, value);
        piece.tuplet_unit = tuplet_unit_;
        cursor_ += value.length;
        if (column != nullptr) {
            piece.tied_to = cursor_ < to;
            piece.staccato = staccato && !piece.tied_to; // on the piece that ends the note
        }
        sink_->piece(piece);
        piece.starts_column = false;
        piece.tied_from = column != nullptr;
    }
}

// How long a tuplet bracket that opens at `position` with `value` lasts:
// the longest of a quarter note and its halvings (on the grid's quarter
// notes, which the tuplet grids divide) that starts there, holds the value
// and ends in the measure; 0 when none does.
std::uint64_t ScoreBuilder::bracket_span(std::uint64_t position, const NoteValue& value) const
{
    const std::uint64_t measure_end = measure_start_ + meters_[meter_].length;
    for (std::uint64_t span = grid_.quarter(); span >= value.length; span /= 2) {
        if (position % span == 0 && position + span <= measure_end) return span;
        if (span % 2 != 0) break;
    }
    return 0;
}

// A tuplet bracket opens with a tuplet piece that does not continue the
// open one and closes with the piece that reaches the end of its span.
TupletBracket ScoreBuilder::bracket_for(std::uint64_t start, const NoteValue& value)
{
    if (value.actual == 1) {
        tuplet_open_ = false;
        return {};
    }
    TupletBracket bracket;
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
        for (std::uint64_t part = grid_.quarter(); part > span && part % 2 == 0; part /= 2) --tuplet_unit_;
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
const NoteValue& ScoreBuilder::next_piece(std::uint64_t from, std::uint64_t to) const
{
    const std::vector<NoteValue>& values = grid_.values();
    const std::uint64_t beat = meters_[meter_].beat;
    const std::uint64_t left = to - from;
    if (tuplet_open_ && measure_start_ + from < tuplet_end_) {
        const std::uint64_t most = std::min(left, tuplet_end_ - measure_start_ - from);
        for (const NoteValue& value : values) {
            if (value.length <= most && value.actual == tuplet_actual_ && value.normal == tuplet_normal_)
                return value;
        }
    }
    // A tuplet opens a bracket here only where one can close.
    const auto opens = [&](const NoteValue* value) {
        return value != nullptr && (value->actual == 1 || bracket_span(measure_start_ + from, *value) != 0);
    };
    const auto longest = [&](std::uint64_t most, bool whole_beats) -> const NoteValue& {
        for (const NoteValue& value : values) {
            if (value.length > most || !opens(&value)) continue;
            if (whole_beats && (value.length % beat != 0 || value.actual != 1)) continue;
            return value;
        }
        return values.back();
    };
    if (from % beat == 0) {
        if (const NoteValue* whole = grid_.single_value(left); opens(whole)) return *whole;
        return left >= beat ? longest(left, true) : longest(left, false);
    }
    const std::uint64_t most = std::min(left, beat - from % beat);
    if (const NoteValue* whole = grid_.single_value(most); opens(whole)) return *whole;
    return longest(most, false);
}

void ScoreBuilder::open_measure(bool meter_changed)
{
    MeasureOpening measure;
    measure.number = measure_number_;
    measure.first = measure_number_ == 1;
    measure.meter_changed = meter_changed;
    while (key_ < keys_.size() && keys_[key_].start <= measure_start_) {
        const ScoreKey& key = keys_[key_++].key;
        measure.key_changed =
            measure.key_changed || key.fifths != current_key_.fifths || key.minor != current_key_.minor;
        current_key_ = key;
    }
    measure.beats = meters_[meter_].beats;
    measure.beat_type = meters_[meter_].beat_type;
    measure.key = current_key_;
    sink_->open_measure(measure);
    if (swing_mark_at_ < swung_.size()) {
        const SwungMeasures& passage = swung_[swing_mark_at_];
        if (!swing_marked_ && passage.start == measure_start_) {
            sink_->swing({true});
            swing_marked_ = true;
        } else if (swing_marked_ && passage.end == measure_start_) {
            sink_->swing({false});
            swing_marked_ = false;
            ++swing_mark_at_;
        }
    }

    if (part_index_ != 1) return;
    const std::uint64_t measure_end = measure_start_ + meters_[meter_].length;
    // Until the first tempo, MIDI plays 120 quarter notes a minute.
    if (measure.first && !tempos_.empty() && tempos_.front().at > 0) sink_->tempo(TempoMark{});
    for (; tempo_ < tempos_.size() && tempos_[tempo_].at < measure_end; ++tempo_) {
        const bool replaced = tempo_ + 1 < tempos_.size() && tempos_[tempo_ + 1].at == tempos_[tempo_].at;
        if (!replaced) sink_->tempo({tempos_[tempo_].microseconds_per_quarter, tempos_[tempo_].at - measure_start_});
    }
}

} // namespace fretscribe
