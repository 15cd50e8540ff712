// --list-tracks: the stored lists of the examples and of a fixture with an
// empty track, drums and a track on two channels, as text and JSON; each
// column agrees with what the other runs print for the same track (the
// octave with --octave=auto's headings, the notes with the JSON document);
// the options that shape the list, and those that cannot go with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "midiwriter/description.h"
#include "support/run_cli.h"
#include "tabcheck/json_value.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using tabcheck::JsonValue;
using testing::CliResult;
using testing::run_on_bytes;

std::string source_path(const std::string& name) { return std::string(FRETSCRIBE_SOURCE_DIR) + "/../" + name; }

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A shipped file, or the MIDI file a fixture's description makes.
Bytes midi_of(const std::string& name)
{
    const std::string text = testing::read_file(source_path(name));
    return name.ends_with(".desc") ? midiwriter::build_description(text) : bytes_of(text);
}

CliResult run(const Bytes& midi, std::vector<std::string> options, const std::string& name = "song.mid")
{
    options.push_back(name);
    return run_on_bytes(options, midi);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The lines of the text list as title -> cell, each column read from where
// its title starts to where the next one starts; the name is the rest.
std::vector<std::map<std::string, std::string>> read_list(const std::string& text)
{
    const std::vector<std::string> lines = lines_of(text);
    std::vector<std::pair<std::string, std::size_t>> titles;
    for (std::size_t at = lines[0].find_first_not_of(' '); at != std::string::npos;) {
        const std::size_t end = lines[0].find(' ', at);
        titles.emplace_back(lines[0].substr(at, end - at), at);
        at = lines[0].find_first_not_of(' ', end);
    }
    std::vector<std::map<std::string, std::string>> rows;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        std::map<std::string, std::string> row;
        for (std::size_t t = 0; t < titles.size(); ++t) {
            const std::size_t from = titles[t].second;
            const bool last = t + 1 == titles.size();
            std::string cell = from < lines[l].size()
                                   ? lines[l].substr(from, last ? std::string::npos : titles[t + 1].second - from)
                                   : "";
            if (!last) {
                // Two spaces at least before the next column, unless the line ends first.
                if (titles[t + 1].second < lines[l].size()) {
                    EXPECT_TRUE(cell.ends_with("  ")) << "column " << titles[t].first << " of: " << lines[l];
                }
                cell.erase(cell.find_last_not_of(' ') + 1);
            }
            row[titles[t].first] = cell;
        }
        rows.push_back(row);
    }
    return rows;
}

// The line of each track heading that starts with `title` ("Octave: "),
// without it and its full stop, by the number of the "Track N:" line above it.
std::map<std::string, std::string> heading_lines(const std::string& tab, const std::string& title)
{
    std::map<std::string, std::string> found;
    std::string track;
    for (const std::string& line : lines_of(tab)) {
        if (line.starts_with("Track ") && line.ends_with(":")) track = line.substr(6, line.size() - 7);
        if (line.starts_with(title) && line.ends_with("."))
            found[track] = line.substr(title.size(), line.size() - title.size() - 1);
    }
    return found;
}

struct StoredList {
    std::string source;
    std::string name; // the name the run is given, which the JSON shows
    std::string stored;
};

TEST(TrackList, StoredListsOfTheExamplesAndTheFixture)
{
    const std::vector<StoredList> lists{
        {"examples/example.mid", "example.mid", "tests/fixtures/track-list/example"},
        {"examples/chords.mid", "chords.mid", "tests/fixtures/track-list/chords"},
        {"tests/fixtures/track-list/tracks.desc", "tracks.mid", "tests/fixtures/track-list/tracks"},
    };
    for (const StoredList& list : lists) {
        const Bytes midi = midi_of(list.source);
        const CliResult text = run(midi, {"--list-tracks"}, list.name);
        EXPECT_EQ(text.status, 0) << list.source;
        EXPECT_EQ(text.out, testing::read_file(source_path(list.stored + ".txt"))) << list.source;
        const CliResult json = run(midi, {"--list-tracks", "--format=json"}, list.name);
        EXPECT_EQ(json.status, 0) << list.source;
        EXPECT_EQ(json.out, testing::read_file(source_path(list.stored + ".json"))) << list.source;
    }
}

