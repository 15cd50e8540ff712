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

// The margins spell V, E, L, M down their inner lines, one letter a line
// from the line under the top; where there are fewer than four inner lines
// (four and five strings), the upper ones take two letters each.
constexpr std::string_view margin_letters = "VELM";

struct MarginLetters {
    std::size_t first = 0; // into margin_letters
    std::size_t count = 0; // 0 to 2
};

constexpr MarginLetters letters_of(std::size_t strings, std::size_t st)
{
    const std::size_t inner = strings - 2;
    if (st == 0 || st > inner) return {};
    const std::size_t doubled = inner < margin_letters.size() ? margin_letters.size() - inner : 0;
    const std::size_t line = st - 1;
    if (line < doubled) return {2 * line, 2};
    const std::size_t first = doubled + line;
    return first < margin_letters.size() ? MarginLetters{first, 1} : MarginLetters{};
}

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
using ColumnCells = std::array<std::array<FretCells, StringVectors::most>, column_kinds>;

// The margin cells of one string: "|--", "|V-" or "|VE" opening, "--|",
// "-V|" or "VE|" closing.
constexpr Cell margin_cell(std::size_t strings, std::size_t st, bool opening)
{
    const MarginLetters letters = letters_of(strings, st);
    Cell cell = opening ? cell_of("|--") : cell_of("--|");
    // Opening, the letters follow the bar; closing, they end just before it.
    const std::size_t start = opening ? 1 : 2 - letters.count;
    for (std::size_t i = 0; i < letters.count; ++i) cell[start + i] = margin_letters[letters.first + i];
    return cell;
}

constexpr ColumnCells make_column_cells(std::size_t strings)
{
    const FretCells played = make_fret_cells();
    ColumnCells cells{};
    const auto fixed = [&](std::size_t kind, std::size_t st, std::string_view text) {
        cells[kind][st].fill(cell_of(text));
    };
    for (std::size_t st = 0; st < strings; ++st) {
        cells[kind_of(column_label::played)][st] = played;
        fixed(kind_of(column_label::below_lowest_string), st, st == strings - 1 ? "-?-" : "---");
        fixed(kind_of(column_label::out_of_reach), st, st == 0 ? "-?-" : "---");
        fixed(kind_of(column_label::bar_line), st, "| |");
        cells[kind_of(column_label::track_start)][st].fill(margin_cell(strings, st, true));
        cells[kind_of(column_label::track_end)][st].fill(margin_cell(strings, st, false));
        fixed(bar_ending_line, st, "--|");
    }
    return cells;
}

// The cells of each string count, from the fewest.
constexpr std::size_t string_counts = StringVectors::most - StringVectors::fewest + 1;
constexpr std::array<ColumnCells, string_counts> make_cells_by_count()
{
    std::array<ColumnCells, string_counts> tables{};
    for (std::size_t i = 0; i < string_counts; ++i) tables[i] = make_column_cells(StringVectors::fewest + i);
    return tables;
}

constexpr std::array<ColumnCells, string_counts> cells_by_count = make_cells_by_count();

// Writes one cell; its pad byte is overwritten by the next cell or the line end.
void put_cell(char* at, const Cell& cell) { std::memcpy(at, cell.data(), cell.size()); }

// Writes the cells of one column (its label already checked), from the top
// string line down, each string line `row` characters below the one above.
template <std::size_t Strings>
void lay_out_column(char* top, std::size_t row, const TAB_NODE& column, bool last_of_full_line)
{
    constexpr const ColumnCells& column_cells = cells_by_count[Strings - StringVectors::fewest];
    const std::size_t kind =
        column.info == column_label::bar_line && last_of_full_line ? bar_ending_line : kind_of(column.info);
    for (std::size_t st = 0; st < Strings; ++st)
        put_cell(top + st * row, column_cells[kind][st][static_cast<std::size_t>(column.frets[st] + 1)]);
}

// Writes the string lines of the block straight into the output, a column
// at a time; the count is fixed for each, so that every column's loop is as
// short as the six strings' always was.
template <std::size_t Strings>
void put_string_lines(const PrinterState& printer, const Settings& settings, Console& console)
{
    Output& out = *console.output_file;
    const auto columns = static_cast<std::size_t>(printer.cursor.column);
    const std::int32_t last_of_full_line = settings.tab_line_count - 1;
    const std::size_t row = 3 * columns + 1;
    char* const text = out.extend(Strings * row);
    for (std::size_t line = 0; line < columns; ++line) {
        const TAB_NODE& column = printer.tab[line];
        if (column.info < column_label::track_end || column.info > column_label::played) {
            out.give_back(Strings * row); // nothing of the block is shown
            console.error_str = format_text<"Unknown internal info label %d.">(column.info);
            end_error(console, console.error_str);
        }
        lay_out_column<Strings>(text + 3 * line, row, column, static_cast<std::int32_t>(line) == last_of_full_line);
    }
    for (std::size_t st = 0; st < Strings; ++st) text[st * row + row - 1] = '\n';
}

void put_string_lines(const PrinterState& printer, const Settings& settings, std::size_t strings, Console& console)
{
    static_assert(StringVectors::fewest == 4 && StringVectors::most == 8);
    switch (strings) {
    case 4: put_string_lines<4>(printer, settings, console); break;
    case 5: put_string_lines<5>(printer, settings, console); break;
    case 7: put_string_lines<7>(printer, settings, console); break;
    case 8: put_string_lines<8>(printer, settings, console); break;
    default: put_string_lines<6>(printer, settings, console); break;
    }
}

// Writes a line of three-character cells, one a column, each a letter
// between two spaces.
template <typename LetterOf>
void put_letter_line(const PrinterState& printer, Output& out, LetterOf letter_of)
{
    const auto columns = static_cast<std::size_t>(printer.cursor.column);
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
    const auto columns = static_cast<std::size_t>(printer.cursor.column);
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
    printer.cursor.column = 0;
}

void eject_line(const PrinterState& printer, const Settings& settings, const StringVectors& strings, Console& console)
{
    Output& out = *console.output_file;
    put_string_lines(printer, settings, strings.size(), console);
    if (settings.show_channel) put_channel_line(printer, out);
    if (settings.show_special) put_special_line(printer, out);
    if (settings.show_chord) put_chord_lines(printer, strings, out);
    out.put('\n');
    if (settings.wait_line) pause_for_return(console);
}

} // namespace fretscribe
