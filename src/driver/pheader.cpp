#include "driver/pheader.h"

#include <cstdint>

namespace fretscribe {

void print_center(Output& out, std::string_view s)
{
    // 16-bit arithmetic as the console layout was defined; the division truncates toward zero.
    const auto n = static_cast<std::int16_t>((80 - static_cast<std::int32_t>(s.size())) / 2);
    for (std::int16_t i = 0; i < n; ++i) out.put(' ');
    out.put(s);
    out.put('\n');
}

void print_header(Output& out)
{
    print_center(out, "FRETSCRIBE Version 1.4");
    print_center(out, "");
    out.put('\n');
}

} // namespace fretscribe
