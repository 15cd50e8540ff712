/*
 * Gives a track's notes new times and leaves its other events where they were. Events are read one
 * by one from the raw body and placed on absolute ticks; a note-on or its matching note-off is
 * shifted as it is read, and an earlier release may be pulled back when its key sounds again. Once
 * all are read, they are sorted and written out with fresh delta times. Indexes into the event
 * list link notes to releases, so they hold only until the sort.
 */
#include "midiwriter/played.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "midiwriter/rng.h"

namespace midiwriter {
namespace {

struct Event {
    // Absolute time from the start of the track, signed so that negative shifts do not wrap.
    std::int64_t tick = 0;
    int rank = 1; // at one tick: note-offs first, so a key can sound again; the end of the track last
    // The event's index in the list as read, which also breaks ties in the sort.
    std::size_t order = 0;
    std::uint8_t status = 0; // always explicit here: 0xFF meta, 0xF0/0xF7 sysex, else a channel status
    std::uint8_t meta_type = 0;
    // One or two data bytes for a channel event; for meta and sysex the payload without its
    // length.
    Bytes data;
};

// Walks a body forwards and throws rather than read past its end. It keeps only a reference, so
// the bytes must outlive it.
class BodyReader {
public:
    explicit BodyReader(const Bytes& body) : body_(body) {}

    bool done() const { return pos_ >= body_.size(); }

    // One event with its delta time; the status is filled in from running status.
    std::pair<std::uint32_t, Event> next()
    {
        const std::uint32_t dt = vlq();
        Event e;
        std::uint8_t first = byte();
        if (first == 0xFF) {
            e.status = first;
            e.meta_type = byte();
            e.data = bytes(vlq());
            // Meta and sysex events cancel running status, so a data byte straight after one
            // throws.
            status_ = 0;
        } else if (first == 0xF0 || first == 0xF7) {
            e.status = first;
            e.data = bytes(vlq());
            status_ = 0;
        } else {
            // After 90 3C 40, an event that starts with 3E takes 0x90 again and 3E becomes its
            // first data byte.
            if (first >= 0x80) {
                status_ = first;
                first = byte();
            }
            if (status_ == 0) throw std::runtime_error("played: a data byte with no running status");
            e.status = status_;
            e.data.push_back(first);
            // Program change and channel pressure have one data byte. The rest get two, which the
            // code reading data[1] relies on.
            const std::uint8_t kind = e.status & 0xF0;
            if (kind != 0xC0 && kind != 0xD0) e.data.push_back(byte());
        }
        return {dt, std::move(e)};
    }

private:
    std::uint8_t byte()
    {
        if (pos_ >= body_.size()) throw std::runtime_error("played: the track ends inside an event");
        return body_[pos_++];
    }

    Bytes bytes(std::uint32_t n)
    {
        // Compared with the bytes left, because pos_ + n could overflow where std::size_t is 32
        // bits.
        if (n > body_.size() - pos_) throw std::runtime_error("played: the track ends inside an event");
        Bytes out(body_.begin() + static_cast<std::ptrdiff_t>(pos_),
                  body_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return out;
    }

    std::uint32_t vlq()
    {
        // Seven bits a byte, high bits first: 81 48 gives 1 * 128 + 72 = 200. Four bytes make 28
        // bits, so v cannot overflow.
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t c = byte();
            v = (v << 7) | (c & 0x7Fu);
            if ((c & 0x80u) == 0) return v;
        }
        throw std::runtime_error("played: a number longer than four bytes");
    }

