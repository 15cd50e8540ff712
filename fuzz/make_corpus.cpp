// Writes the fuzzer's seed corpus: well-formed files of each format and event
// kind, and the malformed shapes a reader must survive, each behind a few
// option prefixes (see fuzz_options.h).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_options.h"
#include "midiwriter/midi_writer.h"

namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;

// One file of the corpus before its options: `name` becomes the first half of the file name on
// disk, so it must differ from every other seed's or one would take the other's place.
struct Seed {
    std::string name;
    Bytes midi;
};

// The third argument of note_on is the pitch, so note_on(96, 1, 0) strikes pitch 0 and ends
// nothing. Pitches 0, 95 and 99 lie outside a standard guitar of 24 frets, which spans 40 to 64 +
// 24 = 88, so this track also exercises notes that cannot be played as written.
Track melody()
{
    Track t;
    t.name(0, "Lead").program(0, 1, 25);
    t.note_on(0, 1, 64).note_on(96, 1, 0).note_on(0, 1, 67).note_off(96, 1, 67);
    t.chord(96, 1, {60, 64, 67, 72, 76}).control(0, 1, 64, 127).pitch_wheel(96, 1, 8192);
    t.note_on(1000, 1, 95).note_on(96, 1, 40).note_on(96, 1, 99).poly_pressure(0, 1, 60, 10);
    t.channel_pressure(96, 1, 30).end_of_track();
    return t;
}

Track every_channel()
{
    Track t;
    // Each channel's pair of events shares a status byte, which running status lets the second one
    // omit; the next channel needs a new one. Velocity 0 is MIDI's other way to end a note, here
    // for pitches 51 to 66.
    t.running_status(true);
    for (int channel = 1; channel <= 16; ++channel)
        t.note_on(48, channel, 50 + channel).note_on(48, channel, 50 + channel, 0);
    return t.end_of_track();
}

Track every_meta()
{
    Track t;
    // The space after each hex escape is needed: a hex escape takes in as many hex digits as
    // follow, and the next letters, c and b, are digits too. A lone E9 byte is not valid UTF-8,
    // and the trailing blanks and the carriage return give a reader text ends to handle.
    t.meta(0, 0x00, {0x00, 0x07}).text(0, "Text\twith\x01 control \xE9 bytes  ").copyright(0, "(c) nobody ");
    t.name(0, "Name\r").instrument(0, "Guitar").lyric(0, "la la ").marker(0, "Verse ").cue(0, "Cue ");
    for (int type = 0x08; type <= 0x0F; ++type) t.meta_text(0, type, "misc");
    t.meta(0, 0x20, {0x00}).meta(0, 0x21, {0x01}).tempo(0, 500000).meta(0, 0x54, {1, 2, 3, 4, 5});
    // A key signature counts flats as negative, so -3 with the minor flag 1 is C minor, and its
    // byte must be read as signed.
    t.time_signature(0, 4, 2, 24, 8).key_signature(0, -3, 1).meta(0, 0x74, {1, 2}).meta(0, 0x7F, {0, 0, 0x41});
    // Both lengths exceed 127 and so need a two-byte quantity: 250 is 81 7A and 144 is 81 10. The
    // track is also named a second time here.
    t.meta(0, 0x4B, {0}).name(0, std::string(250, 'x')).text(0, std::string(144, 'y'));
    t.sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7}).sysex(0, {0x43, 0x12, 0x00}).sysex(0, {});
    t.raw({0x00, 0xF7, 0x00, 0xF8, 0x00, 0xF1});
    // The track's one note, without which it would hold events but nothing to place on a string.
    t.note_on(96, 3, 60).end_of_track();
    return t;
}

