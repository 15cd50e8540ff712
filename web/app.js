// The page: picks the MIDI file, turns the form into the command line's
// arguments, has the worker run the program, and shows what it printed.
'use strict';

const $ = (selector) => document.querySelector(selector);
const form = $('#options');
// Built from the program's track list; a track picked here prints alone.
const picker = $('#track-pick');
const tabText = $('#tab-text');
// Text beyond this many characters is cut from the view (it is still in the
// .txt download): a browser takes seconds to lay out 15 MB in one element.
const VIEW_LIMIT = 1 << 20;
// A score this large would hold the page for a long time in alphaTab.
const SCORE_LIMIT = 4 << 20;

const worker = new Worker('worker.js');
let file = null; // { name, bytes }
let nextId = 1;
const pending = new Map(); // run id -> resolve
// The outputs of the current file and options, by format.
let outputs = new Map();
let generation = 0; // grows with every change of file or options
let scoreApi = null;
let scoreShownFor = -1;
// alphaTab draws one score at a time, so that the events of a drawing are its
// own: a drawing waits for the one before it to end.
let drawings = Promise.resolve();
let endDrawing = () => {};
let drawingRun = ''; // the run counter of the result whose score is drawn
let printLayout = false; // whether the score is laid out for print
const printButton = $('#print');
let listedFor = null; // the arguments of the track list the picker shows
let listed = []; // that list's tracks

function setState(state) {
  document.body.dataset.state = state;
}

// Counts the results shown: a script that starts a run waits for the count to
// pass the one it saw before, which no earlier run's result can do.
document.body.dataset.run = '0';

// Shows that the current run has ended, in STATE (done or error).
function showResult(state) {
  document.body.dataset.run = String(Number(document.body.dataset.run) + 1);
  setState(state);
}

worker.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'ready') {
    if (!document.body.dataset.state) setState('ready');
  } else if (message.type === 'failed') {
    $('#message').textContent = 'The program could not be loaded: ' + message.message;
    setState('error');
  } else if (message.type === 'result') {
    const resolve = pending.get(message.id);
    pending.delete(message.id);
    resolve(message);
  }
};

// The command line's arguments for the form, in its order: a ticked box is its
// option, a filled field its option and value ("--name=value" for long ones).
// Fields left empty pass nothing: --auto (ticked unless unticked) or the
// program's defaults choose for them, and a field set wins over --auto.
function formArguments() {
  const args = [];
  for (const field of form.elements) {
    if (!field.name) continue;
    if (field.type === 'checkbox') {
      if (field.checked) args.push(field.name);
      continue;
    }
    const value = field.value.trim();
    if (value === '') continue;
    if (field.name.startsWith('--')) args.push(field.name + '=' + value);
    else args.push(field.name, value);
  }
  return args;
}

// The arguments of the page's runs: the form's, then the picked track's
// --tracks, which replaces any list the form's field gave.
function runArguments() {
  const args = formArguments();
  if (picker.value !== '') args.push('--tracks=' + picker.value);
  return args;
}

function run(args) {
  const id = nextId++;
  return new Promise((resolve) => {
    pending.set(id, resolve);
    worker.postMessage({ type: 'run', id, args });
  });
}

// What each output's run adds to the page's arguments. The score view's
// MusicXML leaves the drums out: alphaTab would draw their notes as frets.
// It has both staves, notation (every note) over TAB (the notes the strings
// play).
const formatArguments = {
  text: [],
  json: ['--format=json'],
  musicxml: ['--format=musicxml'],
  score: ['--no-drums', '--format=musicxml', '--staves=both'],
};

// The output for a format (a key of formatArguments) of the current file and
// options, run once and kept until either changes.
function output(format) {
  if (!outputs.has(format)) outputs.set(format, run([...runArguments(), ...formatArguments[format]]));
  return outputs.get(format);
}

// The program writes bytes: UTF-8 is shown as such, and any other byte (a
// track name in a legacy encoding) as the Latin-1 character of its value.
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });
function decodeOutput(bytes) {
  try {
    return strictUtf8.decode(bytes);
  } catch {
    const parts = [];
    let start = 0;
    let i = 0;
    const flush = (end) => {
      if (end > start) parts.push(strictUtf8.decode(bytes.subarray(start, end)));
    };
    while (i < bytes.length) {
      const length = utf8SequenceLength(bytes, i);
      if (length > 0) {
        i += length;
        continue;
      }
      flush(i);
      parts.push(String.fromCharCode(bytes[i]));
      i += 1;
      start = i;
    }
    flush(i);
    return parts.join('');
  }
}

