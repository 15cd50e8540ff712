// The capo alphaTab reads on each staff of a MusicXML file, one line a staff
// in the order of alphatab-dump.cjs: "staff K capo: N".
// Usage: NODE_PATH=DIR/node_modules node alphatab-capo.cjs FILE.musicxml
const alphaTab = require('@coderline/alphatab');
const fs = require('fs');
const score = alphaTab.importer.ScoreLoader.loadScoreFromBytes(new Uint8Array(fs.readFileSync(process.argv[2])),
  new alphaTab.Settings());
let number = 0;
for (const track of score.tracks) for (const staff of track.staves) console.log(`staff ${++number} capo: ${staff.capo}`);
