/*
 * Builds a MIDI file of random notes from a seed: a conductor track with tempo and metre, then the
 * music tracks. One generator runs through all the music tracks in turn, so a track's content
 * depends on those before it. Jitter is applied to a finished track with a generator of its own,
 * so it leaves the choice of notes unchanged.
 */
#include "midiwriter/synthetic.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "midiwriter/played.h"
#include "midiwriter/rng.h"

namespace midiwriter {
namespace {

constexpr std::uint32_t kTicksPerBar = 1920; // 4/4 at division 480

int pick_note(Rng& rng)
{
    // About one note in 30 falls outside the usual 40..88, half of these below and half above.
    if (rng.one_in(30)) return rng.one_in(2) ? rng.between(20, 39) : rng.between(95, 110);
    return rng.between(40, 88);
}

// Channel 10 is skipped: it is conventionally percussion.
int channel_for(int track_index)
{
    // Index 8 gives channel 9, index 9 gives 11, index 14 gives 16, and index 15 starts again at
    // 1.
    const int c = track_index % 15 + 1;
    return c >= 10 ? c + 1 : c;
}

Track music_track(int index, std::uint64_t notes, Rng& rng)
{
    const int ch = channel_for(index);
    Track t;
    t.name(0, "Guitar " + std::to_string(index + 1));
    t.program(0, ch, rng.between(24, 31));
    t.running_status(true);

    // Whichever event comes next takes it and sets it to 0, or a rest would be counted twice.
    std::uint32_t pending = 0; // delta time carried to the next event
    int sounding[3];
    std::uint64_t written = 0;
    while (written < notes) {
        if (rng.one_in(50)) pending += static_cast<std::uint32_t>(rng.between(2, 6)) * kTicksPerBar;
        if (rng.one_in(40)) {
            static constexpr int controllers[] = {7, 10, 11};
            t.control(pending, ch, controllers[rng.next() % 3], rng.between(0, 127));
            pending = 0;
        }
        if (rng.one_in(200)) {
            t.program(pending, ch, rng.between(24, 31));
            pending = 0;
        }

        const std::uint64_t left = notes - written;
        std::uint64_t size = rng.one_in(6) ? 3 : 1;
        // Cuts the last chord short so that the track has exactly the notes asked for.
        if (size > left) size = left;
        const int velocity = rng.between(40, 110);
        for (std::uint64_t i = 0; i < size; ++i) {
            sounding[i] = pick_note(rng);
            t.note_on(pending, ch, sounding[i], velocity);
            pending = 0;
        }
        written += size;

        // Note-offs as velocity-0 note-ons keep the running status unbroken.
        std::uint32_t length = rng.one_in(2) ? 120 : 240;
        // Only the first release carries the length; the others follow at delta 0, so the chord
        // ends together.
        for (std::uint64_t i = 0; i < size; ++i) {
            t.note_on(length, ch, sounding[i], 0);
            length = 0;
        }
    }
    t.end_of_track(pending);
    return t;
}

} // namespace

Bytes synthetic_file(std::uint64_t notes, int tracks, std::uint32_t seed, bool jitter)
{
    // The conductor brings the total to at most 65535, the most a MIDI header's 16-bit track count
    // can hold.
    if (tracks < 1 || tracks > 0xFFFE) {
        throw std::invalid_argument("synthetic_file: track count must be 1..65534");
    }
    File f;
    f.format = 1;
    f.division = 480;

    Track& conductor = f.tracks.emplace_back();
    conductor.name(0, "Synthetic");
    conductor.tempo(0, 500000);
    conductor.time_signature(0, 4, 2, 24, 8);
    conductor.end_of_track(0);

    Rng rng(0x5EED0000ull ^ seed);
    const auto n = static_cast<std::uint64_t>(tracks);
    for (int i = 0; i < tracks; ++i) {
        // The first tracks take the remainder: 10 notes over 3 tracks are 4, 3 and 3.
        const std::uint64_t share = notes / n + (static_cast<std::uint64_t>(i) < notes % n ? 1 : 0);
        Track t = music_track(i, share, rng);
        // The index fits in the low 16 bits, so each track of a file gets its own seed.
        if (jitter) t = played(t, {.seed = seed * 65536u + static_cast<std::uint32_t>(i), .staccato = 50});
        f.tracks.push_back(std::move(t));
    }
    return f.bytes();
}

} // namespace midiwriter