// The length of the well-formed UTF-8 sequence at bytes[i], or 0.
function utf8SequenceLength(bytes, i) {
  const b = bytes[i];
  if (b < 0x80) return 1;
  let length;
  let low = 0x80;
  let high = 0xbf;
  if (b >= 0xc2 && b <= 0xdf) length = 2;
  else if (b >= 0xe0 && b <= 0xef) {
    length = 3;
    if (b === 0xe0) low = 0xa0;
    if (b === 0xed) high = 0x9f;
  } else if (b >= 0xf0 && b <= 0xf4) {
    length = 4;
    if (b === 0xf0) low = 0x90;
    if (b === 0xf4) high = 0x8f;
  } else return 0;
  if (i + length > bytes.length) return 0;
  for (let k = 1; k < length; k++) {
    const c = bytes[i + k];
    if (c < (k === 1 ? low : 0x80) || c > (k === 1 ? high : 0xbf)) return 0;
  }
  return length;
}

function showText(text) {
  const cut = $('#tab-cut');
  if (text.length <= VIEW_LIMIT) {
    tabText.textContent = text;
    tabText.dataset.complete = 'true';
    cut.hidden = true;
    return;
  }
  const end = text.lastIndexOf('\n', VIEW_LIMIT) + 1;
  const countLines = (from, to) => {
    let lines = 0;
    for (let at = text.indexOf('\n', from); at !== -1 && at < to; at = text.indexOf('\n', at + 1)) lines++;
    return lines;
  };
  const shown = countLines(0, end);
  const lines = shown + countLines(end, text.length);
  tabText.textContent = text.slice(0, end);
  tabText.dataset.complete = 'false';
  cut.textContent = `Showing the first ${shown} of ${lines} lines; the .txt download has them all.`;
  cut.hidden = false;
}

// The program's own ERROR: line, when the run ended with one.
function errorLine(text) {
  const match = /^ERROR:.*$/m.exec(text);
  return match ? match[0] : 'The program ended with an error.';
}

// "2: Rhythm (Acoustic Guitar (steel), 26 notes, octave +1)"; a drum track
// has no octave, only "(drums, 40 notes)", and "left out" where --auto
// leaves it out.
function trackLabel(track, drumsLeftOut) {
  const name = track.name || `Track ${track.number}`;
  if (track.notes === 0) return `${track.number}: ${name} (no notes)`;
  if (track.drums) return `${track.number}: ${name} (drums, ${track.notes} notes${drumsLeftOut ? ', left out' : ''})`;
  const octave = track.octave > 0 ? `+${track.octave}` : String(track.octave);
  const instrument = track.instrument || 'no instrument';
  return `${track.number}: ${name} (${instrument}, ${track.notes} notes, octave ${octave})`;
}

// The tracks in the file's order, but the drum tracks last: a file often
// starts with its drums, and they are the track least often wanted as tab.
function showTrackList(tracks) {
  const picked = picker.value;
  const drumsLeftOut = formArguments().includes('--auto');
  // A track the run prints nothing of is listed, but cannot be picked.
  const printable = (track) => track.notes > 0 && !(drumsLeftOut && track.drums);
  picker.replaceChildren(new Option('all tracks', ''));
  for (const track of [...tracks.filter((track) => !track.drums), ...tracks.filter((track) => track.drums)]) {
    const option = new Option(trackLabel(track, drumsLeftOut), String(track.number));
    option.disabled = !printable(track);
    picker.append(option);
  }
  const still = tracks.some((track) => String(track.number) === picked && printable(track));
  picker.value = still ? picked : '';
}

// The picker lists the tracks the form's options leave (--tracks, --no-drums),
// with the octaves and tunings --auto gives them on the form's strings. The
// list refuses -a, which writes text of its own, and is run without --auto,
// which would list a drum track as a track without notes rather than as the
// drums it leaves out. Run again only when the list's arguments change.
async function refreshTrackList(mine) {
  const args = formArguments().filter((arg) => arg !== '-a' && arg !== '--auto');
  args.push('--list-tracks', '--format=json');
  const key = args.join('\0');
  if (key !== listedFor) {
    const result = await run(args);
    if (mine !== generation) return;
    listedFor = key;
    listed = result.status === 0 ? JSON.parse(decodeOutput(result.output)).tracks : [];
  }
  // Shown again even so: --auto marks the drums as left out.
  showTrackList(listed);
}

