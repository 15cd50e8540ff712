#include "tabcheck/score_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

#include "tabcheck/xml_check.h"

namespace tabcheck {

namespace {

std::uint64_t number_of(std::string_view text)
{
    // Stays 0 when the text does not start with a digit, as with a missing child.
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Follows the parts, measures and notes as the XML reader meets them: a
// measure's first <divisions>, <beats>, <beat-type> and <staves> (each kept
// for the part's later measures), a note's first <duration> unless it is a
// <chord/>'s, which sounds with the note before it, on its <staff>, and a
// <backup>'s <duration>, which goes back in the measure.
class MeasureSums final : public XmlEvents {
public:
    void start(std::string_view name) override
    {
        element_ = name;
        if (name == "part") {
            ++counts.parts;
            in_part_ = true;
            divisions_ = 0;
            beats_ = 4;
            beat_type_ = 4;
            staves_ = 1;
            number_ = 0;
        } else if (name == "measure") {
            ++counts.measures;
            if (!in_part_) return;
            in_measure_ = true;
            ++number_;
            filled_ = {};
            position_ = 0;
            seen_ = {};
        } else if (in_measure_ && (name == "note" || name == "backup")) {
            if (name == "note") ++counts.written_notes;
            in_note_ = name == "note";
            in_backup_ = name == "backup";
            chord_ = false;
            duration_ = 0;
            staff_ = 1;
            seen_.duration = false;
            seen_.staff = false;
        } else if (in_note_ && name == "chord") {
            chord_ = true;
        }
    }

    void attribute(std::string_view name) override
    {
        if (element_ == "sound" && name == "tempo") ++counts.tempos;
    }

    void text(std::string_view raw) override
    {
        if (element_.empty() || !in_measure_) return;
        const auto first = [&](bool& seen, std::uint64_t& value) {
            if (!seen) value = number_of(raw);
            seen = true;
        };
        if (element_ == "divisions") first(seen_.divisions, divisions_);
        if (element_ == "beats") first(seen_.beats, beats_);
        if (element_ == "beat-type") first(seen_.beat_type, beat_type_);
        if (element_ == "staves") first(seen_.staves, staves_);
        if ((in_note_ || in_backup_) && element_ == "duration") first(seen_.duration, duration_);
        if (in_note_ && element_ == "staff") first(seen_.staff, staff_);
    }

    void end(std::string_view name) override
    {
        // Text after an end tag is its parent's, which holds none of these.
        element_ = {};
        if (in_note_ && name == "note") {
            in_note_ = false;
            if (staff_ < 1 || staff_ > staves_) {
                found("part " + std::to_string(counts.parts) + ", measure " + std::to_string(number_) +
                      " has a note on staff " + std::to_string(staff_) + " of " + std::to_string(staves_));
                staff_ = 1;
            }
            if (!chord_) {
                filled_[static_cast<std::size_t>(staff_ - 1)] += duration_;
                position_ += duration_;
            }
        } else if (in_backup_ && name == "backup") {
            in_backup_ = false;
            if (duration_ > position_) {
                found("part " + std::to_string(counts.parts) + ", measure " + std::to_string(number_) +
                      " backs up before its start");
            }
            position_ -= std::min(duration_, position_);
        } else if (in_measure_ && name == "measure") {
            in_measure_ = false;
            check_measure();
        } else if (name == "part") {
            in_part_ = false;
            if (number_ == 0) found("part " + std::to_string(counts.parts) + " has no measure");
        }
    }

    // Each staff of the part fills the measure.
    void check_measure()
    {
        if (staves_ < 1 || staves_ > most_staves) {
            found("part " + std::to_string(counts.parts) + " has " + std::to_string(staves_) + " staves");
            staves_ = 1;
        }
        counts.staves = std::max(counts.staves, staves_);
        for (std::uint64_t staff = 1; staff <= staves_; ++staff) {
            const std::uint64_t filled = filled_[static_cast<std::size_t>(staff - 1)];
            // Both sides times the beat type: a beat of an eighth is half a quarter.
            if (divisions_ != 0 && beat_type_ != 0 && filled * beat_type_ == 4 * divisions_ * beats_) continue;
            found("part " + std::to_string(counts.parts) + ", measure " + std::to_string(number_) +
                  (staves_ > 1 ? ", staff " + std::to_string(staff) : std::string()) + " holds " +
                  std::to_string(filled) + " divisions, not " + std::to_string(beats_) + "/" +
                  std::to_string(beat_type_) + " of " + std::to_string(divisions_) + " a quarter");
        }
    }

    void found(std::string what)
    {
        if (fault.empty()) fault = std::move(what);
    }

    std::string fault;
    ScoreCounts counts;

private:
    // Which of the first values the measure, or its note, has given.
    struct Seen {
        bool divisions = false;
        bool beats = false;
        bool beat_type = false;
        bool staves = false;
        bool duration = false;
        bool staff = false;
    };
    static constexpr std::uint64_t most_staves = 2; // the program writes notation and TAB at most

    std::string_view element_; // the element just started: its attributes and first text
    bool in_part_ = false;
    bool in_measure_ = false;
    bool in_note_ = false;
    bool in_backup_ = false;
    bool chord_ = false;
    Seen seen_;
    std::uint64_t divisions_ = 0;
    std::uint64_t beats_ = 4;
    std::uint64_t beat_type_ = 4;
    std::uint64_t staves_ = 1;
    std::uint64_t number_ = 0;
    std::array<std::uint64_t, most_staves> filled_{}; // by staff
    std::uint64_t position_ = 0;                      // in the measure, where the next note starts
    std::uint64_t duration_ = 0;
    std::uint64_t staff_ = 1;
};

} // namespace

ScoreCheck check_score(std::string_view score)
{
    MeasureSums sums;
    std::string fault = xml_fault(score, sums);
    if (fault.empty()) fault = sums.fault;
    if (fault.empty() && sums.counts.parts == 0) fault = "the score has no part";
    return {fault, sums.counts};
}

std::string score_fault(std::string_view score) { return check_score(score).fault; }

ScoreCounts count_score(std::string_view score) { return check_score(score).counts; }

std::uint64_t count_json_syllables(std::string_view json)
{
    constexpr std::string_view key = "\"syllabic\":";
    std::uint64_t count = 0;
    for (std::size_t at = json.find(key); at != std::string_view::npos; at = json.find(key, at + key.size())) ++count;
    return count;
}

} // namespace tabcheck