// Strummed chords, their notes a few ticks apart on two channels, for --chord-window.
Track strums()
{
    Track t;
    // Deltas add up to note starts at ticks 0, 3, 5 and 9, so a window narrower than 9 ticks
    // splits this chord.
    t.note_on(0, 1, 55).note_on(3, 1, 59).note_on(2, 2, 62).note_on(4, 1, 67).note_off(5, 1, 55);
    // The second strum starts at ticks 484, 490, 490 and 491, with pitch 64 struck twice on
    // channel 1, so joining the strum meets a duplicate. The last pair follows a gap of 90000
    // ticks.
    t.note_on(470, 1, 64).note_on(6, 2, 60).note_on(0, 1, 64).note_on(1, 1, 52).note_off(2, 2, 60);
    return t.note_on(90000, 1, 40).note_on(7, 1, 76).end_of_track();
}

// A karaoke file's headers and words, in a track of their own.
Track karaoke_words()
{
    Track t;
    // By karaoke convention, texts starting with @ are headers, a backslash starts a new verse and
    // a slash a new line. A syllable without a leading space continues the word, so "\Hap" and
    // "py" make one.
    t.text(0, "@KMIDI KARAOKE FILE").text(0, "@LENGL").text(0, "@TSong").text(0, "\\Hap").text(48, "py");
    return t.text(48, " birth").text(48, "day").text(48, "/to").text(300, " you").end_of_track();
}

// Lyric events with their marks, control bytes, broken UTF-8 and a long syllable.
Track lyric_tune()
{
    Track t;
    // FF occurs nowhere in UTF-8, and C3 opens a two-byte character that the space after it does
    // not complete.
    t.lyric(0, "la-").note_on(0, 1, 64).lyric(24, "\x01\xff\xc3 \r").note_on(72, 1, 67).lyric(1, "oh\n");
    return t.lyric(0, std::string(300, 'o')).note_off(96, 1, 67).lyric(500, "late").end_of_track();
}

// Header fields not set here keep the writer's defaults; callers that want a broken header change
// them on the returned File.
File file_of(std::uint16_t format, std::vector<Track> tracks, std::uint16_t division = 96)
{
    File f;
    f.format = format;
    f.division = division;
    f.tracks = std::move(tracks);
    return f;
}

