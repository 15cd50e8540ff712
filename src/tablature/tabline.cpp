#include "tablature/tabline.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "base/error.h"
#include "tablature/chord.h"
#include "tablature/fretboard.h"

namespace fretscribe {

namespace {

constexpr std::array<std::string_view, 6> begin_track_vect{"|--", "|V-", "|E-", "|L-", "|M-", "|--"};
constexpr std::array<std::string_view, 6> end_track_vect{"--|", "-V|", "-E|", "-L|", "-M|", "--|"};

// A three-character cell, padded to four so that it is copied in one move.
using Cell = std::array<char, 4>;

constexpr Cell cell_of(std::string_view text) { return {text[0], text[1], text[2], '\n'}; }

// The cells of a played column, by fret from -1 (not played) to 21:
// "---", then "-0-" to "-9-", then "-10" to "-21".
constexpr std::array<Cell, highest_fret + 2> make_fret_cells()
{
    std::array<Cell, highest_fret + 2> cells{};
    cells[0] = cell_of("---");
    for (int fret = 0; fret <= highest_fret; ++fret) {
        Cell& cell = cells[static_cast<std::size_t>(fret + 1)];
        if (fret > 9) {
            cell = {'-', static_cast<char>('0' + fret / 10), static_cast<char>('0' + fret % 10), '\n'};
        } else {
            cell = {'-', static_cast<char>('0' + fret), '-', '\n'};
        }
    }
    return cells;
}

// Column kinds, one for each label from played (0) to the closing margin
// (5), and one more for a bar line that ends a full line.
constexpr std::size_t column_kinds = 7;
constexpr std::size_t bar_ending_line = 6;

constexpr std::size_t kind_of(std::int16_t label) { return static_cast<std::size_t>(column_label::played - label); }

// The cell of every string of every kind of column, by the fret the string
// holds: a played column shows its frets, a label its own cells whatever the
// frets. A column is then laid out by lookups alone, whatever its kind.
using FretCells = std::array<Cell, highest_fret + 2>;
using ColumnCells = std::array<std::array<FretCells, 6>, column_kinds>;

constexpr ColumnCells make_column_cells()
{
    const FretCells played = make_fret_cells();
    ColumnCells cells{};
    const auto fixed = [&](std::size_t kind, std::size_t st, std::string_view text) {
        cells[kind][st].fill(cell_of(text));
    };
    for (std::size_t st = 0; st < 6; ++st) {
        cells[kind_of(column_label::played)][st] = played;
        fixed(kind_of(column_label::below_lowest_string), st, st == 5 ? "-?-" : "---");
        fixed(kind_of(column_label::out_of_reach), st, st == 0 ? "-?-" : "---");
        fixed(kind_of(column_label::bar_line), st, "| |");
        fixed(kind_of(column_label::track_start), st, begin_track_vect[st]);
        fixed(kind_of(column_label::track_end), st, end_track_vect[st]);
        fixed(bar_ending_line, st, "--|");
    }
    return cells;
}

constexpr ColumnCells column_cells = make_column_cells();

// Writes one cell; its pad byte is overwritten by the next cell or the line end.
void put_cell(char* at, const Cell& cell) { std::memcpy(at, cell.data(), cell.size()); }

// Writes the six cells of one column (its label already checked), from the top
// string line down, each string line `row` characters below the one above.
void lay_out_column(char* top, std::size_t row, const TAB_NODE& column, bool last_of_full_line)
{
    const std::size_t kind =
        column.info == column_label::bar_line && last_of_full_line ? bar_ending_line : kind_of(column.info);
    for (std::size_t st = 0; st < 6; ++st)
        put_cell(top + st * row, column_cells[kind][st][static_cast<std::size_t>(column.frets[st] + 1)]);
}

// Writes the six string lines of the block straight into the output, a column at a time.
void put_string_lines(const PrinterState& printer, const Settings& settings, Console& console)
{
    Output& out = *console.output_file;
    const auto columns = static_cast<std::size_t>(printer.tab_pos);
    const std::int32_t last_of_full_line = settings.tab_line_count - 1;
    const std::size_t row = 3 * columns + 1;
    char* const text = out.extend(6 * row);
    for (std::size_t line = 0; line < columns; ++line) {
        const TAB_NODE& column = printer.tab[line];
        if (column.info < column_label::track_end || column.info > column_label::played) {
            out.give_back(6 * row); // nothing of the block is shown
            console.error_str = format_text<"Unknown internal info label %d.">(column.info);
            end_error(console, console.error_str);
        }
        lay_out_column(text + 3 * line, row, column, static_cast<std::int32_t>(line) == last_of_full_line);
    }
    for (std::size_t st = 0; st < 6; ++st) text[st * row + row - 1] = '\n';
}

// Writes a line of three-character cells, one a column, each a letter
// between two spaces.
template <typename LetterOf>
void put_letter_line(const PrinterState& printer, Output& out, LetterOf letter_of)
{
    const auto columns = static_cast<std::size_t>(printer.tab_pos);
    char* text = out.extend(3 * columns + 1);
    for (std::size_t line = 0; line < columns; ++line, text += 3) {
        text[0] = ' ';
        text[1] = letter_of(printer.tab[line]);
        text[2] = ' ';
    }
    *text = '\n';
}

void put_channel_line(const PrinterState& printer, Output& out)
{
    put_letter_line(printer, out, [](const TAB_NODE& column) {
        const std::int16_t channel = column.channel;
        if (channel == -1) return ' ';
        // Channels 10 to 16 show as the letters A to G.
        return static_cast<char>((channel > 9 ? channel + 55 : channel + 48) & 0xFF);
    });
}

void put_special_line(const PrinterState& printer, Output& out)
{
    put_letter_line(printer, out, [](const TAB_NODE& column) { return static_cast<char>(column.special & 0xFF); });
}

// Each chord line shows the same three-character slice of every column's name,
// right-aligned; a further line follows while some name goes on past the slice.
void put_chord_lines(const PrinterState& printer, const StringVectors& strings, Output& out)
{
    const auto columns = static_cast<std::size_t>(printer.tab_pos);
    std::array<std::string_view, tab_capacity> names;
    for (std::size_t line = 0; line < columns; ++line) names[line] = get_chord(printer.tab[line], strings);
    for (std::size_t chord_offset = 0;; chord_offset += 3) {
        bool long_chord = false;
        char* text = out.extend(3 * columns + 1);
        for (std::size_t line = 0; line < columns; ++line, text += 3) {
            const std::string_view chord = names[line];
            const std::string_view part = chord.size() > chord_offset ? chord.substr(chord_offset, 3) : "";
            std::memset(text, ' ', 3 - part.size());
            std::memcpy(text + 3 - part.size(), part.data(), part.size());
            if (chord.size() > chord_offset + 3) long_chord = true;
        }
        *text = '\n';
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
    // The line's columns are copied from a blank line in one move.
    static constexpr std::array<TAB_NODE, tab_capacity> blank_line{};
    const std::size_t count = std::min(static_cast<std::size_t>(settings.tab_line_count), blank_line.size());
    std::copy_n(blank_line.begin(), count, printer.tab.begin());
    printer.tab_pos = 0;
    printer.last_string = 3;
    printer.last_fret = 0;
}

void eject_line(const PrinterState& printer, const Settings& settings, const StringVectors& strings, Console& console)
{
    Output& out = *console.output_file;
    put_string_lines(printer, settings, console);
    if (settings.show_channel) put_channel_line(printer, out);
    if (settings.show_special) put_special_line(printer, out);
    if (settings.show_chord) put_chord_lines(printer, strings, out);
    out.put('\n');
    if (settings.wait_line) pause_for_return(console);
}

} // namespace fretscribe
