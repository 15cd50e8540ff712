#include "driver/tab.h"

#include <cstdio>
#include <memory>
#include <new>

#include "base/error.h"
#include "driver/corpus.h"
#include "driver/document.h"
#include "driver/globals.h"
#include "driver/goptions.h"
#include "driver/loptions.h"
#include "driver/pheader.h"
#include "driver/reports.h"
#include "driver/track_list.h"
#include "driver/track_strings.h"
#include "fingering/track_fingering.h"
#include "midi/mheader.h"
#include "midi/mtrack.h"
#include "midi/note_times.h"
#include "midi/performance_events.h"
#include "midi/rnote.h"
#include "music/chord_window.h"
#include "music/nadd.h"
#include "tablature/printer_state.h"
#include "tablature/track_printer.h"

namespace fretscribe {

namespace {

void read_tracks(Program& g)
{
    ReaderState& reader = g.reader;
    Output& out = *g.console.output_file;
    const bool debug = g.settings.debug != 0;
    midi_trak_header th;
    if (g.db.keep_times) start_note_times(reader);
    for (std::uint32_t i = 0; i < reader.num_tracks; ++i) {
        if (reader.premature_end) return;
        reader.staging = TrackTexts{};
        if (debug) out.format<"MIDI: track %d.\n">(i + 1);
        if (!read_track_header(reader, g.settings, g.console, th)) end_error(g.console, "Can't read MIDI track.");
        if (debug) out.format<"MIDI: Track len %ld.\n">(reader.bytes_to_read);
        add_track(g.db, g.console);
        reader.track_time = 0;
        reader.document_time = 0;
        reader.current_dt = 0;
        if (g.db.keep_performance) start_track_performance(reader);
        read_track_events(reader, g.db, g.settings, g.console);
        if (g.db.keep_times) end_note_times(reader, g.db);
        if (debug) out.format<"Total track time: %ld.\n">(reader.track_time);
    }
}

// Once a run, before any track is fingered or written: without the option
// the notes stay as read.
void join_chords(const Settings& settings, std::uint32_t division, MusicDb& db, Console& console)
{
    if (settings.chord_window == ChordWindow::off) return;
    const std::uint32_t window = chord_window(settings, db, division);
    if (settings.debug) console.output_file->format<"Chord window: %d ticks.\n">(window);
    join_near_onsets(db, window);
}

// Once the file is read: the tracks --tracks names by kind, what each
// track is placed on, and the fingering that places every track.
void choose_for_tracks(Program& g)
{
    select_tracks_of_kinds(g.settings, g.db);
    g.choices = choose_for_tracks(g.settings, g.strings, g.db);
    g.fingering = fingering_for(g.settings, g.reader.division);
}

// After a classic run (no long option) whose tab left many notes below the
// strings, as a General MIDI file's guitars and basses do: one line on
// standard error, which leaves the output and the status as they are.
void hint_at_auto(const Program& g)
{
    constexpr std::uint64_t least_percent = 5;
    if (g.settings.long_option_given || g.settings.doprint == 0 || g.settings.fit_fret != 0) return;
    if (g.console.standard_error == nullptr) return;
    const std::int16_t lowest = lowest_open(g.strings);
    std::uint64_t notes = 0;
    std::uint64_t below = 0;
    for (const track_node& track : g.db.music_db) {
        for (const stored_note note : track.atoms) {
            ++notes;
            below += note.note < lowest;
        }
    }
    if (below == 0 || below * 100 < notes * least_percent) return;
    std::fprintf(g.console.standard_error,
                 "fretscribe: %llu of %llu notes lie below the strings; --auto tabs each track in its instrument's "
                 "octave.\n",
                 static_cast<unsigned long long>(below), static_cast<unsigned long long>(notes));
}

void run(Program& g, const std::vector<std::string>& args)
{
    if (names_corpus(args)) {
        convert_corpus(g, args);
        return;
    }
    if (!get_options(g.settings, g.strings, g.console, args)) end_error(g.console, "Invalid options.");
    if (g.settings.list_tracks) {
        refuse_list_options(g.settings, g.console);
        read_midi_file(g);
        select_tracks_of_kinds(g.settings, g.db);
        print_track_list(g.settings, g.strings, g.reader, g.db, g.console);
        finish_output(g.console);
        return;
    }
    if (g.settings.format != DocumentFormat::text) {
        refuse_text_options(g.settings, g.console);
        g.db.keep_times = true;
        read_midi_file(g);
        join_chords(g.settings, g.reader.division, g.db, g.console);
        choose_for_tracks(g);
        write_document(g);
        finish_output(g.console);
        return;
    }
    read_midi_file(g);
    join_chords(g.settings, g.reader.division, g.db, g.console);
    choose_for_tracks(g);

    Output& out = *g.console.output_file;
    const ReaderState& reader = g.reader;
    print_header(out);
    if (g.settings.doprint) {
        print_file_summary(g.settings, reader, g.db, g.console);
        PrinterState printer;
        for (std::uint32_t i = 0; i < reader.num_tracks; ++i) {
            // A track left out prints nothing; one the file lacks still ends the run.
            if (!track_selected(g.settings, i + 1) && i < g.db.music_db.size()) continue;
            // A track the file lacks has no choice made for it, nor notes to move.
            const TrackChoice choice = choice_for(g.choices, g.strings, i);
            const StringVectors strings = track_strings(choice.strings, choice.octave);
            const TrackHeading heading{choice.octave,
                                       choice.tuning_stated ? tuning_text(choice.strings, g.settings.capo) : ""};
            print_track(printer, *g.fingering, g.db, g.settings, strings, g.console, reader.division, i, heading);
        }
        out.put('\n');
    }
    if (g.settings.adjust) {
        // Chosen tracks or moved notes ask for a report on what is printed.
        if (!g.settings.tracks_listed && g.settings.no_drums == 0 && g.settings.octave_shift == OctaveShift::none) {
            print_note_range(g.db, g.strings, g.console);
        } else {
            print_printed_note_ranges(g.db, g.settings, g.strings, g.choices, g.console);
        }
    }
    flush_output(g.console);
    hint_at_auto(g);
}

constexpr std::string_view memory_exhausted = "Memory Exhausted!";

// The error line for a run that has no console to write it through: none was
// made yet, or writing through it needs memory itself (a captured output that
// must grow). A file takes it in one plain write, which needs no memory.
void put_memory_line(const Terminal& terminal)
{
    constexpr std::string_view line = "ERROR: Memory Exhausted!\n";
    if (terminal.output != nullptr) {
        std::fwrite(line.data(), 1, line.size(), terminal.output);
        std::fflush(terminal.output);
    } else if (terminal.captured_output != nullptr) {
        try {
            terminal.captured_output->append(line);
        } catch (const std::bad_alloc&) {
            // Nowhere is left to say it: the status alone tells.
        }
    }
}

// An allocation outside the track and note records failed: the run ends as
// theirs do, with what was written so far handed out first.
int end_memory_exhausted(Console& console, const Terminal& terminal)
{
    try {
        end_error(console, memory_exhausted);
    } catch (const FatalExit& fatal) {
        return fatal.status;
    } catch (const std::bad_alloc&) {
        put_memory_line(terminal);
    }
    return exit_failure;
}

} // namespace

void read_midi_file(Program& g)
{
    Output& out = *g.console.output_file;
    ReaderState& reader = g.reader;
    const bool debug = g.settings.debug != 0;

    midi_file_header mh;
    if (!read_header(reader, g.settings, g.console, g.settings.midi_filename, mh))
        end_error(g.console, "Can't read MIDI header.");
    if (debug) {
        out.format<"MIDI: type %ld.\n">(reader.midi_type);
        out.format<"MIDI: tracks %ld.\n">(reader.num_tracks);
        out.format<"MIDI: division %ld.\n">(reader.division);
    }
    read_tracks(g);
    if (debug) out.format<"Division = %ld.\n">(reader.division);
}

int run_fretscribe(const std::vector<std::string>& args, const Terminal& terminal)
{
    std::unique_ptr<Program> g;
    try {
        // The state is large and must start fresh for every run.
        g = std::make_unique<Program>(terminal.output, terminal.captured_output, terminal.input,
                                      terminal.input_bytes);
    } catch (const std::bad_alloc&) {
        put_memory_line(terminal);
        return exit_failure;
    }
    g->reader.file_bytes = terminal.midi_bytes;
    g->console.standard_error = terminal.error_output;
    int status = 0;
    try {
        try {
            run(*g, args);
        } catch (const FatalExit& fatal) {
            status = fatal.status;
        }
        g->console.standard_output.flush();
    } catch (const std::bad_alloc&) {
        status = end_memory_exhausted(g->console, terminal);
    }
    return status;
}

} // namespace fretscribe
