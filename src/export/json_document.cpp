/*
 * Streams the document front to back into the Output, with no tree held in memory. begin writes
 * the file's facts and leaves the tracks array open; then every part goes through begin_part,
 * add_note for its notes in onset order, and end_part, and end closes what begin opened. The time
 * map built in the constructor is shared by all parts and turns ticks into seconds, measures and
 * beats. While notes are written, columns are gathered on the side and their chord changes held
 * back, since the notes array has to close before the chords can follow it.
 */
#include "export/json_document.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "export/json_lyrics.h"
#include "export/json_note_line.h"
#include "export/json_techniques.h"
#include "export/json_text.h"

namespace fretscribe {

void JsonWriter::put_number(std::int64_t value) { out_.put_decimal(value); }

void JsonWriter::put_string(std::string_view text) { put_json_string(out_, text); }

// The key goes out as it stands, so it must be text that needs no escaping; the value goes through
// put_string.
void JsonWriter::put_key(std::string_view key, std::string_view text)
{
    out_.put('"');
    out_.put(key);
    out_.put("\": ");
    put_string(text);
}

void JsonWriter::begin(const DocumentFile& file, const std::vector<DocumentPart>&)
{
    out_.put("{\n\"format\": \"fretscribe-tab\",\n\"version\": ");
    put_number(json_version);
    out_.put(",\n\"file\": {");
    put_key("name", file.name);
    out_.put(", \"type\": ");
    put_number(file.type);
    out_.put(", \"division\": ");
    put_number(file.division);
    out_.put(", \"tracks\": ");
    put_number(file.tracks);
    out_.put("},\n");
    put_key("fingering", file.fingering);
    if (file.string_channels != 0) {
        out_.put(",\n\"string_channels\": ");
        put_number(file.string_channels);
    }
    put_changes();
    out_.put(",\n\"tracks\": [");
}

void JsonWriter::begin_part(const DocumentPart& part)
{
    // Still true in end, the flag tells that no part was written.
    out_.put(first_track_ ? "\n" : ",\n");
    first_track_ = false;
    first_note_ = true;
    // Only the address is kept, so the part's lyrics must stay alive until end_part has written
    // them.
    lyrics_ = &part.lyrics;
    // A new part's onsets begin again from the start of the piece, so the map is put back before
    // they are looked up.
    if (time_map_) time_map_->restart();
    // Forces a fresh lookup for the part's first note, even where its onset equals the last one of
    // the part before.
    first_onset_ = true;
    out_.put("{\"number\": ");
    put_number(part.number);
    out_.put(",\n\"texts\": {");
    static constexpr std::array<std::pair<std::string_view, std::string TrackTexts::*>, 7> text_keys{{
        {"name", &TrackTexts::track_name},
        {"copyright", &TrackTexts::copyright_notice},
        {"text", &TrackTexts::text_event},
        {"instrument", &TrackTexts::instrument_name},
        {"lyric", &TrackTexts::lyric},
        {"marker", &TrackTexts::text_marker},
        {"cue", &TrackTexts::cue_point},
    }};
    for (std::size_t i = 0; i < text_keys.size(); ++i) {
        if (i > 0) out_.put(", ");
        put_key(text_keys[i].first, part.texts->*text_keys[i].second);
    }
    out_.put("},\n\"tuning\": [");
    for (std::size_t i = 0; i < part.tuning.size(); ++i) {
        if (i > 0) out_.put(", ");
        put_number(part.tuning[i]);
    }
    out_.put("],\n");
    // An octave or capo that is not set leaves its key out, while an unset program, below 0, is
    // written as null.
    if (part.octave) {
        out_.put("\"octave\": ");
        put_number(*part.octave);
        out_.put(",\n");
    }
    if (part.capo) {
        out_.put("\"capo\": ");
        put_number(*part.capo);
        out_.put(",\n");
    }
    out_.put("\"program\": ");
    if (part.program < 0) {
        out_.put("null");
    } else {
        put_number(part.program);
    }
    out_.put(",\n\"key\": {\"fifths\": ");
    put_number(part.key.fifths);
    out_.put(part.key.minor ? ", \"mode\": \"minor\"" : ", \"mode\": \"major\"");
    out_.put(part.key.estimated ? ", \"estimated\": true}" : ", \"estimated\": false}");
    out_.put(",\n\"end\": ");
    put_number(static_cast<std::int64_t>(part.end));
    out_.put(",\n\"notes\": [");
    start_fifths_ = part.key.fifths;
    strings_ = static_cast<int>(part.tuning.size());
    // Column and chord state starts anew, so no chord of the part before counts as this one's
    // last.
    columns_ = ColumnGatherer{};
    changes_ = ChordChanges(part.plays_chords);
    chords_.clear();
}

JsonWriter::JsonWriter(Output& out, const Timeline& timeline) : out_(out)
{
    // With no time map the tempo and meter lists come out empty, and chords take the part's
    // starting key.
    if (timeline.division == 0) return;
    time_map_.emplace(timeline);
    // A key change takes effect at the first bar line at or after its tick,
    // as in the score; the keys are in order of tick.
    for (const KeyChange& change : timeline.keys) {
        const ScorePlace place = time_map_->place_at_onset(change.tick);
        const bool on_bar_line = place.beat == 1 && place.beat_millionths == 0;
        // A change on beat 1 of measure 5 holds from measure 5; one on beat 3 of measure 5, or a
        // fraction past beat 1, holds from measure 6.
        keys_.push_back({on_bar_line ? place.measure : place.measure + 1, change.fifths});
    }
    time_map_->restart();
}

// The tempo and meter changes, one a line.
void JsonWriter::put_changes()
{
    out_.put(",\n\"tempos\": [");
    if (time_map_) {
        const char* separator = "\n";
        for (const TimeMap::Tempo& tempo : time_map_->tempos()) {
            out_.put(separator);
            separator = ",\n";
            out_.put("{\"tick\": ");
            out_.put_decimal(tempo.tick);
            out_.put(", \"microseconds_per_quarter\": ");
            out_.put_decimal(std::uint64_t{tempo.microseconds_per_quarter});
            out_.put(", \"seconds\": ");
            // Room for the widest number is taken first; write_seconds returns where it stopped,
            // and the rest is handed back.
            char* const seconds = out_.extend(widest_seconds);
            out_.give_back(widest_seconds - static_cast<std::size_t>(write_seconds(seconds, tempo.at) - seconds));
            out_.put('}');
        }
        if (!time_map_->tempos().empty()) out_.put('\n');
    }
    out_.put("],\n\"meters\": [");
    if (time_map_) {
        const char* separator = "\n";
        for (const TimeMap::Meter& meter : time_map_->meters()) {
            out_.put(separator);
            separator = ",\n";
            out_.put("{\"tick\": ");
            out_.put_decimal(meter.tick);
            out_.put(", \"beats\": ");
            out_.put_decimal(std::int64_t{meter.beats});
            out_.put(", \"beat_type\": ");
            out_.put_decimal(std::int64_t{meter.beat_type});
            out_.put(", \"measure\": ");
            out_.put_decimal(meter.measure);
            out_.put('}');
        }
        if (!time_map_->meters().empty()) out_.put('\n');
    }
    out_.put(']');
}

void JsonWriter::add_note(const DocumentNote& note)
{
    // A run writes a line for every note of the file: room for the longest
    // is taken at once, and what it does not use given back.
    const std::size_t room = 2 + widest_note_line + (note.techniques != nullptr ? widest_note_techniques : 0);
    // Up to give_back everything is written through `at`, not out_, because the unused tail is
    // counted from `start`. The 2 extra bytes are the comma and the line break.
    char* const start = out_.extend(room);
    char* at = start;
    if (!first_note_) *at++ = ',';
    *at++ = '\n';
    first_note_ = false;
    // A chord's notes share their onset's time, place and text.
    const bool new_onset = first_onset_ || note.onset != onset_;
    first_onset_ = false;
    onset_ = note.onset;
    if (time_map_) {
        if (new_onset) {
            onset_time_ = time_map_->time_at_onset(note.onset);
            onset_place_ = time_map_->place_at_onset(note.onset);
        }
        // The length is asked for by duration alone, so it rests on the onset the map was last
        // asked for. A chord's later notes skip that lookup, yet may differ in duration.
        const NoteTimes times{onset_time_, time_map_->length_after_onset(note.duration), onset_place_};
        if (new_onset) onset_text_.set(note.onset, &times);
        // The text is made again only when the length in time changes, so a run of equal notes at
        // a steady tempo formats it once.
        if (length_ != times.duration) {
            length_ = times.duration;
            length_text_.set(&times);
        }
    } else if (new_onset) {
        onset_text_.set(note.onset, nullptr);
        // Without a time map the length text depends on no note, so setting it at a new onset is
        // enough; a part's first note always counts as one.
        length_text_.set(nullptr);
    }
    at = write_note_line(at, onset_text_, length_text_, note);
    // With --techniques, they go before the line's closing brace.
    if (note.techniques != nullptr) {
        // Starting at `at - 1` overwrites the closing brace of the line, which is put back after
        // the techniques.
        at = write_note_techniques(at - 1, *note.techniques, note.bend);
        *at++ = '}';
    }
    out_.give_back(room - static_cast<std::size_t>(at - start));
    if (!changes_.plays_chords()) return;
    // A column's notes share its onset, so its key is its first note's.
    if (const ShownColumn* complete = columns_.add_note(note)) take_column(*complete, column_fifths_);
    // Must come after take_column: the column this note completes is the one before, and needs its
    // own key. If the key goes from 0 to 2 fifths at this note, the finished column is still taken
    // with 0.
    if (new_onset) column_fifths_ = fifths_at(onset_place_);
}

void JsonWriter::end_part()
{
    out_.put(first_note_ ? "]" : "\n]");
    // No later note comes to complete the last column, so it is fetched here, before put_chords
    // writes the list.
    if (const ShownColumn* last = columns_.finish()) take_column(*last, column_fifths_);
    put_chords();
    put_lyrics(out_, *lyrics_, time_map_ ? &*time_map_ : nullptr);
    out_.put('}');
}

// Finds the last change at or before the measure. With changes at measures 5 and 9, measure 4
// gives the part's starting key, 5 to 8 the first change and 9 on the second. Where two changes
// fall on the same measure, the later one in the list wins.
int JsonWriter::fifths_at(const ScorePlace& place) const
{
    if (!time_map_) return start_fifths_;
    const auto after =
        std::upper_bound(keys_.begin(), keys_.end(), place.measure,
                         [](std::uint64_t measure, const KeyFrom& key) { return measure < key.measure; });
    return after == keys_.begin() ? start_fifths_ : (after - 1)->fifths;
}

// Writes nothing, as the notes array is still open; a column that changes no chord is dropped.
void JsonWriter::take_column(const ShownColumn& column, int fifths)
{
    const std::optional<ChordName> change = changes_.change_at(column.pitches);
    if (!change) return;
    chords_.push_back({column.onset, column.number, *change, fifths, diagram_of(column.frame, strings_)});
}

// Each change a line: its tick and column, the symbol, and the diagram's
// fret on each string from string 1 (null where it is not played).
void JsonWriter::put_chords()
{
    // As "octave" and "lyrics": a track that changes no chord has no key.
    if (chords_.empty()) return;
    out_.put(",\n\"chords\": [");
    const char* separator = "\n";
    for (const Chord& chord : chords_) {
        out_.put(separator);
        separator = ",\n";
        out_.put("{\"tick\": ");
        out_.put_decimal(chord.tick);
        out_.put(", \"column\": ");
        out_.put_decimal(std::uint64_t{chord.column});
        out_.put(", ");
        // The symbol is made with the key at the chord's own column, which may differ from the
        // part's starting key.
        put_key("symbol", chord_text(chord.name, chord.fifths));
        out_.put(", \"frets\": [");
        // One entry goes out per string, whatever the order of the diagram's notes: with 4 strings
        // and notes on 2 and 4, strings 1 and 3 are null.
        for (int string = 1; string <= chord.diagram.strings; ++string) {
            if (string > 1) out_.put(", ");
            const auto on_string = [&](const FrameNote& note) { return note.string == string; };
            const auto note = std::find_if(chord.diagram.notes().begin(), chord.diagram.notes().end(), on_string);
            if (note == chord.diagram.notes().end()) {
                out_.put("null");
            } else {
                put_number(note->fret);
            }
        }
        out_.put("], \"first_fret\": ");
        put_number(chord.diagram.first_fret);
        out_.put('}');
    }
    out_.put("\n]");
}

// With no part written, the array closes on the same line as it opened.
void JsonWriter::end() { out_.put(first_track_ ? "]\n}\n" : "\n]\n}\n"); }

} // namespace fretscribe