std::vector<Seed> seeds()
{
    std::vector<Seed> s;
    const File type0 = file_of(0, {melody()});
    // The first track carries only a tempo, 500000 microseconds a quarter note or 120 a minute, so
    // the notes start in the second.
    const File type1 = file_of(1, {Track().tempo(0, 500000).end_of_track(), melody(), every_channel()});
    const File type2 = file_of(2, {melody(), every_meta()});
    s.push_back({"format0", type0.bytes()});
    s.push_back({"format1", type1.bytes()});
    s.push_back({"format2", type2.bytes()});
    s.push_back({"strums", file_of(0, {strums()}, 480).bytes()});
    s.push_back({"karaoke", file_of(1, {karaoke_words(), melody()}).bytes()});
    s.push_back({"lyrics", file_of(0, {lyric_tune()}).bytes()});
    s.push_back({"division0", file_of(1, {melody()}, 0).bytes()});
    // A set top bit makes the division timecode: E7 is -25, for 25 frames a second, and 28 is 40
    // ticks a frame, hence 1000 ticks a second.
    s.push_back({"division-timecode", file_of(1, {melody()}, 0xE728).bytes()});

    // Truncation inside every region of the file.
    const Bytes whole = type1.bytes();
    // The header chunk takes 14 bytes and a track's tag and length 8 more: 0 leaves an empty file,
    // 10 stops within the header, 14 right after it, 17 inside the first track's tag and 22 just
    // before its first event.
    for (const std::size_t cut : {0U, 3U, 10U, 14U, 17U, 22U, 23U, 26U, 30U, 40U, 55U, 70U})
        s.push_back({"cut-" + std::to_string(cut), midiwriter::truncated(whole, cut)});
    const Bytes metas = file_of(1, {every_meta()}).bytes();
    // Events start at byte 22, so 25 stops between the first meta event's type and its length, and
    // 27 keeps one of its two data bytes.
    for (const std::size_t cut : {25U, 27U, 40U, 80U, 200U, 300U})
        s.push_back({"meta-cut-" + std::to_string(cut), midiwriter::truncated(metas, cut)});

    // Each variant changes a fresh copy of a sound file, so that one seed carries one header
    // fault.
    File bad_tag = type0;
    bad_tag.tag = "RIFF";
    s.push_back({"bad-header-tag", bad_tag.bytes()});
    File bad_type = type0;
    bad_type.format = 3;
    s.push_back({"bad-type", bad_type.bytes()});
    // The two extra bytes match the longer length, so a reader that assumes 6 would look for the
    // first track two bytes early.
    File long_header = type0;
    long_header.header_length = 8;
    long_header.header_extra = {0, 0};
    s.push_back({"header-length-8", long_header.bytes()});
    // The file holds three tracks, so a count of 5 runs off its end and the count of 1 below
    // leaves two tracks over.
    File more = type1;
    more.track_count = 5;
    s.push_back({"more-tracks", more.bytes()});
    File fewer = type1;
    fewer.track_count = 1;
    s.push_back({"fewer-tracks", fewer.bytes()});
    File many = type1;
    many.track_count = 0x8000; // widens to a huge count
    s.push_back({"huge-track-count", many.bytes()});

    // Wraps a track in a sound format 1 header, so that the fault lies in the track chunk alone.
    const auto with_track = [](Track t) { return file_of(1, {std::move(t)}).bytes(); };
    s.push_back({"track-tag", with_track(melody().tag("MTrx"))});
    // Ten bytes end inside the program change: the name event takes 8, then come a delta and a
    // status without its program number.
    s.push_back({"track-too-short", with_track(melody().length_field(10))});
    s.push_back({"track-too-long", with_track(melody().length_field(400))});
    s.push_back({"track-top-bit", with_track(melody().length_field(0x80000000U))});
    s.push_back({"end-before-count", with_track(Track().note_on(0, 1, 60).end_of_track().raw({0, 0, 0, 0}))});
    s.push_back({"no-end-of-track", with_track(Track().note_on(0, 1, 60).note_on(96, 1, 62))});
    // A data byte stands where the first status belongs, with no earlier status to run on.
    s.push_back({"no-status-first", with_track(Track().raw({0x00, 0x3C, 0x40}).end_of_track())});
    // Six bytes of quantity, where the format allows four, come to 2 to the 35th, more than 32
    // bits hold.
    s.push_back({"long-quantity", with_track(Track().raw({0x81, 0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40}))});
    // The chunk's last byte promises a continuation that would lie beyond its end.
    s.push_back({"quantity-past-budget", with_track(Track().note_on(0, 1, 60).raw({0x81}))});
    // The length 81 FF 7F is 32767, here with no data after it and in the next seed with a single
    // byte.
    s.push_back({"sysex-past-budget", with_track(Track().raw({0x00, 0xF0, 0x81, 0xFF, 0x7F}))});
    s.push_back({"text-past-budget", with_track(Track().raw({0x00, 0xFF, 0x03, 0x81, 0xFF, 0x7F, 0x41}))});
    return s;
}

} // namespace

