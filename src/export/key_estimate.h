#pragma once
// The key of a part whose file states none, estimated from its pitches by
// the Krumhansl-Schmuckler method: the time each pitch class sounds, against
// Krumhansl and Kessler's probe-tone profiles of the 24 major and minor
// keys; the key whose profile correlates best is the estimate.

#include <array>
#include <cstdint>

namespace fretscribe {

struct KeyProfiles {
    // How well each pitch class, from the tonic up, fits a major and a minor
    // key, as listeners rated it (Krumhansl and Kessler, 1982).
    std::array<double, 12> major{6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    std::array<double, 12> minor{6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
};

inline constexpr KeyProfiles key_profiles{};

struct EstimatedKey {
    int fifths = 0; // sharps above 0, flats below, of the key signature
    bool minor = false;
};

// `sounding[c]`: how long pitch class c (0 = C) sounds, in any unit. Of keys
// that correlate equally, the one with fewer accidentals, then major, wins;
// with nothing sounding, C major.
EstimatedKey estimate_key(const std::array<std::uint64_t, 12>& sounding, const KeyProfiles& profiles = key_profiles);

} // namespace fretscribe