async function refresh() {
  if (!file) return;
  const mine = ++generation;
  outputs = new Map();
  printButton.disabled = true;
  setState('busy');
  await refreshTrackList(mine);
  if (mine !== generation) return; // a later change is on its way
  const result = await output('text');
  if (mine !== generation) return; // a later change is on its way
  const text = decodeOutput(result.output);
  showText(text);
  $('#timing').textContent = `${result.milliseconds.toFixed(0)} ms`;
  if (result.status !== 0) {
    $('#message').textContent = errorLine(text);
    showResult('error');
    return;
  }
  $('#message').textContent = '';
  showResult('done');
  if (!$('#score-view').hidden) showScore();
}

function basename() {
  return file ? file.name.replace(/\.(mid|midi|smf)$/i, '') : 'fretscribe';
}

async function download(format) {
  if (!file) return;
  const result = await output(format);
  const extension = { text: 'txt', musicxml: 'musicxml', json: 'json' }[format];
  const type = { text: 'text/plain', musicxml: 'application/vnd.recordare.musicxml+xml', json: 'application/json' }[format];
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([result.output], { type }));
  link.download = `${basename()}.${extension}`;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The notes alphaTab was given on the staves of TRACKS that SHOWN picks
// (those drawn as tab, or as notation); a note tied on from the one before it
// is the same note.
function countNotes(tracks, shown) {
  let notes = 0;
  for (const track of tracks)
    for (const staff of track.staves.filter(shown))
      for (const bar of staff.bars)
        for (const voice of bar.voices)
          for (const beat of voice.beats)
            for (const note of beat.notes) if (!note.isTieDestination) notes++;
  return notes;
}

function scoreApiFor(element) {
  // alphaTab's own workers load these, and take whole addresses only.
  const here = (file) => new URL(file, location.href).href;
  const api = new alphaTab.AlphaTabApi(element, {
    core: { fontDirectory: here('alphatab/font/'), scriptFile: here('alphatab/alphaTab.min.js') },
    display: { layoutMode: 'page', staveProfile: 'ScoreTab' },
    // The notation above the tab shows the rhythm; the tab needs no stems of its own.
    notation: { rhythmMode: 'Hidden' },
    player: { enablePlayer: true, soundFont: here('alphatab/soundfont/sonivox.sf2') },
  });
  api.renderFinished.on(() => {
    element.dataset.tracks = String(api.tracks.length);
    // The notation holds every note, the tab those the strings play.
    const { notes, notationNotes } = element.dataset;
    $('#score-status').textContent = notes === notationNotes ? `${notes} notes`
      : `${notationNotes} notes, ${notes} of them on the strings`;
  });
  api.postRenderFinished.on(() => {
    element.dataset.run = drawingRun;
    // The score can be printed once it is the score of the result shown, as
    // the screen shows it.
    printButton.disabled = printLayout || element.hidden || drawingRun !== document.body.dataset.run ||
      document.body.dataset.state !== 'done';
    endDrawing();
  });
  api.error.on((error) => {
    $('#score-status').textContent = 'The score could not be shown: ' + (error.message || error);
    printButton.disabled = true;
    endDrawing();
  });
  api.playerReady.on(() => { $('#play').disabled = false; });
  api.playerStateChanged.on((event) => { $('#play').textContent = event.state === 1 ? 'Pause' : 'Play'; });
  return api;
}

// alphaTab's score of a MusicXML document, each part drawn once as notation
// over tab: a part of a notation staff over a TAB staff as it is, and a part
// of a TAB staff alone (a document of one staff a part) with its notation
// drawn from the tab. Lyrics and chord symbols with their diagrams are drawn
// as the document has them (alphaTab lists each chord's diagram once, above
// the score).
function scoreOf(bytes) {
  const score = alphaTab.importer.ScoreLoader.loadScoreFromBytes(asAlphaTabReads(bytes), scoreApi.settings);
  let voicesMoved = false;
  for (const track of score.tracks) {
    if (!track.staves.some((staff) => staff.showStandardNotation))
      for (const staff of track.staves) staff.showStandardNotation = true;
    for (const staff of track.staves) voicesMoved = firstVoiceFirst(staff) || voicesMoved;
  }
  if (voicesMoved) score.finish(scoreApi.settings);
  return score;
}

// alphaTab numbers the voices of a part's second staff on from those of its
// first, as the document does (the TAB staff's notes are in voice 5): it
// would draw them as a fifth voice, greyed, beside the rest of an empty
// first one. The staff's voices that are empty in every bar are taken out
// before the first that holds a note; returns whether any were.
function firstVoiceFirst(staff) {
  const first = Math.min(...staff.bars.map((bar) => bar.voices.findIndex((voice) => !voice.isEmpty))
    .filter((index) => index >= 0));
  if (!(first > 0 && first < Infinity)) return false;
  for (const bar of staff.bars) {
    bar.voices.splice(0, first);
    bar.voices.forEach((voice, index) => { voice.index = index; });
  }
  return true;
}

