// The techniques alphaTab reads on each staff of a MusicXML file, in the
// order of alphatab-dump.cjs, one line a staff, one token a note head:
//   "staff K techniques: . b hs p / ~ ..."
// "." a note with none; else its letters: b bend (any kind), h the start of a
// hammer-on or pull-off, s a slur's start, / a slide out of the note to the
// next, v a slide into it from below, ~ vibrato.
// Usage: NODE_PATH=DIR/node_modules node alphatab-techniques.cjs FILE.musicxml
const alphaTab = require('@coderline/alphatab');
const fs = require('fs');
const score = alphaTab.importer.ScoreLoader.loadScoreFromBytes(new Uint8Array(fs.readFileSync(process.argv[2])),
  new alphaTab.Settings());

function letters(note) {
  let text = '';
  if (note.hasBend) text += 'b';
  if (note.isHammerPullOrigin) text += 'h';
  if (note.isSlurOrigin) text += 's';
  if (note.slideOutType !== alphaTab.model.SlideOutType.None) text += '/';
  if (note.slideInType !== alphaTab.model.SlideInType.None) text += 'v';
  if (note.vibrato !== alphaTab.model.VibratoType.None) text += '~';
  return text === '' ? '.' : text;
}

let number = 0;
for (const track of score.tracks) for (const staff of track.staves) {
  const tokens = [];
  for (const bar of staff.bars) for (const voice of bar.voices) for (const beat of voice.beats)
    for (const note of beat.notes) tokens.push(letters(note));
  console.log(`staff ${++number} techniques: ${tokens.join(' ')}`);
}
