#include "tablature/tabline.h"

#include <array>
#include <string_view>

#include "driver/error.h"
#include "tablature/chord.h"

namespace fretscribe {

namespace {

constexpr std::array<std::string_view, 6> begin_track_vect{"|--", "|V-", "|E-", "|L-", "|M-", "|--"};
constexpr std::array<std::string_view, 6> end_track_vect{"--|", "-V|", "-E|", "-L|", "-M|", "--|"};

void put_fret_cell(Output& out, std::int16_t fret)
{
    if (fret == -1) {
        out.put("---");
    } else if (fret > 9) {
        out.put('-');
        out.put(static_cast<char>('0' + fret / 10 % 10));
        out.put(static_cast<char>('0' + fret % 10));
    } else {
        out.put('-');
        out.put(static_cast<char>('0' + fret));
        out.put('-');
    }
}

void put_string_line(Program& g, std::size_t st)
{
    Output& out = *g.console.output_file;
    const PrinterState& printer = g.printer;
    for (std::int16_t line = 0; line < printer.tab_pos; ++line) {
        const TAB_NODE& column = printer.tab[static_cast<std::size_t>(line)];
        switch (column.info) {
        case -1: put_fret_cell(out, column.frets[st]); break;
        case -2: out.put(st == 5 ? "-?-" : "---"); break;
        case -3: out.put(st == 0 ? "-?-" : "---"); break;
        case -4: out.put(line == g.settings.tab_line_count - 1 ? "--|" : "| |"); break;
        case -5: out.put(begin_track_vect[st]); break;
        case -6: out.put(end_track_vect[st]); break;
        default:
            g.console.error_str = format_text("Unknown internal info label %d.", column.info);
            end_error(g.console, g.console.error_str);
        }
    }
    out.put('\n');
}

void put_letter_cell(Output& out, char letter)
{
    out.put(' ');
    out.put(letter);
    out.put(' ');
}

void put_channel_line(const PrinterState& printer, Output& out)
{
    for (std::int16_t line = 0; line < printer.tab_pos; ++line) {
        const std::int16_t channel = printer.tab[static_cast<std::size_t>(line)].channel;
        if (channel == -1) {
            out.put("   ");
        } else {
            // Channels 10 to 16 show as the letters A to G.
            put_letter_cell(out, static_cast<char>((channel > 9 ? channel + 55 : channel + 48) & 0xFF));
        }
    }
    out.put('\n');
}

void put_special_line(const PrinterState& printer, Output& out)
{
    for (std::int16_t line = 0; line < printer.tab_pos; ++line)
        put_letter_cell(out, static_cast<char>(printer.tab[static_cast<std::size_t>(line)].special & 0xFF));
    out.put('\n');
}

// Each chord line shows the same three-character slice of every column's name;
// a further line follows while some name goes on past the slice.
void put_chord_lines(const Program& g, Output& out)
{
    const PrinterState& printer = g.printer;
    for (std::size_t chord_offset = 0;; chord_offset += 3) {
        bool long_chord = false;
        for (std::int16_t line = 0; line < printer.tab_pos; ++line) {
            const std::string_view chord = get_chord(printer.tab[static_cast<std::size_t>(line)], g.strings);
            if (chord.size() > chord_offset) {
                const std::string_view part_chord = chord.substr(chord_offset, 3);
                for (std::size_t pad = part_chord.size(); pad < 3; ++pad) out.put(' ');
                out.put(part_chord);
                if (chord.size() > chord_offset + 3) long_chord = true;
            } else {
                out.put("   ");
            }
        }
        out.put('\n');
        if (!long_chord) return;
    }
}

// Waits for RETURN; once standard input has ended no later pause waits.
void pause_for_return(Console& console)
{
    flush_output(console);
    while (!console.input_ended) {
        int c = EOF;
        if (console.standard_input != nullptr) {
            c = std::getc(console.standard_input);
        } else if (!console.pending_input.empty()) {
            c = static_cast<unsigned char>(console.pending_input.front());
            console.pending_input.remove_prefix(1);
        }
        if (c == EOF) console.input_ended = true;
        if (c == '\n') return;
    }
}

} // namespace

void init_line(PrinterState& printer, const Settings& settings)
{
    const auto count = static_cast<std::size_t>(settings.tab_line_count);
    for (std::size_t i = 0; i < count && i < printer.tab.size(); ++i) printer.tab[i] = TAB_NODE{};
    printer.tab_pos = 0;
    printer.last_string = 3;
    printer.last_fret = 0;
}

void eject_line(Program& g)
{
    Output& out = *g.console.output_file;
    for (std::size_t st = 0; st < 6; ++st) put_string_line(g, st);
    if (g.settings.show_channel) put_channel_line(g.printer, out);
    if (g.settings.show_special) put_special_line(g.printer, out);
    if (g.settings.show_chord) put_chord_lines(g, out);
    out.put('\n');
    if (g.settings.wait_line) pause_for_return(g.console);
}

} // namespace fretscribe
