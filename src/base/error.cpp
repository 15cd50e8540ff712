#include "base/error.h"

namespace fretscribe {

void end_error(Console& console, std::string_view s)
{
    // What was written before the error comes first, also on a shared standard output.
    console.output_file->flush();
    if (!s.empty()) console.standard_output.format<"ERROR: %s\n">(s);
    console.standard_output.flush();
    throw FatalExit{};
}

void flush_output(Console& console)
{
    console.output_file->flush();
    if (console.output_file->failed()) end_error(console, "Can't write output.");
}

} // namespace fretscribe
