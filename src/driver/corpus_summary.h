#pragma once
// The report at the end of a run with --out-dir: each failed file with its
// error, then the counts; one JSON object instead with --format=json.

#include <cstddef>
#include <string>
#include <vector>

#include "base/output.h"

namespace fretscribe {

struct CorpusFailure {
    std::string input;
    std::string error; // the run's error line, without "ERROR: "
};

// Text: one "ERROR: <file>: <error>" line a failure, in the order the files
// were listed, then "Converted <n> of <all> files, <m> failed." JSON: the
// object {"converted":n,"failed":m,"failures":[{"file":..,"error":..}]}.
void write_corpus_summary(Output& out, bool json, std::size_t converted, const std::vector<CorpusFailure>& failures);

} // namespace fretscribe
