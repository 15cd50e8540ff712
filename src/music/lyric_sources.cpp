#include "music/lyric_sources.h"

#include <algorithm>
#include <cstddef>

namespace fretscribe {

std::optional<LyricKind> lyric_kind_of(const MusicDb& db)
{
    const auto has_lyrics = [](const track_node& track) { return !track.lyrics.empty(); };
    if (std::any_of(db.music_db.begin(), db.music_db.end(), has_lyrics)) return LyricKind::lyric_events;
    for (const track_node& track : db.music_db) {
        for (const TimedText& timed : track.text_events.texts) {
            if (track.text_events.text(timed).starts_with("@K")) return LyricKind::karaoke_text;
        }
    }
    return std::nullopt;
}

const TimedTexts& lyric_texts(const track_node& track, LyricKind kind)
{
    return kind == LyricKind::lyric_events ? track.lyrics : track.text_events;
}

PartSyllables::PartSyllables(const LyricSources& sources)
{
    streams_.reserve(sources.tracks.size());
    for (const TimedTexts* texts : sources.tracks) {
        streams_.emplace_back(*texts, sources.kind);
        ahead_.push_back(streams_.back().next());
    }
}

std::optional<Syllable> PartSyllables::next()
{
    std::optional<std::size_t> earliest;
    for (std::size_t s = 0; s < ahead_.size(); ++s) {
        if (ahead_[s] && (!earliest || ahead_[s]->tick < ahead_[*earliest]->tick)) earliest = s;
    }
    if (!earliest) return std::nullopt;
    std::optional<Syllable> given = ahead_[*earliest];
    ahead_[*earliest] = streams_[*earliest].next();
    return given;
}

} // namespace fretscribe
