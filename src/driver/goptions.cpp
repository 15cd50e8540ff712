/*
 * Reads a command line from left to right into the settings, the strings and the console's output,
 * ending the run at the first argument it cannot accept. Two scans of the whole line come first,
 * for the MIDI file's name and the kind of output, because -n opens its file as soon as it is met.
 * The scans and the main loop all ask takes_value which arguments are values, so they agree on
 * what is an option. Once the output is written, finish_output gives a partial file its final
 * name.
 */
#include "driver/goptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <system_error>

#include "base/error.h"
#include "driver/loptions.h"
#include "driver/pusage.h"
#include "fingering/tab_lines.h"
#include "fingering/tunings.h"

namespace fretscribe {

namespace {

bool is_long_option(std::string_view arg) { return arg.starts_with("--"); }

// A long option's name and, after an "=", its value.
struct LongArgument {
    std::string_view name;
    std::optional<std::string_view> value;
};

// Needs an argument that starts with "--". "--format=json" gives "format" and "json"; "--format="
// gives an empty value, which is not the same as having none.
LongArgument split_long_option(std::string_view arg)
{
    const std::string_view text = arg.substr(2);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {text, std::nullopt};
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// The MIDI file this command line reads: its last plain argument.
std::string final_midi_filename(const std::vector<std::string>& args)
{
    std::string name;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].empty() || args[i][0] != '-') {
            name = args[i];
        } else if (takes_value(args[i])) {
            // Steps over the option's value, so that in "-n out.txt song.mid" the name out.txt is
            // not taken for the MIDI file.
            ++i;
        }
    }
    return name;
}

// Writing the report over the file being read would destroy the input.
bool names_same_file(const std::string& outname, const std::string& midi_name)
{
    if (outname == midi_name) return true;
    std::error_code ec;
    // Catches one file under two spellings or through a link. An output that does not exist yet
    // sets the error code and gives false, so it is no clash.
    return std::filesystem::equivalent(outname, midi_name, ec);
}

[[noreturn]] void usage_error(Console& console, std::string_view fname)
{
    print_usage(console.standard_output, fname);
    end_error(console, "");
}

// Whether the run writes a document or the track list, which go to a file
// whole or not at all, rather than the tab: the last --format, and any
// --list-tracks, on the line.
bool writes_whole_output(const std::vector<std::string>& args)
{
    bool document = false;
    bool list = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (is_long_option(args[i])) {
            const LongArgument split = split_long_option(args[i]);
            list = list || split.name == "list-tracks";
            if (split.name == "format") {
                const std::string_view value = split.value           ? *split.value
                                               : i + 1 < args.size() ? std::string_view(args[i + 1])
                                                                     : "";
                // Assigned anew each time, so the last --format decides, while one --list-tracks
                // anywhere is enough.
                document = value != "text";
            }
        }
        if (takes_value(args[i])) ++i;
    }
    return document || list;
}

// The file a whole output is written to: a new one beside `outname`, which
// stays as it is until the output is complete. The target must be one a text
// run could write.
std::FILE* open_partial(const std::string& outname, std::string& partial_name)
{
    std::error_code ec;
    if (std::filesystem::is_directory(outname, ec)) return nullptr;
    if (std::filesystem::exists(outname, ec)) {
        // Opening for update tests that the file can be written without emptying it, as "wb"
        // would.
        std::FILE* existing = std::fopen(outname.c_str(), "r+b");
        if (existing == nullptr) return nullptr;
        std::fclose(existing);
    }
    // Never over a file of another run's, nor one the user has.
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        partial_name = outname + ".partial" + (attempt == 0 ? "" : std::to_string(attempt));
        // The "x" makes fopen fail on an existing file, so testing the name and creating the file
        // are one step. Just that failure moves on to the next name (out.partial, out.partial1,
        // and so on); another error returns null at once.
        std::FILE* file = std::fopen(partial_name.c_str(), "wbx");
        if (file != nullptr || errno != EEXIST) return file;
    }
    return nullptr;
}

// Makes the named file the console's output. The new file is opened before the earlier one is
// flushed and closed, so a failure here leaves the console's present output in place.
void open_output(Console& console, const std::string& outname, const std::string& midi_name, bool whole)
{
    if (!midi_name.empty() && names_same_file(outname, midi_name)) {
        console.error_str = format_text<"Output file '%s' is the MIDI file being read.">(outname);
        end_error(console, console.error_str);
    }
    std::string partial_name;
    std::FILE* file = whole ? open_partial(outname, partial_name) : std::fopen(outname.c_str(), "wb");
    if (file == nullptr) {
        console.error_str = format_text<"Can't write output midi file to '%s'.">(outname);
        end_error(console, console.error_str);
    }
    std::setvbuf(file, nullptr, _IONBF, 0); // as for standard output: one write a block
    if (console.named_output) {
        console.named_output->flush();
        std::fclose(console.named_file);
    }
    // A later -n replaces an earlier one's document before a byte of it is done.
    if (!console.partial_name.empty()) std::remove(console.partial_name.c_str());
    // Both names stay empty for a text output, which is written in place; finish_output takes an
    // empty partial name to mean there is nothing to rename.
    console.partial_name = whole ? partial_name : "";
    console.target_name = whole ? outname : "";
    console.named_file = file;
    console.named_output = std::make_unique<Output>(file, nullptr);
    console.output_file = console.named_output.get();
}

