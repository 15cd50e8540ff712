// Reading tablature back into columns, as the fingering benchmark and the
// fuzz target do to check a run without trusting the code that placed its
// notes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "tabcheck/tab_columns.h"

namespace fretscribe {
namespace {

using tabcheck::Frets;

TEST(TabColumns, MarginsAndBarsAreNotColumns)
{
    // An opening margin, a chord, a bar, a failure mark, a bar ending a full
    // line; then a second line with a two-digit fret and the closing margin.
    // The dashes under a report's heading are no block, and a trace that
    // begins like a heading is none.
    const std::string text = "Track end 0x2f.\nNotes:\n------\n\nTrack 3:\n"
                             "|---0-| |-?---|\n"
                             "|V--1-| |-----|\n"
                             "|E--0-| |-----|\n"
                             "|L--2-| |-----|\n"
                             "|M--3-| |-----|\n"
                             "|-----| |-----|\n"
                             "\n"
                             "-12-V|\n"
                             "----V|\n"
                             "----E|\n"
                             "----L|\n"
                             "----M|\n"
                             "-----|\n";
    const tabcheck::ShownTracks shown = tabcheck::shown_columns(text);
    ASSERT_EQ(shown.count(3), 1U);
    EXPECT_EQ(shown.at(3),
              (std::vector<Frets>{{0, 1, 0, 2, 3, -1}, {-1, -1, -1, -1, -1, -1}, {12, -1, -1, -1, -1, -1}}));
}

TEST(TabColumns, ReadTabKeepsFailureMarksAndEachTracksNotesNotShown)
{
    // A heading with no block under it, a track with a failure mark and its
    // count of notes not shown, and a track with neither.
    const std::string text = "Track 1:\n\nTrack 2:\n"
                             "|---?--3---|\n"
                             "|V--------V|\n"
                             "|E--------E|\n"
                             "|L--------L|\n"
                             "|M--------M|\n"
                             "|------0---|\n"
                             "\nNotes not shown: 1 of 3.\n\nTrack 3:\n"
                             "|---5---|\n"
                             "|V-----V|\n"
                             "|E-----E|\n"
                             "|L-----L|\n"
                             "|M-----M|\n"
                             "|-------|\n";
    const tabcheck::ShownTab tab = tabcheck::read_tab(text);
    ASSERT_EQ(tab.size(), 3U);
    EXPECT_TRUE(tab.at(1).columns.empty());
    EXPECT_EQ(tab.at(1).not_shown, "");
    EXPECT_EQ(tab.at(2).columns,
              (std::vector<Frets>{{tabcheck::failure_mark, -1, -1, -1, -1, -1}, {3, -1, -1, -1, -1, 0}}));
    EXPECT_EQ(tab.at(2).not_shown, "Notes not shown: 1 of 3.");
    EXPECT_EQ(tab.at(3).columns, (std::vector<Frets>{{5, -1, -1, -1, -1, -1}}));
    EXPECT_EQ(tab.at(3).not_shown, "");

    // The columns alone show a mark as nothing, and only tracks that have columns.
    const tabcheck::ShownTracks shown = tabcheck::shown_columns(text);
    EXPECT_EQ(shown.count(1), 0U);
    EXPECT_EQ(shown.at(2), (std::vector<Frets>{{-1, -1, -1, -1, -1, -1}, {3, -1, -1, -1, -1, 0}}));
}

TEST(TabColumns, NotesWithoutTimeBetweenThemShareAColumn)
{
    midiwriter::Track track;
    track.chord(0, 1, {60, 64}).note_on(96, 1, 40).note_on(0, 1, 100).end_of_track();
    midiwriter::File file;
    file.tracks.push_back(midiwriter::Track().tempo(0, 500000).end_of_track());
    file.tracks.push_back(track);
    const midiwriter::Bytes bytes = file.bytes();

    Settings plain;
    const tabcheck::HeldTracks held = tabcheck::note_columns(bytes, plain, tabcheck::standard_strings);
    ASSERT_EQ(held.count(1), 0U) << "a track without notes has no columns";
    ASSERT_EQ(held.at(2).size(), 2U);
    EXPECT_EQ(held.at(2)[0].pitches, (std::vector<int>{60, 64}));
    EXPECT_EQ(held.at(2)[1].onset, 96U);
    EXPECT_EQ(held.at(2)[1].pitches, (std::vector<int>{40, 100}));

    Settings fold;
    fold.fit_fret = 1; // onto 52 to 91
    EXPECT_EQ(tabcheck::note_columns(bytes, fold, tabcheck::standard_strings).at(2)[1].pitches,
              (std::vector<int>{52, 88}));
}

} // namespace
} // namespace fretscribe
