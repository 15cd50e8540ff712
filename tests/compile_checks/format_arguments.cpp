// Compiled once for each value of FORMAT_CASE: 0 is a well-formed call and
// must compile; every other case is a mistake the formatter must reject.

#include <string>

#include "base/output.h"

int main()
{
    using fretscribe::format_text;
#if FORMAT_CASE == 0
    const std::string text = format_text<"%d %ld %x %c %s">(1, 2U, 3, 'c', "s");
#elif FORMAT_CASE == 1
    const std::string text = format_text<"%d">("a text for a number");
#elif FORMAT_CASE == 2
    const std::string text = format_text<"%s">(42);
#elif FORMAT_CASE == 3
    const std::string text = format_text<"%d and %d">(1);
#elif FORMAT_CASE == 4
    const std::string text = format_text<"%d">(1, 2);
#endif
    return text.empty() ? 1 : 0;
}
