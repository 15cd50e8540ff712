#include "export/key_estimate.h"

#include <cmath>
#include <cstdlib>

namespace fretscribe {

namespace {

// The correlation of the durations with the profile turned to `tonic`.
double correlation(const std::array<double, 12>& durations, const std::array<double, 12>& profile, int tonic)
{
    double mean_d = 0, mean_p = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        mean_d += durations[i] / 12;
        mean_p += profile[i] / 12;
    }
    double products = 0, squares_d = 0, squares_p = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        const double d = durations[(i + static_cast<std::size_t>(tonic)) % 12] - mean_d;
        const double p = profile[i] - mean_p;
        products += d * p;
        squares_d += d * d;
        squares_p += p * p;
    }
    if (squares_d == 0) return 0;
    return products / std::sqrt(squares_d * squares_p);
}

// The key signature of a major key on each pitch class; F sharp rather than G flat.
constexpr std::array<int, 12> major_fifths{0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};

} // namespace

EstimatedKey estimate_key(const std::array<std::uint64_t, 12>& sounding, const KeyProfiles& profiles)
{
    std::array<double, 12> durations{};
    for (std::size_t i = 0; i < 12; ++i) durations[i] = static_cast<double>(sounding[i]);
    EstimatedKey best;
    double best_fit = -2;
    for (const bool minor : {false, true}) {
        for (int tonic = 0; tonic < 12; ++tonic) {
            const double fit = correlation(durations, minor ? profiles.minor : profiles.major, tonic);
            // A minor key's signature is that of the major key a minor third up.
            const int fifths = major_fifths[static_cast<std::size_t>((tonic + (minor ? 3 : 0)) % 12)];
            const bool better = fit > best_fit || (fit == best_fit && std::abs(fifths) < std::abs(best.fifths));
            if (!better) continue;
            best = {fifths, minor};
            best_fit = fit;
        }
    }
    return best;
}

} // namespace fretscribe