// A MusicXML document that alphaTab reads as the document reads: its chord
// symbols and its syllables as the document writes them.
// - alphaTab names a chord by its root, its kind's text and its degrees, and
//   reads no bass note: a document's hidden degrees (those its kind's text
//   already says: "Cadd9" would read "Cadd99") are left out, and the bass
//   note is written into the kind's text ("Bb/D" would read "Bb").
// - alphaTab reads no syllabic marks: a syllable the word goes on from ends
//   with a hyphen, as alphaTab writes the syllables of its own lyrics.
function asAlphaTabReads(bytes) {
  // The documents' texts are well-formed UTF-8.
  const text = new TextDecoder().decode(bytes);
  if (!text.includes('<harmony>') && !text.includes('<lyric')) return bytes;
  const alters = { '-2': 'bb', '-1': 'b', 0: '', 1: '#', 2: '##' };
  return new TextEncoder().encode(text
    .replace(/<syllabic>(begin|middle)<\/syllabic>(\s*)<text>([^<]*)<\/text>/g,
      (_, syllabic, space, syllable) => `<syllabic>${syllabic}</syllabic>${space}<text>${syllable}-</text>`)
    .replace(/<degree print-object="no">[^]*?<\/degree>\s*/g, '')
    .replace(/<kind text="([^"]*)">([^<]*)<\/kind>(\s*)<bass>\s*<bass-step>([A-G])<\/bass-step>\s*(?:<bass-alter>(-?\d+)<\/bass-alter>\s*)?<\/bass>/g,
      (_, kindText, kind, space, step, alter) =>
        `<kind text="${kindText}/${step}${alters[alter || 0] ?? ''}">${kind}</kind>${space}`));
}

// Has START begin a drawing of alphaTab's once the drawings before it have
// ended, unless the page has moved on from generation MINE by then; resolves
// when it ends, to whether the page still shows generation MINE.
function draw(mine, start) {
  const drawn = drawings.then(() => {
    if (mine !== generation) return false;
    return new Promise((resolve) => {
      endDrawing = resolve;
      start();
    }).then(() => mine === generation);
  });
  drawings = drawn;
  return drawn;
}

// Lays the score out for the screen or for print. On screen alphaTab draws
// only the systems in view; a printed page needs every one, at the page's
// width (style.css gives the score that width while it is laid out for
// print) and a little smaller, as a page is read closer than a screen.
function useLayout(print) {
  if (print === printLayout) return;
  printLayout = print;
  const settings = scoreApi.settings;
  settings.core.enableLazyLoading = !print;
  settings.display.scale = print ? 0.8 : 1;
  settings.display.stretchForce = print ? 0.8 : 1;
  scoreApi.updateSettings();
  $('#score').classList.toggle('print-layout', print);
}

// The Print button: the browser's print of the score (the print style leaves
// out the rest of the page), laid out for print until the browser has printed.
async function printScore() {
  printButton.disabled = true;
  const drawn = await draw(generation, () => {
    useLayout(true);
    scoreApi.render();
  });
  // A later result's score is on its way, laid out for the screen.
  if (drawn) window.print();
}

// Once printed (or the print cancelled), the screen's layout again.
window.addEventListener('afterprint', () => {
  if (!printLayout) return;
  if ($('#score-view').hidden) {
    // alphaTab draws nothing in a hidden element: the score view draws
    // again when shown.
    useLayout(false);
    scoreShownFor = -1;
    return;
  }
  draw(generation, () => {
    useLayout(false);
    scoreApi.render();
  });
});

// Whether the tracks the run prints are drums alone, which the score leaves out.
function drumsAlone() {
  const printed = listed.filter((track) => picker.value === '' || String(track.number) === picker.value);
  return printed.some((track) => track.drums) && !printed.some((track) => track.notes > 0 && !track.drums);
}

