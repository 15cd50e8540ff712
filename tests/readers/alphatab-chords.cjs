// The chord symbols and diagrams alphaTab reads on each staff of a MusicXML
// file, in the order of alphatab-dump.cjs, one line a staff:
//   "staff K chords: NAME@BAR[=SHAPE] ..."
// SHAPE is the diagram from the lowest string, a fret or x (not played) each,
// dashes between when a fret has two digits, then "@F" when its first fret is
// above 1 ("x32010", "x-10-12-12-12-10@10").
// Usage: NODE_PATH=DIR/node_modules node alphatab-chords.cjs FILE.musicxml
const alphaTab = require('@coderline/alphatab');
const fs = require('fs');
const score = alphaTab.importer.ScoreLoader.loadScoreFromBytes(new Uint8Array(fs.readFileSync(process.argv[2])),
  new alphaTab.Settings());

function shape(chord) {
  // alphaTab keeps the highest string first.
  const frets = chord.strings.slice().reverse().map(f => (f < 0 ? 'x' : String(f)));
  const text = frets.some(f => f.length > 1) ? frets.join('-') : frets.join('');
  return chord.firstFret > 1 ? `${text}@${chord.firstFret}` : text;
}

let number = 0;
for (const track of score.tracks) for (const staff of track.staves) {
  const chords = [];
  for (const bar of staff.bars) for (const voice of bar.voices) for (const beat of voice.beats) {
    if (beat.chordId === null || beat.chordId === undefined) continue;
    const chord = staff.getChord(beat.chordId);
    chords.push(`${chord.name}@${bar.index + 1}` + (chord.strings.length > 0 ? `=${shape(chord)}` : ''));
  }
  console.log(`staff ${++number} chords: ${chords.join(' ')}`);
}
