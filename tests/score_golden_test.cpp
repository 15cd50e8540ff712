// Stored scores of the writer-made fixtures, byte for byte: the TAB staff
// alone as scores were written before notation joined it, and notation over
// tab (the default), as MuseScore 3 and alphaTab read it (tests/readers).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midiwriter/description.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

std::string source_path(const std::string& name) { return std::string(FRETSCRIBE_SOURCE_DIR) + "/../" + name; }

struct StoredScore {
    std::string fixture; // tests/fixtures/documents/NAME.desc
    std::string staves;
    std::vector<std::string> options;
};

TEST(StoredScores, EachFixtureAsStored)
{
    const std::vector<StoredScore> scores{
        {"triplets", "tab", {}},
        {"triplets", "both", {}},
        {"meters", "tab", {}},
        {"meters", "both", {}},
        {"meters", "notation", {}},
        {"band", "tab", {"-f", "--no-drums"}},
        {"band", "both", {"-f", "--no-drums"}},
        {"swing", "both", {}},
        {"unisons", "tab", {}},
        {"unisons", "both", {}},
        {"drop-a-riff", "both", {"--tuning=A3,E4,A4,D5,G5,B5,E6"}},
    };
    for (const StoredScore& score : scores) {
        SCOPED_TRACE(score.fixture + " " + score.staves);
        const midiwriter::Bytes midi = midiwriter::build_description(
            testing::read_file(source_path("tests/fixtures/documents/" + score.fixture + ".desc")));
        std::vector<std::string> args = score.options;
        args.push_back("--format=musicxml");
        // The default is both staves: its stored scores are runs without the option.
        if (score.staves != "both") args.push_back("--staves=" + score.staves);
        args.push_back("song.mid");
        const testing::CliResult result = testing::run_on_bytes(args, midi);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, testing::read_file(source_path("tests/fixtures/scores/" + score.fixture + "." +
                                                             score.staves + ".musicxml")));
    }
}

} // namespace
} // namespace fretscribe
