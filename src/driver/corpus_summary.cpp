/*
 * Writes the closing report of a run over many files straight to the output, either as one JSON
 * object or as text lines, from the count converted and the list of failures.
 */
#include "driver/corpus_summary.h"

#include <cstdint>

#include "export/json_text.h"

namespace fretscribe {

void write_corpus_summary(Output& out, bool json, std::size_t converted, const std::vector<CorpusFailure>& failures)
{
    const std::uint64_t failed = failures.size();
    if (json) {
        out.put("{\"converted\":");
        out.put_decimal(std::uint64_t{converted});
        out.put(",\"failed\":");
        out.put_decimal(failed);
        out.put(",\"failures\":[");
        for (std::size_t i = 0; i < failures.size(); ++i) {
            // The comma goes before each element but the first, so no failures leaves a valid
            // empty array.
            out.put(i == 0 ? "{\"file\":" : ",{\"file\":");
            put_json_string(out, failures[i].input);
            out.put(",\"error\":");
            put_json_string(out, failures[i].error);
            out.put('}');
        }
        out.put("]}\n");
        return;
    }
    for (const CorpusFailure& failure : failures) out.format<"ERROR: %s: %s\n">(failure.input, failure.error);
    out.put("Converted ");
    out.put_decimal(std::uint64_t{converted});
    out.put(" of ");
    // The total is the sum of both counts: 98 converted and 2 failures print "Converted 98 of 100
    // files, 2 failed."
    out.put_decimal(std::uint64_t{converted + failed});
    out.put(" files, ");
    out.put_decimal(failed);
    out.put(" failed.\n");
}

} // namespace fretscribe