// Where the strings may lie, so that repeated -g and -t never wrap them: as
// tuned, MIDI's notes; as transposed, as far as one -t takes those.
constexpr std::int16_t widest_transpose = 40;
constexpr std::int16_t lowest_transposed = -widest_transpose;
constexpr std::int16_t highest_transposed = 127 + widest_transpose;

// Reads the tuning as it was before transposing: transpose_strings moves note_vect alone, so a -t
// given earlier does not affect this check.
bool tuned_below_note_0(const StringVectors& strings)
{
    return std::any_of(strings.orig_note_vect.begin(), strings.orig_note_vect.begin() + strings.count,
                       [](std::int16_t open) { return open < 0; });
}

bool transposed_out_of_range(const StringVectors& strings)
{
    const std::span<const std::int16_t> open = strings.open();
    return std::any_of(open.begin(), open.end(),
                       [](std::int16_t note) { return note < lowest_transposed || note > highest_transposed; });
}

// Tunes a copy and stores it only after the check, so the strings never hold a refused tuning.
// Type 0 keeps them as they stand and does not undo an earlier preset.
void select_tuning(StringVectors& strings, Console& console, std::int32_t tuning_type)
{
    StringVectors tuned = strings;
    switch (tuning_type) {
    case 0: break;
    case 1: tune_dropd(tuned); break;
    case 2: tune_openg(tuned); break;
    case 3: tune_dmodal(tuned); break;
    default:
        console.error_str = format_text<"Unknown tuning '%d'.">(tuning_type);
        end_error(console, console.error_str);
    }
    // Each preset lowers strings again, however often it is given.
    if (tuned_below_note_0(tuned)) {
        console.error_str = format_text<"Tuning '%d' would lower a string below note 0.">(tuning_type);
        end_error(console, console.error_str);
    }
    strings = tuned;
}

void set_line_count(Settings& settings, Console& console, std::int32_t count)
{
    settings.tab_line_count = static_cast<std::int16_t>(count);
    if (settings.debug) console.output_file->format<"tab_line_count: %d\n">(count);
    // The bounds are tested on the full number, not the narrowed setting: 65556 would narrow to 20
    // and pass.
    if (count < 10) end_error(console, "Mininum TAB/line count must be >= 10.");
    // The line buffer holds 50 columns.
    if (count > static_cast<std::int32_t>(tab_capacity)) end_error(console, "Maximum TAB/line count must be <= 50.");
}

// The value is subtracted, so "-t 2" takes a string open at 40 down to 38, and repeated options
// add up. Limiting each step to 40 and the result to -40 to 167 keeps the sum well inside 16 bits,
// which is why both checks are needed.
void transpose_strings(const Settings& settings, StringVectors& strings, Console& console, std::int32_t transpose)
{
    if (settings.debug) console.output_file->format<"Transpose value: %d\n">(transpose);
    if (transpose < -widest_transpose || transpose > widest_transpose)
        end_error(console, "Transpose value must be between -40 and 40.");
    StringVectors moved = strings;
    for (std::size_t st = 0; st < moved.size(); ++st)
        moved.note_vect[st] = static_cast<std::int16_t>(moved.note_vect[st] - transpose);
    if (transposed_out_of_range(moved))
        end_error(console, "Transpose values must leave every string between notes -40 and 167.");
    strings = moved;
}

} // namespace

// Whether the next argument belongs to this one as its value. "--format=json" already carries its
// own, so it gives false. For a short option just the letter after the dash counts.
bool takes_value(std::string_view arg)
{
    if (is_long_option(arg)) {
        const LongArgument split = split_long_option(arg);
        const LongOption* option = find_long_option(split.name);
        return option != nullptr && !option->value.empty() && !split.value;
    }
    return arg.size() >= 2 && arg[0] == '-' && (arg[1] == 'n' || arg[1] == 'g' || arg[1] == 'c' || arg[1] == 't');
}

// Skips leading white space, takes one sign, and stops at the first character that is no digit:
// "-5x" gives -5, and text without digits gives 0. Numbers too large for 32 bits end at the
// nearest limit.
std::int32_t parse_number(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // One past the largest value, because the negative range reaches one further; a positive
    // number that ends here is brought down by one below.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at the limit after each digit, so the next multiplication by ten cannot overflow
        // however long the text is.
        if (value > limit) value = limit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// Stricter than parse_number: a sign, a space or an empty text gives no value. With a ceiling of
// 100, "250" runs through 2 and 25 and ends at 100. The ceiling must leave room for ten times
// itself plus 9 in 32 bits.
std::optional<std::int32_t> parse_digits(std::string_view text, std::int32_t ceiling)
{
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min(value * 10 + (c - '0'), ceiling);
    }
    return value;
}

