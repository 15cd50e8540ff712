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
#include <vector>

#include "base/output.h"
#include "export/document_model.h"
#include "fingering/placement.h"

namespace fretscribe {

inline constexpr int json_version = 1;

class JsonWriter {
public:
    explicit JsonWriter(Output& out) : out_(out) {}
    void begin(const DocumentFile& file, const std::vector<DocumentPart>& parts);
    void begin_part(const DocumentPart& part);
    void add_note(const DocumentNote& note);
    void end_part();
    void end();

private:
    void put_string(std::string_view text);
    void put_number(std::int64_t value);
    void put_key(std::string_view key, std::string_view text);

    Output& out_;
    bool first_track_ = true;
    bool first_note_ = true;
};

// How a note not shown says why, in the document.
std::string_view reason_of(NotShown why_not);

} // namespace fretscribe
