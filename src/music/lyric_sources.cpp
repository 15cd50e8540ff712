/*
 * Decides which of a file's texts are its lyrics and merges the syllables of several tracks by
 * tick. The kind is chosen for the whole file, then used to pick each track's texts. The merge
 * keeps one syllable read ahead per stream and gives the earliest.
 */
#include "music/lyric_sources.h"

#include <algorithm>
#include <cstddef>

namespace fretscribe {

std::optional<LyricKind> lyric_kind_of(const MusicDb& db)
{
    const auto has_lyrics = [](const TrackTimedTexts& track) { return !track.lyrics.empty(); };
    if (std::any_of(db.timed_texts.begin(), db.timed_texts.end(), has_lyrics)) return LyricKind::lyric_events;
    for (const TrackTimedTexts& track : db.timed_texts) {
        for (const TimedText& timed : track.text_events.texts) {
            if (track.text_events.text(timed).starts_with("@K")) return LyricKind::karaoke_text;
        }
    }
    return std::nullopt;
}

const TimedTexts* lyric_texts(const MusicDb& db, std::size_t track, LyricKind kind)
{
    // timed_texts stops at the last track holding such an event, so a later track's index lies
    // beyond it.
    if (track >= db.timed_texts.size()) return nullptr;
    const TrackTimedTexts& texts = db.timed_texts[track];
    const TimedTexts& of_kind = kind == LyricKind::lyric_events ? texts.lyrics : texts.text_events;
    return of_kind.empty() ? nullptr : &of_kind;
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
        // The strict comparison leaves equal ticks to the lower index: with 96 in streams 0 and 1,
        // stream 0 goes first.
        if (ahead_[s] && (!earliest || ahead_[s]->tick < ahead_[*earliest]->tick)) earliest = s;
    }
    if (!earliest) return std::nullopt;
    std::optional<Syllable> given = ahead_[*earliest];
    ahead_[*earliest] = streams_[*earliest].next();
    return given;
}

} // namespace fretscribe
