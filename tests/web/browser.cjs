// The page in headless Chromium: its tab text is the native program's output
// for the same options, byte for byte; errors show the program's ERROR:
// line; the downloads hold the program's documents; the track picker lists
// the program's track list and shows the picked track alone; the score view
// draws every note of the printed tracks, in notation and tab, and no drums;
// the Print button prints the score alone, laid out for the page.
//   node browser.cjs SITE_DIR FRETSCRIBE MIDIWRITE SOURCE_DIR WORK_DIR
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { openSite, settled, setOptions } = require('./page.cjs');

const [site, native, midiwrite, source, work] = process.argv.slice(2).map((arg) => path.resolve(arg));
const example = path.join(source, 'examples', 'example.mid');
fs.mkdirSync(work, { recursive: true });

function nativeRun(file, args) {
  return spawnSync(native, [...args, path.basename(file)], { cwd: path.dirname(file), input: '', maxBuffer: 1 << 28 });
}

let session;
let page;
before(async () => {
  session = await openSite(site);
  page = session.page;
  await page.goto(session.url);
  await page.waitForFunction(() => document.body.dataset.state === 'ready', { timeout: 30000 });
});
after(async () => {
  if (session) await session.close();
});

const tabText = () => page.$eval('#tab-text', (element) => element.textContent);
// Does ACTION, which opens the file NAME, and returns the state of its run.
async function loaded(name, action) {
  const state = await settled(page, action);
  assert.equal(await page.$eval('#file-name', (element) => element.textContent), name);
  return state;
}
// Clicks the button SELECTOR names. The page's click, not the mouse's: alphaTab
// may scroll the page while it draws, and a mouse click aimed before that
// lands on whatever has moved under it.
const press = (selector) => page.$eval(selector, (button) => button.click());
const clickSample = () => press('#sample');
const upload = (file) => async () => (await page.$('#midi-file')).uploadFile(file);

// The page's own default: the automatic choices.
const auto = '--auto';

test('the example, one click away, for several option sets', async () => {
  assert.equal(await loaded('example.mid', clickSample), 'done');
  // The automatic choices tab the example otherwise than the plain defaults.
  assert.notDeepEqual(nativeRun(example, [auto]).stdout, nativeRun(example, []).stdout);
  // Each form's fields, and the command line that asks for the same: --auto
  // unless unticked, and each field set, which wins over its choice.
  const cases = [
    [{}, [auto]],
    [{ '--auto': false }, []],
    [{ '--chord-window': '0' }, [auto, '--chord-window=0']],
    [{ '--auto': false, '--chord-window': 'auto', '--octave': 'auto' }, ['--octave=auto', '--chord-window=auto']],
    [{ '-l': true, '-s': true, '-h': true }, [auto, '-l', '-s', '-h']],
    [{ '-f': true, '-t': '3', '-c': '12' }, [auto, '-t', '3', '-f', '-c', '12']],
    [{ '--tuning': 'open-g', '--fingering': 'nearest' }, [auto, '--fingering=nearest', '--tuning=open-g']],
    [{ '--auto': false, '--fingering': 'playable' }, ['--fingering=playable']],
    [{ '--tuning': 'D4,A4,D5,G5,A5,D6', '-a': true }, [auto, '--tuning=D4,A4,D5,G5,A5,D6', '-a']],
    [{ '--tracks': '2', '--no-drums': true, '-o': true }, [auto, '--tracks=2', '--no-drums', '-o']],
    [{ '--tracks': 'bass' }, [auto, '--tracks=bass']],
    [{ '--octave': '-1', '-t': '2' }, [auto, '-t', '2', '--octave=-1']],
    [{ '--octave': '0' }, [auto, '--octave=0']],
    [{ '--tuning': 'dadgad', '--capo': '2', '-h': true }, [auto, '--tuning=dadgad', '--capo=2', '-h']],
    [{ '--string-channels': '1', '-l': true }, [auto, '--string-channels=1', '-l']],
    [{ '--tuning': 'bass' }, [auto, '--tuning=bass']],
    [{ '--tuning': 'B3,E4,A4,D5,G5,B5,E6', '--fingering': 'nearest' },
      [auto, '--fingering=nearest', '--tuning=B3,E4,A4,D5,G5,B5,E6']],
  ];
  for (const [fields, args] of cases) {
    assert.equal(await setOptions(page, fields), 'done', JSON.stringify(fields));
    assert.equal(await tabText(), nativeRun(example, args).stdout.toString('utf8'), JSON.stringify(fields));
  }
  assert.equal(await setOptions(page, {}), 'done');
});

