// --string-channels: each note on the string its channel names, only its fret
// worked out, and the notes that cannot go there left out with their reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/expected.h"
#include "support/run_cli.h"
#include "support/trace.h"
#include "tabcheck/json_value.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::Track;
using testing::block;
using testing::CliResult;

// Strings 1 to 6 on channels 1 to 6: a column of high G and low G, then B
// under E (channel 2's B string has no E4) beside an open G, a note on
// channel 7 (no string), a column where channel 5's A string is asked for
// fret 5, fret 3 and fret 5 again (the last decides) and channel 4's D
// string twice for one fret, and a low E below every string.
Bytes guitar_file()
{
    Track track;
    track.note_on(0, 1, 79).note_on(0, 6, 55);
    track.note_on(96, 2, 64).note_on(0, 3, 67);
    track.note_on(96, 7, 60);
    track.note_on(96, 5, 62).note_on(0, 5, 60).note_on(0, 5, 62).note_on(0, 4, 62).note_on(0, 4, 62);
    track.note_on(96, 6, 40);
    return testing::single(track.end_of_track(96)).bytes();
}

CliResult run(const Bytes& midi, std::vector<std::string> options)
{
    options.push_back("song.mid");
    return testing::run_on_bytes(options, midi);
}

TEST(StringChannels, EachNoteOnItsChannelsString)
{
    // clang-format off
    const std::string tab = "Track 1:\n" +
        block({"|---3-----?----| |-----|",
               "|V-------------| |----V|",
               "|E-----0-------| |----E|",
               "|L-----------0-| |----L|",
               "|M-----------5-| |----M|",
               "|---3----------| |-?---|",
               "....6..3.....4.........."}) + "Notes not shown: 4 of 11.\n\n";
    // clang-format on
    // The fingering asked for makes no difference: the channels chose the strings.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--string-channels=1", "-l"},
                                                    {"--fingering=playable", "--string-channels", "1", "-l"}}) {
        const CliResult result = run(guitar_file(), options);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out.substr(result.out.find("Track 1:\n")), tab);
    }
}

TEST(StringChannels, TheDocumentSaysWhereEachNoteWentOrWhyNot)
{
    const CliResult result = run(guitar_file(), {"--string-channels=1", "--format=json"});
    ASSERT_EQ(result.status, 0);
    const tabcheck::JsonValue json = tabcheck::parse_json(result.out);
    EXPECT_EQ(json["fingering"].text(), "string-channels");
    EXPECT_EQ(json["string_channels"].number(), 1);
    struct Expected {
        int string, fret; // 0 for a note not shown
        std::string reason;
    };
    const std::vector<Expected> expected = {{1, 3, ""},
                                            {6, 3, ""},
                                            {0, 0, "not on its string"},
                                            {3, 0, ""},
                                            {0, 0, "channel of no string"},
                                            {5, 5, ""},
                                            {0, 0, "string taken"},
                                            {0, 0, "unison"},
                                            {4, 0, ""},
                                            {0, 0, "unison"},
                                            {0, 0, "below the lowest string"}};
    const tabcheck::JsonArray& notes = json["tracks"].array().at(0)["notes"].array();
    ASSERT_EQ(notes.size(), expected.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        if (expected[i].reason.empty()) {
            EXPECT_EQ(notes[i]["string"].number(), expected[i].string);
            EXPECT_EQ(notes[i]["fret"].number(), expected[i].fret);
        } else {
            EXPECT_TRUE(notes[i]["string"].is_null());
            EXPECT_EQ(notes[i]["reason"].text(), expected[i].reason);
        }
    }
}

// The first channel moves every string: from channel 11, channel 16 is
// string 6 and channel 10 and below are no string's.
TEST(StringChannels, TheFirstChannelCountsTheStrings)
{
    Track track;
    track.note_on(0, 16, 55).note_on(96, 11, 76).note_on(96, 10, 76);
    const CliResult result = run(testing::single(track.end_of_track(96)).bytes(), {"--string-channels=11"});
    ASSERT_EQ(result.status, 0);
    // clang-format off
    EXPECT_EQ(result.out.substr(result.out.find("Track 1:\n")), "Track 1:\n" +
        block({"|------0--?---|",
               "|V-----------V|",
               "|E-----------E|",
               "|L-----------L|",
               "|M-----------M|",
               "|---3---------|"}) + "Notes not shown: 1 of 3.\n\n");
    // clang-format on
}

} // namespace
} // namespace fretscribe
