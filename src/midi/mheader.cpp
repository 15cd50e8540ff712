/*
 * Takes the MIDI input from bytes in memory or from a named file, reads the 14 bytes at its start
 * and leaves the type, track count and division in the reader state. The stream stays open just
 * past them, where read_track_header goes on reading.
 */
#include "midi/mheader.h"

#include <algorithm>

#include "base/error.h"

namespace fretscribe {

std::int16_t read_header(ReaderState& reader, const Settings& settings, Console& console, const std::string& fname,
                         midi_file_header& mh)
{
    if (reader.file_bytes) {
        // Bytes in memory come first: the name then serves only in the messages. The stream does
        // not copy them, so they must outlive the reading.
        reader.fp.open_bytes(*reader.file_bytes);
    } else if (!reader.fp.open(fname)) {
        console.error_str = format_text<"Can't open MIDI file '%s'.\n">(fname);
        end_error(console, console.error_str);
    }
    std::array<std::uint8_t, 14> record{};
    if (!reader.fp.read_record(record.data(), record.size())) {
        reader.fp.close();
        console.error_str = format_text<"Can't read MIDI file header from '%s'.">(fname);
        end_error(console, console.error_str);
    }
    const auto* bytes = record.data();
    std::copy_n(bytes, 4, mh.mthd.begin());
    std::copy_n(bytes + 4, 4, mh.head_size.begin());
    std::copy_n(bytes + 8, 2, mh.type.begin());
    std::copy_n(bytes + 10, 2, mh.ntracks.begin());
    std::copy_n(bytes + 12, 2, mh.tick_time.begin());

    const std::array<std::uint8_t, 4> tag{'M', 'T', 'h', 'd'};
    // With override set, any four bytes pass and the fields are still taken from the same offsets.
    if (mh.mthd != tag && settings.override == 0) {
        console.error_str = format_text<"Unknown header '%02x %02x %02x %02x'.  Not MIDI!">(mh.mthd[0], mh.mthd[1],
                                                                                            mh.mthd[2], mh.mthd[3]);
        end_error(console, console.error_str);
    }
    // Types 0, 1 and 2 pass; override lets others through, so midi_type may then be larger.
    if ((mh.type[0] != 0 || mh.type[1] > 2) && settings.override == 0) {
        console.error_str = format_text<"Invalid MIDI type '%d'.\n">(widen_field(mh.type));
        end_error(console, console.error_str);
    }
    reader.midi_type = widen_field(mh.type);
    reader.num_tracks = widen_field(mh.ntracks);
    reader.division = widen_field(mh.tick_time);
    return 1;
}

} // namespace fretscribe
