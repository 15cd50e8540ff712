#include "tabcheck/score_check.h"

#include <charconv>
#include <cstddef>
#include <utility>

#include "tabcheck/xml_check.h"

namespace tabcheck {

namespace {

std::uint64_t number_of(std::string_view text)
{
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Follows the parts, measures and notes as the XML reader meets them: a
// measure's first <divisions>, <beats> and <beat-type> (each kept for the
// part's later measures), and a note's first <duration> unless it is a
// <chord/>'s, which sounds with the note before it.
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
            number_ = 0;
        } else if (name == "measure") {
            ++counts.measures;
            if (!in_part_) return;
            in_measure_ = true;
            ++number_;
            filled_ = 0;
            seen_ = {};
        } else if (in_measure_ && name == "note") {
            in_note_ = true;
            chord_ = false;
            duration_ = 0;
            seen_.duration = false;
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
        if (in_note_ && element_ == "duration") first(seen_.duration, duration_);
    }

    void end(std::string_view name) override
    {
        // Text after an end tag is its parent's, which holds none of these.
        element_ = {};
        if (in_note_ && name == "note") {
            in_note_ = false;
            if (!chord_) filled_ += duration_;
        } else if (in_measure_ && name == "measure") {
            in_measure_ = false;
            check_measure();
        } else if (name == "part") {
            in_part_ = false;
            if (number_ == 0) found("part " + std::to_string(counts.parts) + " has no measure");
        }
    }

    void check_measure()
    {
        // Both sides times the beat type: a beat of an eighth is half a quarter.
        if (divisions_ != 0 && beat_type_ != 0 && filled_ * beat_type_ == 4 * divisions_ * beats_) return;
        found("part " + std::to_string(counts.parts) + ", measure " + std::to_string(number_) + " holds " +
              std::to_string(filled_) + " divisions, not " + std::to_string(beats_) + "/" +
              std::to_string(beat_type_) + " of " + std::to_string(divisions_) + " a quarter");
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
        bool duration = false;
    };

    std::string_view element_; // the element just started: its attributes and first text
    bool in_part_ = false;
    bool in_measure_ = false;
    bool in_note_ = false;
    bool chord_ = false;
    Seen seen_;
    std::uint64_t divisions_ = 0;
    std::uint64_t beats_ = 4;
    std::uint64_t beat_type_ = 4;
    std::uint64_t number_ = 0;
    std::uint64_t filled_ = 0;
    std::uint64_t duration_ = 0;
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