// Returns 1 whenever it returns; a bad line ends the run instead. Options act in the order given,
// except for the capo, which waits until the loop is done.
std::int16_t get_options(Settings& settings, StringVectors& strings, Console& console,
                         const std::vector<std::string>& args)
{
    const std::string fname = args.empty() ? std::string() : args[0];
    const std::string midi_name = final_midi_filename(args);
    const bool whole_output = writes_whole_output(args);
    std::size_t len = args.size();
    std::size_t index = 0;

    if (len < 2) usage_error(console, fname);
    // The index and len add up to the number of arguments throughout, so len reaching 0 after a
    // step means the index is past the end. Code that takes a further argument must move both and
    // test len before reading.
    while (len > 1) {
        ++index;
        --len;
        const std::string& arg = args[index];
        if (arg.empty() || arg[0] != '-') {
            // A later plain argument replaces an earlier one, which matches the name
            // final_midi_filename found for the check in open_output.
            settings.midi_filename = arg;
            settings.provided_file = 1;
            continue;
        }
        if (is_long_option(arg)) {
            // "--" alone, an unknown name, a value where none belongs or none where one does: usage.
            const LongArgument split = split_long_option(arg);
            const LongOption* option = find_long_option(split.name);
            const bool takes_a_value = option != nullptr && !option->value.empty();
            if (option == nullptr || (!takes_a_value && split.value)) usage_error(console, fname);
            std::string_view value = split.value.value_or("");
            if (takes_a_value && !split.value) {
                ++index;
                --len;
                if (len == 0) usage_error(console, fname);
                value = args[index];
            }
            apply_long_option(*option, value, settings, strings, console, fname);
            continue;
        }
        const char letter = arg.size() > 1 ? arg[1] : '\0';
        std::string value;
        if (takes_value(arg)) {
            ++index;
            --len;
            if (len == 0) usage_error(console, fname);
            // Taken even when it starts with a dash, which a negative number needs: "-t -2" raises
            // each string by two.
            value = args[index];
        }
        switch (letter) {
        case 'a': settings.adjust = 1; break;
        case 'd':
            settings.debug = 1;
            // Goes to the output open at this moment, so a -d before -n writes its line to the
            // earlier output, not to the named file.
            console.output_file->put("DEBUG: on.\n");
            break;
        case 'f': settings.fit_fret = 1; break;
        case 'h': settings.show_chord = 1; break;
        case 'l': settings.show_channel = 1; break;
        case 'o': settings.override = 1; break;
        case 'p': settings.doprint = 0; break;
        case 's': settings.show_special = 1; break;
        case 'w': settings.wait_line = 1; break;
        case 'n': open_output(console, value, midi_name, whole_output); break;
        case 'g':
            // Kept as typed and in order, for the message that tells which options moved a string
            // out of a document's range.
            settings.string_options.push_back("-g " + value);
            select_tuning(strings, console, parse_number(value));
            // Set for type 0 too, so a tuning that changes nothing still counts as given.
            settings.automatic.tuning_given = true;
            break;
        case 'c': set_line_count(settings, console, parse_number(value)); break;
        case 't':
            settings.string_options.push_back("-t " + value);
            transpose_strings(settings, strings, console, parse_number(value));
            break;
        default: usage_error(console, fname);
        }
    }
    if (settings.provided_file == 0) usage_error(console, fname);
    take_automatic_choices(settings);
    // On the strings as the whole line tuned and transposed them.
    if (settings.capo) put_capo(strings, *settings.capo);
    return 1;
}

// Must run after the last byte is written. An output without a partial name is just flushed and
// stays open.
void finish_output(Console& console)
{
    flush_output(console);
    if (console.partial_name.empty()) return;
    // Closing can be where a failed write first shows, so its result decides whether the target
    // may be replaced.
    const bool closed = std::fclose(console.named_file) == 0;
    console.named_file = nullptr;
    // The console is turned back to standard output before end_error can run, since the named file
    // is closed by then.
    console.output_file = &console.standard_output;
    console.named_output.reset();
    std::error_code ec;
    // The partial name is the target's with a suffix, so both lie in one folder and the rename
    // replaces an older file without copying.
    if (closed) std::filesystem::rename(console.partial_name, console.target_name, ec);
    // Else the console removes the partial file as the run ends.
    if (!closed || ec) end_error(console, "Can't write output.");
    // Cleared only after the rename succeeded, so that the console has no partial file left to
    // remove.
    console.partial_name.clear();
}

} // namespace fretscribe
