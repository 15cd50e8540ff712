#pragma once
// The tab as a JSON document for scripts: the file, then each printed track
// with its texts and tuning and every note in order, with its time, where
// the tab shows it or why it does not. Written a note at a time.
//
// Its layout is an interface: the manual page describes it, and a change to
// it changes `json_version`.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/output.h"
#include "fingering/placement.h"
#include "music/music_db.h"

namespace fretscribe {

inline constexpr int json_version = 1;

struct JsonFile {
    std::string_view name;
    std::uint32_t type = 0;
    std::uint32_t division = 0;
    std::uint32_t tracks = 0;
    std::string_view fingering;
    std::array<std::int16_t, 6> tuning{}; // open strings, lowest first
};

struct JsonNote {
    std::uint64_t onset = 0;
    std::uint64_t duration = 0;
    std::int16_t note = 0; // as the file holds it
    std::int16_t channel = 1;
    char mark = ' ';
    std::uint32_t column = 0;
    NotePlacement placement;
    std::int16_t pitch = 0; // as shown: the open string and the fret
};

class JsonWriter {
public:
    explicit JsonWriter(Output& out) : out_(out) {}
    void begin(const JsonFile& file);
    void begin_track(std::int64_t number, const TrackTexts& texts, std::int16_t program, std::uint64_t end);
    void add_note(const JsonNote& note);
    void end_track();
    void end();

private:
    void put_string(std::string_view text);
    void put_number(std::int64_t value);
    void put_key(std::string_view key, std::string_view text);

    Output& out_;
    std::array<std::int16_t, 6> tuning_{};
    bool first_track_ = true;
    bool first_note_ = true;
};

// How a note not shown says why, in the document.
std::string_view reason_of(NotShown why_not);

} // namespace fretscribe