// The names --tuning takes, as the manual page lists them under TUNINGS.
function manualTuningNames() {
  const manual = fs.readFileSync(path.join(source, 'docs', 'fretscribe.1'), 'utf8').replace(/\\-/g, '-');
  const tunings = manual.slice(manual.indexOf('\n.SH TUNINGS'));
  const list = tunings.slice(tunings.indexOf('takes these names'), tunings.indexOf('\n.SH', 1));
  const lines = list.slice(0, list.indexOf('\n.PP')).split('\n');
  // Each item's first line names it: ".B drop-d", or '.BR d-modal ", " dadgad'.
  return lines.flatMap((line, i) => (i > 0 && /^\.T[PQ]/.test(lines[i - 1])
    ? line.replace(/^\.BR? /, '').replace(/"/g, '').split(/[ ,]+/).filter((word) => word !== '') : []));
}

test('the Tuning menu offers every name the program takes, and each tabs as the program does', async () => {
  const names = manualTuningNames();
  const offered = await page.$$eval('#tuning-menu option', (options) => options.map((option) => option.value));
  assert.deepEqual(offered.filter((value) => value !== '' && value !== 'own').sort(), [...names].sort());
  const field = () => page.$eval('#options', (form) => form.elements.namedItem('--tuning').value);
  for (const name of names) {
    assert.equal(await settled(page, () => page.select('#tuning-menu', name)), 'done', name);
    assert.equal(await field(), name);
    assert.equal(await tabText(), nativeRun(example, [auto, `--tuning=${name}`]).stdout.toString('utf8'), name);
  }
  // The menu shows what the field holds: a name, own strings, or nothing set.
  const menu = () => page.$eval('#tuning-menu', (select) => select.value);
  for (const [tuning, shown] of [['bass5', 'bass5'], ['E3,A3,D4,G4', 'own'], ['', '']]) {
    assert.equal(await setOptions(page, { '--tuning': tuning }), 'done', tuning);
    assert.equal(await menu(), shown, tuning);
  }
  // Picking the own strings clears a name from the field.
  assert.equal(await setOptions(page, { '--tuning': 'bass' }), 'done');
  assert.equal(await settled(page, () => page.select('#tuning-menu', 'own')), 'done');
  assert.deepEqual([await field(), await menu()], ['', 'own']);
  assert.equal(await tabText(), nativeRun(example, [auto]).stdout.toString('utf8'));
  assert.equal(await setOptions(page, {}), 'done');
});

test('errors show the program\'s own ERROR: line', async () => {
  for (const [fields, args] of [[{ '--tuning': 'E4,A4' }, ['--tuning=E4,A4']], [{ '--tracks': '0' }, ['--tracks=0']],
    [{ '-t': '41' }, ['-t', '41']], [{ '-c': '9' }, ['-c', '9']], [{ '--capo': '13' }, ['--capo=13']],
    [{ '--string-channels': '17' }, ['--string-channels=17']], [{ '--tuning': '1,2,3,4,5,6,7,8,9' }, ['--tuning=1,2,3,4,5,6,7,8,9']]]) {
    const expected = nativeRun(example, args);
    assert.equal(expected.status, 255, args.join(' '));
    assert.equal(await setOptions(page, fields), 'error', JSON.stringify(fields));
    const text = expected.stdout.toString('utf8');
    assert.equal(await tabText(), text);
    assert.equal(await page.$eval('#message', (element) => element.textContent), /^ERROR:.*$/m.exec(text)[0]);
  }
  assert.equal(await setOptions(page, {}), 'done');
});

test('a picked file, and the downloads hold the program\'s bytes', async () => {
  const midi = path.join(work, 'latin1-name.mid');
  execFileSync(midiwrite, [path.join(__dirname, 'latin1-name.desc'), midi]);
  const downloads = path.join(work, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  assert.equal(await loaded('latin1-name.mid', upload(midi)), 'done');
  // Bytes that are not UTF-8 show as their Latin-1 characters.
  const shown = await tabText();
  assert.ok(shown.includes('Name: Caf\u00e9 \u00ff\u0080.'), shown);
  assert.ok(shown.includes('Name: Grün ♪.'), shown);
  for (const [format, extension, args] of [['text', 'txt', [auto]], ['json', 'json', [auto, '--format=json']],
    ['musicxml', 'musicxml', [auto, '--format=musicxml']]]) {
    await press(`[data-download="${format}"]`);
    const file = path.join(downloads, `latin1-name.${extension}`);
    const deadline = Date.now() + 10000;
    while (!fs.existsSync(file) && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
    assert.ok(fs.readFileSync(file).equals(nativeRun(midi, args).stdout), `${extension} download`);
  }
});

// The picker's options: value, label and whether it can be picked.
const pickerOptions = () => page.$$eval('#track-pick option',
  (options) => options.map((option) => [option.value, option.textContent, option.disabled]));

// What the picker must offer for the program's track list of FILE with ARGS:
// the drum tracks last, marked as drums, and not to be picked where --auto
// leaves them out (DRUMS_LEFT_OUT, as the page's default has it).
function listedOptions(file, args, drumsLeftOut = true) {
  const list = JSON.parse(nativeRun(file, [...args, '--list-tracks', '--format=json']).stdout.toString('utf8'));
  const option = (track) => {
    const name = track.name || `Track ${track.number}`;
    const octave = track.octave > 0 ? `+${track.octave}` : String(track.octave);
    const label = track.notes === 0 ? `${track.number}: ${name} (no notes)`
      : track.drums ? `${track.number}: ${name} (drums, ${track.notes} notes${drumsLeftOut ? ', left out' : ''})`
        : `${track.number}: ${name} (${track.instrument || 'no instrument'}, ${track.notes} notes, octave ${octave})`;
    return [String(track.number), label, track.notes === 0 || (drumsLeftOut && track.drums)];
  };
  return [['', 'all tracks', false], ...list.tracks.filter((track) => !track.drums).map(option),
    ...list.tracks.filter((track) => track.drums).map(option)];
}

// Picks track VALUE ('' for all) and returns the state of the page's rerun.
const pick = (value) => settled(page, () => page.select('#track-pick', value));

// Once the score view has drawn the score of the result shown: the tracks
// alphaTab drew, the notes it was given, and the clefs of its staves (a G or
// an F clef, or one an octave down, for notation, a tab clef of six or four
// lines for tab) as they show up in the page.
async function drawnScore(tracks) {
  await page.waitForFunction(() => document.querySelector('#score').dataset.run === document.body.dataset.run,
    { timeout: 60000 });
  await page.waitForFunction((tracks) => (document.querySelector('#score').textContent.match(/[\uE06D\uE06E]/g) || []).length >= tracks,
    { timeout: 10000 }, tracks);
  return page.$eval('#score', (element) => ({
    tracks: Number(element.dataset.tracks),
    notes: Number(element.dataset.notes),
    notationNotes: Number(element.dataset.notationNotes),
    notationClefs: (element.textContent.match(/[\uE050\uE052\uE062\uE064]/g) || []).length,
    tabClefs: (element.textContent.match(/[\uE06D\uE06E]/g) || []).length,
  }));
}

// The notes of a run's JSON document that the tab shows: those with a string.
function shownNotes(file, args) {
  return shownFrets(file, args).length;
}

// The notes of a run's JSON document, shown or not, each pitch of a column
// once: a note head stands for a pitch however many times it is played at once.
function allNotes(file, args) {
  const json = JSON.parse(nativeRun(file, [...args, '--format=json']).stdout.toString('utf8'));
  return json.tracks.reduce((sum, track) =>
    sum + new Set(track.notes.map((note) => `${note.column} ${note.pitch}`)).size, 0);
}

// The frets of the notes a run's tab shows, in order.
function shownFrets(file, args) {
  const json = JSON.parse(nativeRun(file, [...args, '--format=json']).stdout.toString('utf8'));
  return json.tracks.flatMap((track) => track.notes.filter((note) => note.string !== null))
    .map((note) => note.fret).sort((a, b) => a - b);
}

// The frets of the notes on the TAB staves of the score alphaTab was last
// given, in order.
const drawnFrets = () => page.evaluate(() => scoreApi.score.tracks.flatMap((track) => track.staves)
  .filter((staff) => staff.showTablature).flatMap((staff) => staff.bars).flatMap((bar) => bar.voices).flatMap((voice) => voice.beats)
  .flatMap((beat) => beat.notes).filter((note) => !note.isTieDestination).map((note) => note.fret)
  .sort((a, b) => a - b));

test('the track picker lists the program\'s tracks and shows the one picked', async () => {
  // A file with a track without notes, drums and a track on two channels.
  const midi = path.join(work, 'tracks.mid');
  execFileSync(midiwrite, [path.join(source, 'tests', 'fixtures', 'track-list', 'tracks.desc'), midi]);
  assert.equal(await loaded('tracks.mid', upload(midi)), 'done');
  assert.deepEqual(await pickerOptions(), listedOptions(midi, []));
  assert.equal(await pick('3'), 'done');
  assert.equal(await tabText(), nativeRun(midi, [auto, '--tracks=3']).stdout.toString('utf8'));

  assert.equal(await loaded('example.mid', clickSample), 'done');
  // Another file starts with all its tracks.
  assert.equal(await page.$eval('#track-pick', (select) => select.value), '');
  assert.deepEqual(await pickerOptions(), listedOptions(example, []));
  assert.equal(await pick('2'), 'done');
  const picked = [auto, '--tracks=2'];
  assert.equal(await tabText(), nativeRun(example, picked).stdout.toString('utf8'));
  // A change of the form keeps the pick, and the list follows the strings.
  assert.equal(await settled(page, () => page.evaluate(() => {
    document.querySelector('#options').elements.namedItem('--tuning').value = 'E3,A3,D4,G4,B4,E5';
    document.querySelector('#options').dispatchEvent(new Event('input', { bubbles: true }));
  })), 'done');
  const retuned = ['--tuning=E3,A3,D4,G4,B4,E5'];
  assert.deepEqual(await pickerOptions(), listedOptions(example, retuned));
  assert.equal(await tabText(),
    nativeRun(example, [auto, ...retuned, '--tracks=2']).stdout.toString('utf8'));
  // The form's own track list narrows the picker's; a pick it leaves out is dropped.
  assert.equal(await setOptions(page, { '--tracks': '1' }), 'done');
  assert.deepEqual(await pickerOptions(), listedOptions(example, ['--tracks=1']));
  assert.equal(await page.$eval('#track-pick', (select) => select.value), '');

  // The score view draws the picked track alone.
  assert.equal(await setOptions(page, {}), 'done');
  assert.equal(await pick('2'), 'done');
  await press('[data-view="score"]');
  const score = await drawnScore(1);
  assert.equal(score.tracks, 1);
  assert.equal(score.notes, shownNotes(example, [...picked, '--no-drums']));
  assert.equal(score.notationClefs, score.tabClefs);
  assert.equal(await pick(''), 'done');
  await press('[data-view="tab"]');
  assert.deepEqual(session.problems, []);
});

test('the score view draws every printed track of the example, in notation and tab', async () => {
  assert.equal(await loaded('example.mid', clickSample), 'done');
  await press('[data-view="score"]');
  const score = await drawnScore(2);
  // Both tracks, each as a staff of notation over one of tab.
  assert.equal(score.tracks, 2);
  assert.ok(score.tabClefs >= 2);
  assert.equal(score.notationClefs, score.tabClefs);
  // The score holds the notes the tab shows.
  const notes = shownNotes(example, [auto]);
  assert.ok(notes > 0);
  assert.equal(score.notes, notes);
  assert.deepEqual(session.problems, []);
});

test('drums: the picker lists them last, as drums, and the score view leaves them out', async () => {
  const midi = path.join(work, 'drums-first.mid');
  execFileSync(midiwrite, [path.join(__dirname, 'drums-first.desc'), midi]);
  assert.equal(await loaded('drums-first.mid', upload(midi)), 'done');
  // The file's first track is its kit; the guitar comes first in the picker,
  // and the kit, which --auto leaves out, cannot be picked.
  let options = await pickerOptions();
  assert.deepEqual(options, listedOptions(midi, []));
  assert.deepEqual(options.slice(1), [['2', '2: Guitar (Acoustic Guitar (steel), 4 notes, octave +1)', false],
    ['1', '1: Kit (drums, 6 notes, left out)', true]]);

  // Without --auto, and in the octave that gives the kit frets, it prints as
  // drums; the score still leaves it out.
  const plain = ['--octave=auto'];
  assert.equal(await setOptions(page, { '--auto': false, '--octave': 'auto' }), 'done');
  options = await pickerOptions();
  assert.deepEqual(options, listedOptions(midi, [], false));
  assert.deepEqual(options[2], ['1', '1: Kit (drums, 6 notes)', false]);
  await press('[data-view="score"]');
  const score = await drawnScore(1);
  assert.equal(score.tracks, 1);
  // The guitar's notes alone, fewer than those of both tracks.
  const guitar = shownNotes(midi, [...plain, '--tracks=2']);
  assert.equal(score.notes, guitar);
  assert.ok(shownNotes(midi, plain) > guitar);
  assert.equal(score.notationClefs, score.tabClefs);

  // The kit picked: the tab shows it as the program prints it, the score nothing.
  assert.equal(await pick('1'), 'done');
  assert.equal(await tabText(), nativeRun(midi, [...plain, '--tracks=1']).stdout.toString('utf8'));
  await page.waitForFunction(() => document.querySelector('#score').dataset.run === document.body.dataset.run);
  assert.deepEqual(await page.$eval('#score', (element) => [element.dataset.tracks, element.hidden]), ['0', true]);
  assert.match(await page.$eval('#score-status', (element) => element.textContent), /drum/);

  assert.equal(await pick(''), 'done');
  assert.equal((await drawnScore(1)).notes, guitar);
  await press('[data-view="tab"]');
  assert.equal(await setOptions(page, {}), 'done');
  assert.deepEqual(session.problems, []);
});

test('drums in a guitar\'s track: the score draws the guitar\'s notes alone', async () => {
  const midi = path.join(work, 'drums-in-guitar-track.mid');
  execFileSync(midiwrite, [path.join(__dirname, 'drums-in-guitar-track.desc'), midi]);
  assert.equal(await loaded('drums-in-guitar-track.mid', upload(midi)), 'done');
  // Two octaves up, the kit's notes get frets in the tab.
  const plain = ['--octave=2'];
  assert.equal(await setOptions(page, { '--auto': false, '--octave': '2' }), 'done');
  assert.equal(await tabText(), nativeRun(midi, plain).stdout.toString('utf8'));
  const guitar = shownFrets(midi, [...plain, '--no-drums']);
  assert.ok(guitar.length > 0);
  assert.notDeepEqual(shownFrets(midi, plain), guitar);
  await press('[data-view="score"]');
  const score = await drawnScore(1);
  assert.equal(score.notes, guitar.length);
  assert.deepEqual(await drawnFrets(), guitar);
  await press('[data-view="tab"]');
  assert.equal(await setOptions(page, {}), 'done');
  assert.deepEqual(session.problems, []);
});

// The Print button's state, and whether the score it would print is that of
// the result shown, read at one moment.
const printState = () => page.evaluate(() => ({
  disabled: document.querySelector('#print').disabled,
  drawn: document.querySelector('#score').dataset.run === document.body.dataset.run,
}));

// Whether each of the page's parts SELECTORS name takes room on the page.
const shown = (selectors) => page.evaluate((selectors) => Object.fromEntries(selectors.map((selector) =>
  [selector, document.querySelector(selector).getClientRects().length > 0])), selectors);

test('the Print button prints the score alone, laid out at the page\'s width', async () => {
  // A long piece: more systems than the window shows at once.
  const midi = path.join(work, 'long.mid');
  execFileSync(midiwrite, ['--synthetic', '300', '1', midi, '1']);
  assert.equal(await loaded('long.mid', upload(midi)), 'done');
  // No score of this file is drawn yet.
  assert.deepEqual(await printState(), { disabled: true, drawn: false });
  await press('[data-view="score"]');
  await drawnScore(1);
  assert.deepEqual(await printState(), { disabled: false, drawn: true });
  // Another result: disabled until its score is drawn.
  assert.equal(await setOptions(page, { '--tuning': 'drop-d' }), 'done');
  const state = await printState();
  assert.equal(state.disabled, !state.drawn);
  await drawnScore(1);
  assert.deepEqual(await printState(), { disabled: false, drawn: true });
  const screenWidth = await page.$eval('#score .at-surface', (surface) => surface.getBoundingClientRect().width);

  // The browser's print dialog, replaced by a double that notes how the
  // score is laid out when it is called.
  await page.evaluate(() => {
    window.printCalls = [];
    window.browserPrint = window.print;
    window.print = () => {
      const surface = document.querySelector('#score .at-surface');
      const systems = [...surface.children];
      window.printCalls.push({
        width: surface.getBoundingClientRect().width,
        systems: systems.length,
        drawn: systems.filter((system) => system.childElementCount > 0).length,
      });
    };
  });
  await press('#print');
  await page.waitForFunction(() => window.printCalls.length > 0, { timeout: 30000 });
  const [call] = await page.evaluate(() => window.printCalls);
  // Every system drawn (the screen draws those in view alone), on the width
  // of an A4 page (210 mm at 96 CSS pixels an inch), narrower than the screen's.
  assert.ok(call.systems > 5, JSON.stringify(call));
  assert.equal(call.drawn, call.systems);
  assert.ok(call.width <= 210 / 25.4 * 96, JSON.stringify(call));
  assert.ok(call.width < screenWidth);
  // The document has no title: the page is titled with the file's name.
  assert.equal(times(await drawnTexts(), 'long'), 1);
  // Printed, the page is the score alone.
  await page.emulateMediaType('print');
  assert.deepEqual(await shown(['header', '#source', '#options', '#views', '#tab-view', '#play', '#print', '#score']),
    { header: false, '#source': false, '#options': false, '#views': false, '#tab-view': false, '#play': false,
      '#print': false, '#score': true });
  await page.emulateMediaType(null);

  // Once the browser has printed, the screen's layout again, and the button
  // ready for another print.
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  await page.waitForFunction(() => !document.querySelector('#print').disabled, { timeout: 30000 });
  assert.equal(await page.$eval('#score .at-surface', (surface) => surface.getBoundingClientRect().width), screenWidth);
  assert.equal(await page.evaluate(() => window.printCalls.length), 1);
  await page.evaluate(() => { window.print = window.browserPrint; });
  await press('[data-view="tab"]');
  assert.equal(await setOptions(page, {}), 'done');
  assert.deepEqual(session.problems, []);
});

// The staves of each track of the score alphaTab was last given, as drawn:
// whether notation, whether tab, the voices that hold its notes (the first
// is drawn as the staff's own, the others greyed), and the notes, lyrics and
// chords it holds.
const drawnStaves = () => page.evaluate(() => scoreApi.score.tracks.map((track) => track.staves.map((staff) => {
  const beats = staff.bars.flatMap((bar) => bar.voices).flatMap((voice) => voice.beats);
  return {
    notation: staff.showStandardNotation,
    tab: staff.showTablature,
    voices: [...new Set(beats.filter((beat) => beat.notes.length > 0).map((beat) => beat.voice.index))],
    notes: beats.flatMap((beat) => beat.notes).filter((note) => !note.isTieDestination).length,
    lyrics: beats.flatMap((beat) => beat.lyrics || []),
    chords: beats.filter((beat) => beat.hasChord).map((beat) => [beat.chord.name, beat.chord.strings.join(' ')]),
  };
})));

// Waits for every system of a score that fits the window to be drawn: on
// screen alphaTab draws the systems in view, once they come into view.
async function everySystemDrawn() {
  await page.$eval('#score', (element) => element.scrollIntoView());
  await page.waitForFunction(() => [...document.querySelector('#score .at-surface').children]
    .every((system) => system.childElementCount > 0), { timeout: 10000 });
}

// The texts of the drawn score, each as often as it is drawn.
const drawnTexts = () => page.$$eval('#score text', (texts) => texts.map((text) => text.textContent));
const times = (texts, text) => texts.filter((each) => each === text).length;

test('a part of two staves is drawn once, notation over tab, with its lyrics and chord diagrams', async () => {
  assert.equal(await loaded('example.mid', clickSample), 'done');
  await press('[data-view="score"]');
  await drawnScore(2);
  // A document written by hand: a guitar of two staves with lyrics and
  // chords, and a bass of a TAB staff alone. Drawn as the page draws the
  // program's documents.
  const bytes = [...fs.readFileSync(path.join(__dirname, 'two-staves.musicxml'))];
  await page.evaluate(async (bytes) => {
    const score = scoreOf(new Uint8Array(bytes));
    await draw(generation, () => scoreApi.renderScore(score, score.tracks.map((track) => track.index)));
  }, bytes);
  await everySystemDrawn();
  assert.deepEqual(await drawnStaves(), [
    [
      // Every note on the notation staff, with the lyrics and chords.
      { notation: true, tab: false, voices: [0], notes: 4, lyrics: ['Hel-', 'lo', 'world'],
        chords: [['C', '0 1 0 2 3 -1'], ['G7', '1 0 0 0 2 3']] },
      // The notes the strings play on the TAB staff, no notation drawn from
      // it; the document's voice 5 is the staff's first.
      { notation: false, tab: true, voices: [0], notes: 3, lyrics: [], chords: [] },
    ],
    // A TAB staff alone: drawn as notation over tab.
    [{ notation: true, tab: true, voices: [0], notes: 2, lyrics: [], chords: [] }],
  ]);
  // One notation and one tab clef a part; the syllables under their notes;
  // each chord's symbol over its beat and over its diagram above the score.
  const drawn = await page.$eval('#score', (element) => element.textContent);
  assert.equal((drawn.match(/[\uE050\uE052\uE062\uE064]/g) || []).length, 2);
  assert.equal((drawn.match(/[\uE06D\uE06E]/g) || []).length, 2);
  const texts = await drawnTexts();
  for (const syllable of ['Hel-', 'lo', 'world']) assert.equal(times(texts, syllable), 1, syllable);
  for (const chord of ['C', 'G7']) assert.equal(times(texts, chord), 2, chord);
  // The page's own score again.
  assert.equal(await setOptions(page, {}), 'done');
  await drawnScore(2);
  await press('[data-view="tab"]');
  assert.deepEqual(session.problems, []);
});

test('each part of the program\'s score is drawn once: every note in the notation, over the strings\' notes in tab', async () => {
  // A piece whose tab leaves notes out without --auto, and a bass, whose
  // notation is in the bass clef.
  const long = path.join(work, 'long.mid');
  execFileSync(midiwrite, ['--synthetic', '300', '1', long, '1']);
  const bass = path.join(work, 'walking-bass.mid');
  execFileSync(midiwrite, [path.join(source, 'tests', 'fixtures', 'documents', 'walking-bass.desc'), bass]);
  for (const [file, fields, args, tracks] of [[example, {}, [auto], 2], [long, { '--auto': false }, [], 1],
    [bass, {}, [auto], 1]]) {
    const name = path.basename(file);
    assert.equal(await loaded(name, upload(file)), 'done');
    assert.equal(await setOptions(page, fields), 'done');
    await press('[data-view="score"]');
    const score = await drawnScore(tracks);
    assert.equal(score.tracks, tracks, name);
    // Each part a notation staff over a TAB staff, each drawn as itself.
    const staves = (await drawnStaves()).map((track) => track.map(({ notation, tab, voices }) => ({ notation, tab, voices })));
    assert.deepEqual(staves, Array(tracks).fill([{ notation: true, tab: false, voices: [0] },
      { notation: false, tab: true, voices: [0] }]), name);
    assert.equal(score.notationClefs, score.tabClefs, name);
    const scoreArgs = [...args, '--no-drums'];
    assert.equal(score.notationNotes, allNotes(file, scoreArgs), name);
    assert.equal(score.notes, shownNotes(file, scoreArgs), name);
  }
  assert.ok(shownNotes(long, []) < allNotes(long, []));
  await press('[data-view="tab"]');
  assert.equal(await setOptions(page, {}), 'done');
  assert.deepEqual(session.problems, []);
});

// Each track's chord changes in a run's JSON document: symbol and frets from
// the highest string (-1 for one not played), as alphaTab keeps a chord.
function documentChords(file, args) {
  const json = JSON.parse(nativeRun(file, [...args, '--format=json']).stdout.toString('utf8'));
  return json.tracks.map((track) => (track.chords || []).map((chord) =>
    [chord.symbol, chord.frets.map((fret) => (fret === null ? -1 : fret)).join(' ')]));
}

test('chord symbols over the notation as the document names them, a diagram of each above the score', async () => {
  const progression = path.join(work, 'progression.mid');
  execFileSync(midiwrite, [path.join(source, 'tests', 'fixtures', 'documents', 'progression.desc'), progression]);
  // The example's strummed chords, and a progression of slash chords and
  // chords whose symbols say a degree (D7sus4, Cadd9, Bb/D, F/C).
  for (const [file, tracks] of [[example, 2], [progression, 2]]) {
    const name = path.basename(file);
    assert.equal(await loaded(name, upload(file)), 'done');
    await press('[data-view="score"]');
    await drawnScore(tracks);
    const expected = documentChords(file, [auto, '--no-drums']);
    assert.ok(expected.flat().length > 0, name);
    assert.deepEqual((await drawnStaves()).map((track) => track.flatMap((staff) => staff.chords)), expected, name);
    // Each symbol over each of its changes, and over the diagram of each of
    // its shapes.
    await everySystemDrawn();
    const texts = await drawnTexts();
    for (const symbol of new Set(expected.flat().map(([symbol]) => symbol))) {
      const changes = expected.flat().filter(([each]) => each === symbol);
      const shapes = new Set(changes.map(([, frets]) => frets)).size;
      assert.equal(times(texts, symbol), changes.length + shapes, `${name}: ${symbol}`);
    }
  }
  await press('[data-view="tab"]');
  assert.deepEqual(session.problems, []);
});

// Each part's syllables in a run's MusicXML document, in order, as a singer
// reads them: a hyphen after a syllable the word goes on from.
function documentSyllables(file, args) {
  const xml = nativeRun(file, [...args, '--format=musicxml']).stdout.toString('utf8');
  return xml.split('<part id=').slice(1).map((part) => [...part.matchAll(
    /<lyric[^>]*>\s*<syllabic>(\w+)<\/syllabic>\s*<text>([^<]*)<\/text>/g)]
    .map(([, syllabic, text]) => text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
      .replace(/&apos;/g, "'").replace(/&amp;/g, '&') + (syllabic === 'begin' || syllabic === 'middle' ? '-' : '')));
}

test('lyrics under their notes, a hyphen where a word goes on', async () => {
  // A karaoke file's text events, and a melody's own lyric events.
  for (const [fixture, tracks] of [['karaoke', 2], ['lyric-events', 1]]) {
    const file = path.join(work, `${fixture}.mid`);
    execFileSync(midiwrite, [path.join(source, 'tests', 'fixtures', 'documents', `${fixture}.desc`), file]);
    assert.equal(await loaded(`${fixture}.mid`, upload(file)), 'done');
    await press('[data-view="score"]');
    await drawnScore(tracks);
    const expected = documentSyllables(file, [auto, '--no-drums']);
    assert.ok(expected.flat().some((syllable) => syllable.endsWith('-')), fixture);
    assert.deepEqual((await drawnStaves()).map((track) => track.flatMap((staff) => staff.lyrics)), expected, fixture);
    await everySystemDrawn();
    const texts = await drawnTexts();
    for (const syllable of new Set(expected.flat())) {
      assert.equal(times(texts, syllable), expected.flat().filter((each) => each === syllable).length,
        `${fixture}: ${syllable}`);
    }
  }
  await press('[data-view="tab"]');
  assert.deepEqual(session.problems, []);
});