// Every track's cells against what the other runs say of it, on files of
// every kind and with the options that move notes on the fretboard.
TEST(TrackList, AgreesWithTheOctaveHeadingsAndTheDocument)
{
    const std::vector<std::string> files{"examples/example.mid", "examples/chords.mid",
                                         "tests/fixtures/track-list/tracks.desc",
                                         "tests/fixtures/documents/band.desc", "tests/fixtures/random-chords.mid"};
    const std::vector<std::vector<std::string>> option_sets{{},
                                                            {"-f"},
                                                            {"-t", "7"},
                                                            {"-t", "-12"},
                                                            {"-g", "1"},
                                                            {"--tuning=E3,A3,D4,G4,B4,E5"},
                                                            {"-f", "-g", "2", "-t", "3"},
                                                            {"--no-drums"}};
    int listed = 0;
    for (const std::string& file : files) {
        const Bytes midi = midi_of(file);
        for (const std::vector<std::string>& options : option_sets) {
            std::vector<std::string> list_options = options;
            list_options.push_back("--list-tracks");
            const CliResult text = run(midi, list_options);
            ASSERT_EQ(text.status, 0) << file << text.out;
            list_options.push_back("--format=json");
            const CliResult json = run(midi, list_options);
            ASSERT_EQ(json.status, 0) << file << json.out;
            const JsonValue list = tabcheck::parse_json(json.out);
            EXPECT_EQ(list["format"].text(), "fretscribe-tracks");
            EXPECT_EQ(list["version"].number(), 2);

            // The octave and tuning are those --auto's headings state; the
            // notes those of --octave=auto's document, which keeps the drums.
            std::vector<std::string> auto_options = options;
            auto_options.push_back("--auto");
            const std::string auto_tab = run(midi, auto_options).out;
            const std::map<std::string, std::string> octaves = heading_lines(auto_tab, "Octave: ");
            const std::map<std::string, std::string> tunings = heading_lines(auto_tab, "Tuning: ");
            auto_options.back() = "--octave=auto";
            auto_options.push_back("--format=json");
            const JsonValue document = tabcheck::parse_json(run(midi, auto_options).out);
            std::map<int, const JsonValue*> parts;
            for (const JsonValue& part : document["tracks"].array())
                parts[static_cast<int>(part["number"].number())] = &part;

            const auto rows = read_list(text.out);
            const auto& tracks = list["tracks"].array();
            ASSERT_EQ(rows.size(), tracks.size()) << file;
            ASSERT_EQ(tracks.size(), list["file"]["tracks"].number()) << file;
            for (std::size_t t = 0; t < rows.size(); ++t) {
                const auto& row = rows[t];
                const JsonValue& track = tracks[t];
                const std::string number = row.at("Track");
                const std::string where = file + " track " + number;
                EXPECT_EQ(number, std::to_string(t + 1));
                EXPECT_EQ(track["number"].number(), static_cast<double>(t + 1));
                EXPECT_EQ(row.at("Notes"), std::to_string(static_cast<int>(track["notes"].number()))) << where;
                // A track with notes prints under a heading that names its
                // octave and tuning (but drums, which --auto leaves out);
                // one without prints nothing.
                const auto heading = octaves.find(number);
                if (track["notes"].number() == 0) {
                    EXPECT_EQ(heading, octaves.end()) << where;
                    EXPECT_EQ(row.at("Octave"), "none") << where;
                    EXPECT_EQ(row.at("Tuning"), "none") << where;
                    EXPECT_TRUE(track["octave"].is_null()) << where;
                    EXPECT_TRUE(track["tuning"].is_null()) << where;
                    EXPECT_EQ(parts.count(static_cast<int>(t + 1)), 0U) << where;
                    continue;
                }
                ++listed;
                if (track["drums"].value == JsonValue{true}.value) {
                    EXPECT_EQ(heading, octaves.end()) << where;
                    EXPECT_EQ(row.at("Octave"), "none") << where;
                    EXPECT_TRUE(track["tuning"].is_null()) << where;
                } else {
                    ASSERT_NE(heading, octaves.end()) << where;
                    EXPECT_EQ(row.at("Octave"), heading->second) << where;
                    EXPECT_EQ(track["octave"].number(), std::stoi(heading->second)) << where;
                    EXPECT_EQ(row.at("Tuning"), tunings.at(number)) << where;
                    EXPECT_EQ(track["tuning"].text(), tunings.at(number)) << where;
                }
                // The document's notes are the track's, as the file holds them.
                const JsonValue& part = *parts.at(static_cast<int>(t + 1));
                std::vector<int> pitches;
                std::vector<int> channels;
                for (const JsonValue& note : part["notes"].array()) {
                    pitches.push_back(static_cast<int>(note["pitch"].number()));
                    channels.push_back(static_cast<int>(note["channel"].number()));
                }
                EXPECT_EQ(track["notes"].number(), static_cast<double>(pitches.size())) << where;
                EXPECT_EQ(track["lowest"]["pitch"].number(), *std::min_element(pitches.begin(), pitches.end()))
                    << where;
                EXPECT_EQ(track["highest"]["pitch"].number(), *std::max_element(pitches.begin(), pitches.end()))
                    << where;
                std::sort(channels.begin(), channels.end());
                channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
                std::vector<int> listed_channels;
                for (const JsonValue& channel : track["channels"].array())
                    listed_channels.push_back(static_cast<int>(channel.number()));
                EXPECT_EQ(listed_channels, channels) << where;
                EXPECT_EQ(track["drums"].value == JsonValue{true}.value, channels == std::vector<int>{10}) << where;
                EXPECT_EQ(row.at("Drums"), channels == std::vector<int>{10} ? "yes" : "no") << where;
                EXPECT_EQ(track["program"].is_null() ? -1.0 : track["program"].number(),
                          part["program"].is_null() ? -1.0 : part["program"].number())
                    << where;
                const int lowest = *std::min_element(pitches.begin(), pitches.end());
                EXPECT_EQ(row.at("Lowest"), track["lowest"]["name"].text() + " (" + std::to_string(lowest) + ")")
                    << where;
            }
        }
    }
    EXPECT_GT(listed, 40);
}

