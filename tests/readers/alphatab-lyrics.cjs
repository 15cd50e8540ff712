// The lyrics alphaTab reads on each staff of a MusicXML file, one line a
// staff in the order of alphatab-dump.cjs: "staff K lyrics: A|B|...", the
// first lyric line of each beat that has one, in order.
// Usage: NODE_PATH=DIR/node_modules node alphatab-lyrics.cjs FILE.musicxml
const alphaTab = require('@coderline/alphatab');
const fs = require('fs');
const score = alphaTab.importer.ScoreLoader.loadScoreFromBytes(new Uint8Array(fs.readFileSync(process.argv[2])),
  new alphaTab.Settings());
let number = 0;
for (const track of score.tracks) {
  for (const staff of track.staves) {
    const lyrics = [];
    for (const bar of staff.bars) {
      for (const voice of bar.voices) {
        for (const beat of voice.beats) if (beat.lyrics && beat.lyrics[0]) lyrics.push(beat.lyrics[0]);
      }
    }
    console.log(`staff ${++number} lyrics: ${lyrics.join('|')}`);
  }
}
