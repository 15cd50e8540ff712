// Swung passages in the score: a played shuffle comes out as straight
// eighths under a swing mark, real triplets keep their brackets, straight
// playing gets no mark, and the mark gives way to a straight one where a
// shuffle ends inside a straight piece; every document as the schema has it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/random.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

constexpr int division = 480;

// Where a beat's onsets fall, in ticks from its start.
const std::vector<int> shuffle{0, 320};
const std::vector<int> straight{0, 240};
const std::vector<int> triplets{0, 160, 320};

struct Stretch {
    const std::vector<int>* pattern;
    int beats;
};

// A line played as a person plays it: each onset up to 10 ticks off, each
// note sounding 80% of its time.
midiwriter::Bytes played(const std::vector<Stretch>& song)
{
    testing::Random random(7);
    std::vector<int> onsets;
    int beat = 0;
    for (const Stretch& stretch : song) {
        for (int b = 0; b < stretch.beats; ++b, ++beat) {
            for (const int into : *stretch.pattern) onsets.push_back(beat * division + into);
        }
    }
    onsets.push_back(beat * division);
    midiwriter::Track track;
    int now = 0;
    for (std::size_t n = 0; n + 1 < onsets.size(); ++n) {
        const int on = std::max(now, onsets[n] + random.between(-10, 10));
        const int off = on + (onsets[n + 1] - onsets[n]) * 4 / 5;
        const int pitch = n % 2 == 0 ? 60 : 64;
        track.note_on(static_cast<std::uint32_t>(on - now), 1, pitch, 90);
        track.note_off(static_cast<std::uint32_t>(off - on), 1, pitch);
        now = off;
    }
    track.end_of_track();
    midiwriter::File file;
    file.format = 0;
    file.division = division;
    file.tracks.push_back(track);
    return file.bytes();
}

std::string score_of(const midiwriter::Bytes& midi)
{
    const testing::CliResult run = testing::run_on_bytes({"--format=musicxml", "song.mid"}, midi);
    EXPECT_EQ(run.status, 0);
    return run.out;
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
    return found;
}

// Each measure's text, by its number.
std::map<int, std::string> measures(const std::string& score)
{
    std::map<int, std::string> found;
    const std::string open = "<measure number=\"";
    for (std::size_t at = score.find(open); at != std::string::npos;) {
        const std::size_t next = score.find(open, at + 1);
        found[std::stoi(score.substr(at + open.size()))] = score.substr(at, next - at);
        at = next;
    }
    return found;
}

// The words of each measure's marks, by its number.
std::map<int, std::string> marks(const std::string& score)
{
    std::map<int, std::string> found;
    for (const auto& [number, text] : measures(score)) {
        const std::size_t words = text.find("<words>");
        if (words != std::string::npos)
            found[number] = text.substr(words + 7, text.find("</words>", words) - words - 7);
    }
    return found;
}

struct Case {
    std::string what;
    std::vector<Stretch> song;
    std::map<int, std::string> marks;
    std::size_t tuplet_notes; // notes and rests with a <time-modification>, on each of the two staves
};

const std::vector<Case> cases{
    {"a shuffle: straight eighths under a swing mark", {{&shuffle, 16}}, {{1, "Swing"}}, 0},
    {"a bar of triplets inside a shuffle keeps its brackets",
     {{&shuffle, 8}, {&triplets, 4}, {&shuffle, 8}},
     {{1, "Swing"}},
     12},
    {"straight eighths: no mark", {{&straight, 16}}, {}, 0},
    {"eighth triplets: no mark, every bracket kept", {{&triplets, 16}}, {}, 48},
    {"a shuffle inside a straight piece",
     {{&straight, 16}, {&shuffle, 16}, {&straight, 16}},
     {{5, "Swing"}, {9, "Straight"}},
     0},
};

TEST(SwungScore, IsWrittenInStraightEighthsUnderItsMark)
{
    for (const Case& c : cases) {
        const std::string score = score_of(played(c.song));
        EXPECT_EQ(marks(score), c.marks) << c.what;
        EXPECT_EQ(count(score, "<time-modification>"), 2 * c.tuplet_notes) << c.what;
        // Every note of the line is written as the eighth it is heard as, in
        // tuplets or not.
        EXPECT_EQ(count(score, "<type>eighth</type>"), count(score, "<note>") - count(score, "<rest/>")) << c.what;
        EXPECT_EQ(count(score, "<swing>"), c.marks.size()) << c.what;
    }
}

TEST(SwungScore, MarksStateTheSwingForPlayback)
{
    const std::string score = score_of(played({{&straight, 16}, {&shuffle, 16}, {&straight, 16}}));
    const std::map<int, std::string> by_number = measures(score);
    EXPECT_NE(by_number.at(5).find("<sound>\n          <swing>\n            <first>2</first>\n            "
                                   "<second>1</second>\n            <swing-type>eighth</swing-type>\n"),
              std::string::npos);
    EXPECT_NE(by_number.at(9).find("<sound>\n          <swing>\n            <straight/>\n"), std::string::npos);
}

TEST(SwungScore, SchemaAcceptsEveryScore)
{
    ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0)
        << "xmllint is missing (Debian package libxml2-utils)";
    ASSERT_TRUE(std::ifstream(MUSICXML_SCHEMA).good()) << "no schema at " << MUSICXML_SCHEMA;
    testing::TempDir dir;
    int number = 0;
    for (const Case& c : cases) {
        const std::string path = dir.path("case" + std::to_string(++number) + ".musicxml");
        std::ofstream(path, std::ios::binary) << score_of(played(c.song));
        const std::string command =
            std::string("xmllint --nonet --noout --schema '") + MUSICXML_SCHEMA + "' '" + path + "' 2>&1";
        std::string said;
        FILE* run = popen(command.c_str(), "r");
        ASSERT_NE(run, nullptr);
        for (int ch = std::fgetc(run); ch != EOF; ch = std::fgetc(run)) said += static_cast<char>(ch);
        EXPECT_EQ(pclose(run), 0) << c.what << ":\n" << said;
    }
}

} // namespace
} // namespace fretscribe
