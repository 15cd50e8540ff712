// The key estimate: scales and arpeggios whose key a listener names at once
// must come out as that key, with the key signature it is written with.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "export/key_estimate.h"

namespace fretscribe {
namespace {

struct KeyCase {
    std::string what;
    std::vector<int> notes; // MIDI notes, one beat each
    int fifths;
    bool minor;
};

TEST(KeyEstimate, NamesTheKeyOfPlainMelodies)
{
    const std::vector<KeyCase> cases{
        {"C major scale", {60, 62, 64, 65, 67, 69, 71, 72, 60, 67}, 0, false},
        {"A minor arpeggios with G sharp", {57, 60, 64, 57, 68, 69, 64, 60, 57, 71, 57}, 0, true},
        {"E major scale", {64, 66, 68, 69, 71, 73, 75, 76, 64, 71}, 4, false},
        {"B flat major arpeggios", {58, 62, 65, 58, 70, 63, 67, 58, 65}, -2, false},
        {"D minor with C sharp", {62, 64, 65, 67, 69, 70, 73, 74, 62, 69, 62}, -1, true},
        {"F sharp major scale", {66, 68, 70, 71, 73, 75, 77, 78, 66, 73}, 6, false},
    };
    for (const KeyCase& c : cases) {
        std::array<std::uint64_t, 12> sounding{};
        for (const int note : c.notes) sounding[static_cast<std::size_t>(note % 12)] += 96;
        const EstimatedKey key = estimate_key(sounding);
        EXPECT_EQ(key.fifths, c.fifths) << c.what;
        EXPECT_EQ(key.minor, c.minor) << c.what;
    }
}

TEST(KeyEstimate, NothingSoundingIsCMajor)
{
    const EstimatedKey key = estimate_key({});
    EXPECT_EQ(key.fifths, 0);
    EXPECT_FALSE(key.minor);
}

} // namespace
} // namespace fretscribe
