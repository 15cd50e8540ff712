/*
 * Reads the 8 bytes that open a track chunk and turns the last four into bytes_to_read, the budget
 * for the events after them. The stream must already stand at the chunk's first byte, as no tag is
 * searched for.
 */
#include "midi/mtrack.h"

#include <algorithm>

#include "base/error.h"

namespace fretscribe {

std::int16_t read_track_header(ReaderState& reader, const Settings& settings, Console& console, midi_trak_header& th)
{
    std::array<std::uint8_t, 8> record{};
    const std::uint16_t status = reader.fp.read_record(record.data(), record.size()) ? 1 : 0;
    if (status != 1) {
        reader.fp.close();
        console.error_str = format_text<"Can't read MIDI track header, status=%d.">(status);
        end_error(console, console.error_str);
    }
    std::copy(record.begin(), record.begin() + 4, th.mtrk.begin());
    std::copy(record.begin() + 4, record.end(), th.head_size.begin());

    const std::array<std::uint8_t, 4> tag{'M', 'T', 'r', 'k'};
    if (th.mtrk != tag && settings.override == 0) {
        console.error_str = format_text<"Unknown track header '%02x %02x %02x %02x'.  Not MIDI!">(
            th.mtrk[0], th.mtrk[1], th.mtrk[2], th.mtrk[3]);
        end_error(console, console.error_str);
    }
    const auto& size = th.head_size;
    if (settings.debug)
        console.output_file->format<"Track size '%02x %02x %02x %02x'.\n">(size[0], size[1], size[2], size[3]);
    // Big-endian: 00 00 01 2C gives 300. Each byte is widened before its shift, since a byte
    // promoted to int could reach the sign bit at 24.
    const std::uint32_t length = (std::uint32_t{size[0]} << 24) | (std::uint32_t{size[1]} << 16) |
                                 (std::uint32_t{size[2]} << 8) | std::uint32_t{size[3]};
    // From 0x80000000 up the budget turns negative, which make_room counts as 0.
    reader.bytes_to_read = static_cast<std::int32_t>(length);
    return 1;
}

} // namespace fretscribe