// Writes every seed under every prefix, named seed.label, such as cut-10.trace. The encoders nest
// in one order, options, long options, octave, instrument, each taking the bytes of the one inside
// it.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus DIRECTORY\n");
        return 1;
    }
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    using fretscribe::fuzzing::encode_instrument;
    using fretscribe::fuzzing::encode_long_options;
    using fretscribe::fuzzing::encode_octave;
    using fretscribe::fuzzing::encode_options;
    // The default run, the trace, every extra line with folding and -w, a
    // retuned, transposed run, and runs with each long option.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> prefixes{
        {"plain", encode_options(0)},
        {"trace", encode_options(0x02 | 0x40)},
        {"lines", encode_options(0x01 | 0x04 | 0x08 | 0x10 | 0x80, 1, 0, 0, true)},
        {"override", encode_options(0x20 | 0x02, 4, 2, 2)},
        {"playable", encode_long_options(encode_options(0x08 | 0x10), 2, false, 0, 0)},
        {"drums", encode_long_options(encode_options(0x01 | 0x02), 1, true, 2, 0)},
        {"tuned", encode_long_options(encode_options(0x01 | 0x04 | 0x08, 0, 2, 1), 2, false, 0, 1, true)},
        {"odd-strings", encode_long_options(encode_options(0x04 | 0x80, 0, 5, 0), 0, true, 3, 3)},
        {"octave-auto", encode_octave(encode_long_options(encode_options(0x08 | 0x10), 2, false, 0, 0), 1)},
        {"octave-folded", encode_octave(encode_long_options(encode_options(0x04, 0, 2, 0), 2, false, 0, 0), 5)},
        {"octave-range", encode_octave(encode_long_options(encode_options(0x01 | 0x40), 1, false, 2, 0), 9)},
        {"chords-auto", encode_octave(encode_long_options(encode_options(0x08 | 0x10), 2, false, 0, 0), 0, 1)},
        {"chords-ticks", encode_octave(encode_long_options(encode_options(0x02 | 0x08), 1, false, 0, 0), 1, 5)},
        {"chords-bad", encode_octave(encode_long_options(encode_options(0), 2, false, 0, 0), 0, 10)},
        {"capo-named",
         encode_instrument(encode_octave(encode_long_options(encode_options(0x08), 2, false, 0, 0), 0), 5, 3, 0)},
        {"string-channels",
         encode_instrument(encode_octave(encode_long_options(encode_options(0x10 | 0x04), 1, false, 0, 0), 1), 0, 4,
                           1)},
        {"instrument-bad",
         encode_instrument(encode_octave(encode_long_options(encode_options(0), 0, false, 0, 0), 0), 11, 7, 8)},
        {"bass-playable",
         encode_instrument(encode_octave(encode_long_options(encode_options(0x08 | 0x10), 2, false, 0, 0), 0), 0, 0,
                           0, 1)},
        {"eight-folded",
         encode_instrument(encode_octave(encode_long_options(encode_options(0x04 | 0x80), 1, false, 0, 0), 1), 0, 2,
                           0, 4)},
        {"auto", encode_long_options(encode_options(0x08 | 0x10), 3, false, 0, 0)},
        {"auto-kinds", encode_octave(encode_long_options(encode_options(0x04), 3, false, 6, 0), 3, 1)},
        {"auto-named",
         encode_instrument(encode_octave(encode_long_options(encode_options(0x08), 3, false, 0, 0), 0), 11, 0, 0)},
        {"strings-bad",
         encode_instrument(encode_octave(encode_long_options(encode_options(0), 2, false, 0, 0), 0), 0, 0, 0, 7)},
        // A score's staves: the TAB staff alone, notation alone, and a bad value.
        {"staves-tab",
         encode_instrument(encode_octave(encode_long_options(encode_options(0), 2, false, 0, 0), 0), 0, 0, 0, 0, 1)},
        {"staves-notation",
         encode_instrument(encode_octave(encode_long_options(encode_options(0x04), 1, false, 0, 0), 0), 0, 2, 0, 0,
                           2)},
        {"staves-bad",
         encode_instrument(encode_octave(encode_long_options(encode_options(0), 0, false, 0, 0), 0), 0, 0, 0, 0, 5)},
    };
    std::size_t written = 0;
    for (const Seed& seed : seeds()) {
        for (const auto& [label, prefix] : prefixes) {
            // The options go first because the fuzz target takes them from the front of its input
            // and reads the rest as the MIDI file. An encoder that disagreed with option_length
            // about the prefix's size would shift where the MIDI data begins.
            Bytes input(prefix.begin(), prefix.end());
            input.insert(input.end(), seed.midi.begin(), seed.midi.end());
            midiwriter::write_file((dir / (seed.name + "." + label)).string(), input);
            ++written;
        }
    }
    std::printf("wrote %zu seed inputs to %s\n", written, dir.c_str());
    return 0;
}
