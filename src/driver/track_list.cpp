/*
 * Builds one listing for each selected track and prints them all as text or JSON. The octave and
 * tuning choices are worked out once for the whole database, then a single walk over each track's
 * notes gathers its counts, channels and range. A listing's name is a view of the track's text, so
 * the database must outlive the list.
 */
#include "driver/track_list.h"

#include <algorithm>
#include <array>

#include "base/error.h"
#include "driver/document.h"
#include "driver/loptions.h"
#include "driver/track_choices.h"
#include "export/musicxml.h"
#include "fingering/placement.h"

namespace fretscribe {

namespace {

constexpr std::uint8_t drum_channel = 10;

// The program change of channel 10 picks a drum kit, not the melodic
// instrument General MIDI names by that number.
constexpr std::string_view drum_instrument = "Drums (channel 10)";

TrackListing listing_of(const track_node& track, std::uint32_t index, const TrackChoice& choice,
                        std::optional<std::int16_t> capo)
{
    TrackListing listing;
    listing.number = index + 1;
    listing.name = track.track_name;
    listing.program = track.program;
    // Indexed by the channel number itself, 1 to 16, so slot 0 stays unused.
    std::array<bool, 17> on_channel{};
    // Both ends start beyond any MIDI note, so the first one sets them both.
    std::int16_t lowest = 255;
    std::int16_t highest = 0;
    for (const stored_note note : track.atoms) {
        ++listing.notes;
        on_channel[note.channel] = true;
        // Such a note still counts in `notes` and marks its channel, but stays out of the range:
        // notes 40, 52 and 200 give 3 notes, 1 of them not MIDI, lowest 40 and highest 52.
        if (note.note > highest_midi_note) {
            ++listing.not_midi;
            continue;
        }
        lowest = std::min<std::int16_t>(lowest, note.note);
        highest = std::max<std::int16_t>(highest, note.note);
    }
    for (std::int16_t channel = 1; channel <= 16; ++channel) {
        if (on_channel[static_cast<std::size_t>(channel)]) listing.channels.push_back(channel);
    }
    // Without a MIDI note the starting values 255 and 0 are still there and must not be shown.
    if (listing.notes > listing.not_midi) {
        listing.lowest = lowest;
        listing.highest = highest;
    }
    // One note on another channel is enough to make this false, and so is a track without notes,
    // which has no channel.
    listing.drums = listing.channels.size() == 1 && listing.channels[0] == drum_channel;
    // --auto leaves drums out: they get no octave and no tuning.
    if (listing.notes > 0 && !listing.drums) {
        listing.octave = choice.octave;
        listing.tuning = tuning_text(choice.strings, capo);
    }
    // A track without notes is still named as drums when its program change was on channel 10.
    const bool drum_kit = listing.drums || (track.program >= 0 && track.program_channel == drum_channel);
    listing.instrument = drum_kit ? drum_instrument : general_midi_name(track.program);
    return listing;
}

} // namespace

std::vector<TrackListing> list_tracks(const MusicDb& db, const Settings& settings, const StringVectors& strings)
{
    // The last argument asks for --auto's choices even when the run did not.
    const TrackChoices choices = choose_for_tracks(settings, strings, db, true);
    std::vector<TrackListing> tracks;
    for (std::uint32_t i = 0; i < db.music_db.size(); ++i) {
        if (track_selected(settings, i + 1))
            tracks.push_back(listing_of(db.music_db[i], i, choice_for(choices, strings, i), settings.capo));
    }
    return tracks;
}

void refuse_list_options(const Settings& settings, Console& console)
{
    if (settings.format == DocumentFormat::musicxml)
        end_error(console, "--list-tracks writes text or json, not musicxml.");
    if (settings.format == DocumentFormat::gp5) end_error(console, "--list-tracks writes text or json, not gp5.");
    const char option = text_only_option(settings);
    if (option == '\0') return;
    console.error_str = format_text<"-%c writes text, which --list-tracks leaves out: use one or the other.">(option);
    end_error(console, console.error_str);
}

void print_track_list(const Settings& settings, const StringVectors& strings, const ReaderState& reader,
                      const MusicDb& db, Console& console)
{
    // As the documents' runs do, a track the file lacks ends the run before any list.
    if (db.music_db.size() < reader.num_tracks) end_error(console, "Invalid track.");
    const std::vector<TrackListing> tracks = list_tracks(db, settings, strings);
    Output& out = *console.output_file;
    if (settings.format == DocumentFormat::json) {
        write_track_list_json(out, settings, reader, tracks);
    } else {
        write_track_list_text(out, tracks);
    }
}

} // namespace fretscribe
