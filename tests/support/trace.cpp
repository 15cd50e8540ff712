/*
 * Turns a described MIDI file and the events a test expects of it into the exact text of a traced
 * run, and runs such a file in process to compare. Lists of lines come first, the header's and
 * then each track's; they are joined into text only at the end, with the DEBUG line in front and
 * the banner or an error behind. No state is kept between calls.
 */
#include "support/trace.h"

#include <gtest/gtest.h>

namespace fretscribe::testing {

namespace {

// A 16-bit header field as the reader takes it: signed, then shown as a number.
std::string field(std::uint16_t value) { return std::to_string(static_cast<std::int16_t>(value)); }

} // namespace

std::string joined(const Lines& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + '\n';
    return out;
}

std::string hex_bytes(std::uint32_t value)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // High byte first: 300 is 0x0000012c, so shift 8 gives the byte 1, whose high and low halves
    // pick '0' and '1'.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = (value >> shift) & 0xFFU;
        if (!out.empty()) out += ' ';
        out += digits[byte >> 4];
        out += digits[byte & 0x0FU];
    }
    return out;
}

Lines header_traces(const midiwriter::File& file)
{
    // A track_count that is set wins over the number of tracks held, so a header that claims more
    // or fewer is traced as it claims.
    const auto count = file.track_count.value_or(static_cast<std::uint16_t>(file.tracks.size()));
    return {"MIDI: type " + field(file.format) + ".", "MIDI: tracks " + field(count) + ".",
            "MIDI: division " + field(file.division) + "."};
}

Lines track_traces(std::size_t number, std::uint32_t length, const Lines& events, std::int32_t total)
{
    // The same length shows twice, as raw bytes and as a signed number: 0xffffffff gives 'ff ff ff
    // ff' and then -1.
    Lines out{"MIDI: track " + std::to_string(number) + ".", "Track size '" + hex_bytes(length) + "'.",
              "MIDI: Track len " + std::to_string(static_cast<std::int32_t>(length)) + "."};
    out.insert(out.end(), events.begin(), events.end());
    out.push_back("Total track time: " + std::to_string(total) + ".");
    return out;
}

Lines traces_of(const midiwriter::File& file, const std::vector<Expected>& tracks)
{
    Lines out = header_traces(file);
    // The list may describe fewer tracks than the file holds but must not describe more, since
    // file.tracks[i] is not checked.
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Lines track =
            track_traces(i + 1, file.tracks[i].chunk_length(), tracks[i].events, tracks[i].total_time);
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

std::string debug_output(const Lines& traces) { return "DEBUG: on.\n" + joined(traces) + banner(); }

std::string debug_failure(const Lines& traces, const std::string& message)
{
    return "DEBUG: on.\n" + joined(traces) + "ERROR: " + message + "\n";
}

std::string full_trace(const midiwriter::File& file, const std::vector<Expected>& tracks)
{
    Lines lines = traces_of(file, tracks);
    lines.push_back("Division = " + field(file.division) + ".");
    return debug_output(lines);
}

midiwriter::File single(const midiwriter::Track& track, std::uint16_t division)
{
    midiwriter::File file;
    file.format = 0;
    file.division = division;
    file.tracks.push_back(track);
    return file;
}

CliResult run_file(const midiwriter::Bytes& bytes, std::vector<std::string> options)
{
    options.emplace_back("in.mid");
    return run_on_bytes(options, bytes);
}

CliResult run_debug(const midiwriter::File& file, std::vector<std::string> options)
{
    options.insert(options.begin(), {"-d", "-p"});
    return run_file(file.bytes(), options);
}

void expect_cut_short_tracks(std::span<const CutShort> cases)
{
    for (const CutShort& c : cases) {
        SCOPED_TRACE(c.body);
        midiwriter::File file;
        // The body goes in raw with no end-of-track event added; the second track's traces then
        // show that reading resumed at the next chunk.
        file.tracks.push_back(midiwriter::Track().raw(midiwriter::from_hex(c.body)));
        file.tracks.push_back(midiwriter::Track().note_on(0, 2, 64).end_of_track());
        EXPECT_EQ(run_debug(file).out,
                  full_trace(file, {{c.lines, 0},
                                    {{"MIDI: NOTE On: chan 2: n=64,v=64,dt=0.", "CH = 2.", "Track end 0x2f."}, 0}}));
    }
}

} // namespace fretscribe::testing