    const Bytes& body_;
    std::size_t pos_ = 0;
    std::uint8_t status_ = 0; // 0: no running status
};

// The status is tested first because a meta event's data may be empty.
bool sounding_on(const Event& e) { return (e.status & 0xF0) == 0x90 && e.data[1] != 0; }
bool note_off(const Event& e) { return (e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.data[1] == 0); }

void check(const Playing& p)
{
    // Rng::between divides by hi - lo + 1, which would be 0 for a strum minimum one above the
    // maximum.
    if (p.onset > 1000 || p.strum_max > 1000 || p.strum_min > p.strum_max || p.staccato < 1 || p.staccato > 100) {
        throw std::invalid_argument("played: onset and strum up to 1000 ticks, strum min <= max, staccato 1..100");
    }
}

void append(Track& out, std::uint32_t dt, const Event& e)
{
    const int channel = (e.status & 0x0F) + 1;
    switch (e.status & 0xF0) {
    case 0x80: out.note_off(dt, channel, e.data[0], e.data[1]); return;
    case 0x90: out.note_on(dt, channel, e.data[0], e.data[1]); return;
    case 0xA0: out.poly_pressure(dt, channel, e.data[0], e.data[1]); return;
    case 0xB0: out.control(dt, channel, e.data[0], e.data[1]); return;
    case 0xC0: out.program(dt, channel, e.data[0]); return;
    case 0xD0: out.channel_pressure(dt, channel, e.data[0]); return;
    // The low seven bits come first: 00 40 gives 0x40 << 7 = 8192, the wheel's centre.
    case 0xE0: out.pitch_wheel(dt, channel, e.data[0] | (e.data[1] << 7)); return;
    default: break;
    }
    if (e.status == 0xFF) {
        out.meta(dt, e.meta_type, e.data);
    } else if (e.status == 0xF0) {
        out.sysex(dt, e.data);
    } else {
        // An 0xF7 event is put together by hand: delta time, status, length, payload.
        Bytes escape = vlq(dt);
        escape.push_back(0xF7);
        append_vlq(escape, static_cast<std::uint32_t>(e.data.size()));
        escape.insert(escape.end(), e.data.begin(), e.data.end());
        out.raw(escape);
    }
}

} // namespace

Track played(const Track& track, const Playing& playing)
{
    check(playing);
    // Draws are taken in reading order, so one more or one fewer changes every later shift.
    Rng rng(0x91A7ED00ull ^ playing.seed);
    // Signed, because -onset on the unsigned field would wrap to a huge number.
    const int onset = static_cast<int>(playing.onset);

    struct Note {
        std::size_t on;
        std::int64_t written_on;
        std::int64_t chord_start; // the chord's played onset, before its strum
    };
    std::map<int, std::deque<Note>> sounding; // channel * 128 + key: notes not let go yet, oldest first
    struct Release {
        std::size_t off;
        std::int64_t on; // its note's played onset
    };
    std::map<int, Release> last_release; // each key's last note-off, moved back if the key sounds again early
    std::vector<Event> events;
    std::optional<std::pair<std::int64_t, std::uint8_t>> chord; // written tick and status of the chord being read
    std::int64_t chord_start = 0;
    std::int64_t strum = 0;

    BodyReader reader(track.body());
    std::int64_t written = 0;
    while (!reader.done()) {
        auto [dt, e] = reader.next();
        written += dt;
        e.tick = written;
        e.order = events.size();
        const int key = (e.status & 0x0F) * 128 + (e.data.empty() ? 0 : e.data[0] & 0x7F);
        if (sounding_on(e)) {
            if (chord != std::make_pair(written, e.status)) {
                chord = std::make_pair(written, e.status);
                // One shift serves the whole chord. A chord written at tick 1 and shifted by -3
                // starts at 0, not -2.
                chord_start = std::max<std::int64_t>(0, written + rng.between(-onset, onset));
                strum = 0;
            } else {
                // The gaps add up: with 2..6 ticks, the third note comes 4 to 12 ticks after the
                // first.
                strum += rng.between(static_cast<int>(playing.strum_min), static_cast<int>(playing.strum_max));
            }
            e.tick = chord_start + strum;
            if (auto last = last_release.find(key); last != last_release.end()) {
                Event& release = events[last->second.off];
                // A release at 200 moves to 197 if the key sounds again there, but stays at least
                // a tick after its own note's onset.
                release.tick = std::max(last->second.on + 1, std::min(release.tick, e.tick));
                last_release.erase(last);
            }
            sounding[key].push_back({e.order, written, chord_start});
        } else if (note_off(e)) {
            auto open = sounding.find(key);
            if (open != sounding.end() && !open->second.empty()) {
                // The oldest open note takes the release. A note-off with no open note keeps its
                // written tick and rank.
                const Note n = open->second.front();
                open->second.pop_front();
                // Counted from the chord's start, so the strum does not delay releases: 240 ticks
                // at 50 percent end about 120 after it.
                const std::int64_t length = (written - n.written_on) * playing.staccato / 100;
                const std::int64_t on = events[n.on].tick;
                e.tick = std::max(on + 1, n.chord_start + length + rng.between(-onset, onset));
                e.rank = 0;
                last_release[key] = {e.order, on};
            }
        } else if (e.status == 0xFF && e.meta_type == 0x2F) {
            e.rank = 2;
        }
        events.push_back(std::move(e));
    }

    // The end of the track stays after every event that moved later.
    std::int64_t last = 0;
    // The end's own tick counts too, so silence written before it is kept.
    for (const Event& e : events) last = std::max(last, e.tick);
    for (Event& e : events) {
        if (e.rank == 2) e.tick = last;
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.order < b.order;
    });

    Track out;
    out.tag(track.chunk_tag());
    out.running_status(track.uses_running_status());
    std::int64_t now = 0;
    for (const Event& e : events) {
        // Never negative: the events are sorted and no tick is below 0.
        append(out, static_cast<std::uint32_t>(e.tick - now), e);
        now = e.tick;
    }
    return out;
}

} // namespace midiwriter