// Draws the score of the result shown; #score's data-run is then that
// result's run counter.
async function showScore() {
  if (!file || scoreShownFor === generation || document.body.dataset.state !== 'done') return;
  const mine = generation;
  const run = document.body.dataset.run;
  scoreShownFor = mine;
  printButton.disabled = true;
  const element = $('#score');
  delete element.dataset.run;
  delete element.dataset.notes;
  delete element.dataset.notationNotes;
  delete element.dataset.tracks;
  if (drumsAlone()) {
    if (!(await draw(mine, () => endDrawing()))) return;
    element.hidden = true;
    Object.assign(element.dataset, { notes: '0', notationNotes: '0', tracks: '0', run });
    $('#score-status').textContent = 'The score leaves out drum tracks; the tab shows them.';
    return;
  }
  const result = await output('score');
  if (mine !== generation) return;
  if (result.output.length > SCORE_LIMIT) {
    $('#score-status').textContent = 'This score is too large to draw here; the .musicxml download has it.';
    return;
  }
  $('#score-status').textContent = 'Drawing…';
  scoreApi = scoreApi || scoreApiFor(element);
  let score;
  try {
    score = scoreOf(result.output);
    // A printed page is known by its title: the file's name, where the
    // document has none.
    if (!score.title) score.title = basename();
  } catch (error) {
    $('#score-status').textContent = 'The score could not be shown: ' + (error.message || error);
    return;
  }
  draw(mine, () => {
    drawingRun = run;
    element.hidden = false;
    // Every track the document holds is a track the run printed, and is drawn.
    element.dataset.notes = String(countNotes(score.tracks, (staff) => staff.showTablature));
    element.dataset.notationNotes = String(countNotes(score.tracks, (staff) => staff.showStandardNotation));
    useLayout(false);
    scoreApi.renderScore(score, score.tracks.map((track) => track.index));
  });
}

function showView(view) {
  for (const button of document.querySelectorAll('#views [data-view]'))
    button.setAttribute('aria-pressed', String(button.dataset.view === view));
  $('#tab-view').hidden = view !== 'tab';
  $('#score-view').hidden = view !== 'score';
  if (view === 'score') showScore();
}

// The Tuning menu offers every name --tuning takes; it has no option of its
// own, but writes the name picked into the --tuning field, and shows the
// field's name, or "own strings" for a list typed there.
const tuningMenu = $('#tuning-menu');
const tuningField = form.elements.namedItem('--tuning');
const tuningNames = [...tuningMenu.options].map((option) => option.value).filter((value) => value !== 'own');

function takeTuningFromMenu() {
  if (tuningMenu.value !== 'own') tuningField.value = tuningMenu.value;
  else if (tuningNames.includes(tuningField.value.trim())) tuningField.value = '';
  if (tuningMenu.value === 'own') tuningField.focus();
}

function showTuningInMenu() {
  const value = tuningField.value.trim();
  tuningMenu.value = tuningNames.includes(value) ? value : 'own';
}

// An unset field's option says what it stands for: --auto's choice, or the
// program's default without it.
function labelDefaults() {
  const auto = form.elements.namedItem('--auto').checked;
  for (const option of form.querySelectorAll('option[data-auto]'))
    option.textContent = auto ? option.dataset.auto : option.dataset.plain;
}

function useFile(name, bytes) {
  file = { name, bytes };
  $('#file-name').textContent = name;
  // Another file has other tracks.
  listedFor = null;
  picker.replaceChildren(new Option('all tracks', ''));
  // The worker keeps its own copy; runs then send only their arguments.
  worker.postMessage({ type: 'file', name, bytes: bytes.slice() });
  refresh();
}

async function openFile(picked) {
  useFile(picked.name, new Uint8Array(await picked.arrayBuffer()));
}

$('#midi-file').addEventListener('change', (event) => {
  if (event.target.files.length > 0) openFile(event.target.files[0]);
});
const drop = $('#drop');
drop.addEventListener('dragover', (event) => {
  event.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  if (event.dataTransfer.files.length > 0) openFile(event.dataTransfer.files[0]);
});
$('#sample').addEventListener('click', async () => {
  const response = await fetch('example.mid');
  useFile('example.mid', new Uint8Array(await response.arrayBuffer()));
});
form.addEventListener('input', (event) => {
  if (event.target === tuningMenu) takeTuningFromMenu();
  else showTuningInMenu();
  labelDefaults();
  refresh();
});
form.addEventListener('submit', (event) => event.preventDefault());
for (const button of document.querySelectorAll('#views [data-view]'))
  button.addEventListener('click', () => showView(button.dataset.view));
for (const button of document.querySelectorAll('[data-download]'))
  button.addEventListener('click', () => download(button.dataset.download));
$('#play').addEventListener('click', () => scoreApi && scoreApi.playPause());
printButton.addEventListener('click', printScore);
// A reloaded page may keep the fields as they were left.
showTuningInMenu();
labelDefaults();