TEST(TrackList, OptionsThatShapeTheList)
{
    const Bytes midi = midi_of("tests/fixtures/track-list/tracks.desc");
    const std::string all = run(midi, {"--list-tracks"}).out;
    const auto rows = read_list(all);

    // --tracks lists the tracks it names, empty ones too; a number the file lacks lists nothing.
    const auto chosen = read_list(run(midi, {"--tracks=1,3-4,9", "--list-tracks"}).out);
    ASSERT_EQ(chosen.size(), 3U);
    EXPECT_EQ(chosen[0], rows[0]);
    EXPECT_EQ(chosen[1], rows[2]);
    EXPECT_EQ(chosen[2], rows[3]);
    EXPECT_EQ(run(midi, {"--tracks=9", "--list-tracks"}).out,
              "Track  Notes  Channels  Lowest  Highest  Drums  Octave  Tuning  Instrument  Name\n");

    // The octave column is what auto chooses, whatever --octave says; the
    // tab's layout and fingering and the documents' grid change nothing.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--octave=-3"},
                                                    {"--octave=auto"},
                                                    {"-l", "-s", "-h", "-c", "12"},
                                                    {"--fingering=playable"},
                                                    {"--grid=8"},
                                                    {"-o"},
                                                    {"--format=text"}}) {
        std::vector<std::string> with = options;
        with.push_back("--list-tracks");
        const CliResult result = run(midi, with);
        EXPECT_EQ(result.status, 0) << options[0];
        EXPECT_EQ(result.out, all) << options[0];
    }

    // Without the notes of channel 10 the drum kit is a track without notes.
    const auto without_drums = read_list(run(midi, {"--no-drums", "--list-tracks"}).out);
    EXPECT_EQ(without_drums[1].at("Notes"), "0");
    EXPECT_EQ(without_drums[1].at("Drums"), "no");
    EXPECT_EQ(without_drums[1].at("Instrument"), "Drums (channel 10)");
}

TEST(TrackList, WritesTheFileThatDashNNames)
{
    const Bytes midi = midi_of("tests/fixtures/track-list/tracks.desc");
    testing::TempDir dir;
    const std::string list = dir.path("list.txt");
    const CliResult result = run(midi, {"-n", list, "--list-tracks"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(testing::read_file(list), run(midi, {"--list-tracks"}).out);
}

TEST(TrackList, OptionsThatCannotGoWithIt)
{
    const Bytes midi = midi_of("examples/example.mid");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"-a"}, "ERROR: -a writes text, which --list-tracks leaves out: use one or the other.\n"},
        {{"-d"}, "DEBUG: on.\nERROR: -d writes text, which --list-tracks leaves out: use one or the other.\n"},
        {{"-p"}, "ERROR: -p writes text, which --list-tracks leaves out: use one or the other.\n"},
        {{"-w"}, "ERROR: -w writes text, which --list-tracks leaves out: use one or the other.\n"},
        {{"-a", "--format=json"}, "ERROR: -a writes text, which --list-tracks leaves out: use one or the other.\n"},
        {{"--format=musicxml"}, "ERROR: --list-tracks writes text or json, not musicxml.\n"},
    };
    for (const auto& [options, error] : cases) {
        std::vector<std::string> with = options;
        with.push_back("--list-tracks");
        const CliResult result = run(midi, with);
        EXPECT_EQ(result.status, 255) << options[0];
        EXPECT_EQ(result.out, error) << options[0];
    }
    // A value where none belongs is a usage error, as for every option that takes none.
    const CliResult valued = run(midi, {"--list-tracks=2"});
    EXPECT_EQ(valued.status, 255);
    EXPECT_EQ(valued.out, run(midi, {"--no-drums=2"}).out);
    // A file that ends early ends the run before any list, as a document's run does.
    const Bytes cut(midi.begin(), midi.begin() + 60);
    const CliResult early = run(cut, {"-o", "--list-tracks"});
    EXPECT_EQ(early.status, 255);
    EXPECT_TRUE(early.out.ends_with("ERROR: Invalid track.\n")) << early.out;
}

} // namespace
} // namespace fretscribe
