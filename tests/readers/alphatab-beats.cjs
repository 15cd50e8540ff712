// The beats alphaTab reads from a score (a Guitar Pro or MusicXML file), as
// JSON on stdout: the title and tempo, the tempo changes as [bar, where in it
// from 0 to 1, quarter notes a minute], and for each staff its track's name
// and number (from 0), whether it is tab, its tuning (MIDI notes, the highest
// string first), capo, each bar's meter and key (sharps above 0, flats
// below), and its bars: each a list of the beats of its first voice that
// holds any (a MusicXML score's TAB staff numbers its voices after the
// notation staff's), with where the beat starts in the bar and how long it
// lasts in alphaTab's ticks (960 a quarter note), its written duration (4 a
// quarter), dots and tuplet, and its notes as [string, fret, tied,
// staccato], string 1 the highest; and each bar's triplet feel (alphaTab's
// TripletFeel, 0 none). A beat with a lyric has it (its first line) as
// "lyric", one with a chord diagram its name, first fret and frets (the
// highest string first, -1 not played) as "chord".
// Exit status 1 when alphaTab cannot import the file.
// Usage: NODE_PATH=DIR/node_modules node alphatab-beats.cjs FILE
const alphaTab = require('@coderline/alphatab');
const fs = require('fs');
let score;
try {
  score = alphaTab.importer.ScoreLoader.loadScoreFromBytes(new Uint8Array(fs.readFileSync(process.argv[2])),
    new alphaTab.Settings());
} catch (e) {
  console.error('alphaTab cannot import ' + process.argv[2] + ': ' + e.message);
  process.exit(1);
}
function chordOf(chord) {
  return {name: chord.name, firstFret: chord.firstFret, strings: chord.strings};
}
const staves = [];
for (const track of score.tracks) for (const staff of track.staves) {
  const strings = staff.tuning.length;
  staves.push({
    track: track.name, trackIndex: track.index, tab: staff.showTablature, tuning: staff.tuning, capo: staff.capo,
    meters: staff.bars.map((bar, i) => [score.masterBars[i].timeSignatureNumerator,
      score.masterBars[i].timeSignatureDenominator]),
    keys: staff.bars.map(bar => bar.keySignature),
    bars: staff.bars.map(bar => (bar.voices.find(v => !v.isEmpty) || bar.voices[0]).beats.filter(beat => !beat.isEmpty).map(beat => ({
      start: beat.playbackStart, length: beat.playbackDuration, duration: beat.duration, dots: beat.dots,
      tuplet: [beat.tupletNumerator, beat.tupletDenominator],
      notes: beat.isRest ? [] : beat.notes.map(n => [strings - n.string + 1, n.fret, n.isTieDestination, n.isStaccato])
        .sort((a, b) => a[0] - b[0]),
      ...(beat.lyrics && beat.lyrics[0] ? {lyric: beat.lyrics[0]} : {}),
      ...(beat.chordId != null ? {chord: chordOf(staff.getChord(beat.chordId))} : {}),
    }))),
  });
}
const tempos = [];
score.masterBars.forEach((bar, i) => {
  for (const change of bar.tempoAutomations) tempos.push([i + 1, change.ratioPosition, change.value]);
});
const feels = score.masterBars.map(bar => bar.tripletFeel);
console.log(JSON.stringify({title: score.title, tempo: score.tempo, tempos, feels, staves}));
