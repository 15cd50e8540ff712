// The WebAssembly module, run in Node through the page's own entry, prints
// what the native program prints, byte for byte and with the same exit
// status: on the shipped examples, the fixtures and files the writer makes,
// for many option sets, error paths, the README's and the manual's samples,
// and the stored expected tabs.
//   node node-golden.cjs WEB_DIR FRETSCRIBE MIDIWRITE SOURCE_DIR WORK_DIR
'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');


const [webDir, native, midiwrite, source, work] = process.argv.slice(2).map((arg) => path.resolve(arg));
const createFretscribe = require(path.resolve(webDir, 'fretscribe.js'));
const { runFretscribe } = require(path.resolve(webDir, 'fretscribe-run.js'));
// Node's fetch takes no file paths: the module is handed its bytes.
const ready = createFretscribe({ wasmBinary: fs.readFileSync(path.resolve(webDir, 'fretscribe.wasm')) });

fs.mkdirSync(work, { recursive: true });
function written(description) {
  const midi = path.join(work, path.basename(description).replace(/\.desc$/, '.mid'));
  execFileSync(midiwrite, [description, midi]);
  return midi;
}

// Both builds run on FILE named by its base name, from its own folder, so
// that the messages that name it match, and as "fretscribe", the name the
// usage text shows. A null FILE runs with no file named.
async function compare(file, args) {
  const module = await ready;
  const name = file === null ? null : path.basename(file);
  const bytes = file === null ? new Uint8Array(0) : fs.readFileSync(file);
  const expected = spawnSync(native, file === null ? args : [...args, name],
    // A score of notation over tab passes a megabyte, spawnSync's default limit.
    { argv0: 'fretscribe', cwd: file === null ? work : path.dirname(file), input: '', maxBuffer: 1 << 28 });
  const actual = runFretscribe(module, args, name, bytes);
  assert.equal(actual.status, expected.status, `status of ${args.join(' ')} ${name}`);
  assert.ok(Buffer.from(actual.output).equals(expected.stdout),
    `output of ${args.join(' ')} ${name} differs:\n${firstDifference(expected.stdout, Buffer.from(actual.output))}`);
  return actual;
}

function firstDifference(expected, actual) {
  let i = 0;
  while (i < expected.length && i < actual.length && expected[i] === actual[i]) i++;
  const around = (buffer) => JSON.stringify(buffer.subarray(Math.max(0, i - 40), i + 40).toString('latin1'));
  return `at byte ${i}: native ${around(expected)}\nwasm   ${around(actual)}`;
}

const examples = path.join(source, 'examples');
const fixtures = path.join(source, 'tests', 'fixtures');
const optionSets = [
  [], ['-l', '-s', '-h'], ['-f', '-t', '3'], ['-t', '-5', '-o'], ['-g', '1'], ['-g', '2', '-c', '7'],
  ['-g', '3', '-l'], ['--fingering=playable'], ['--fingering=playable', '-f', '-h'],
  ['--tuning=D4,A4,D5,G5,B5,E6'], ['--no-drums'], ['--tracks=2'], ['-a'], ['-p', '-a'], ['-d'],
  ['-w', '-l'], ['--format=json'], ['--format=musicxml'], ['--format=musicxml', '--grid=8,8t'],
  ['--format=json', '--fingering=playable', '-f'], ['--list-tracks'], ['--list-tracks', '--format=json', '-f', '-t', '3'],
  ['--tuning=dadgad', '--capo=2', '-h'], ['--capo=3', '--format=musicxml'], ['--string-channels=1', '-l'],
  ['--string-channels=2', '--format=json', '--capo=1'], ['--tuning=bass'],
  ['--tuning=B2,E3,A3,D4,G4', '-l', '-s', '-h'], ['--tuning=eight-string', '-f', '--fingering=playable'],
  ['--tuning=seven-string', '--format=musicxml'], ['--tuning=bass5', '--format=json', '--fingering=playable'],
  // The page's runs: --auto, with the fields set beside it, and the score's.
  ['--auto'], ['--auto', '--tuning=drop-d', '-l'], ['--auto', '--fingering=nearest', '-h'],
  ['--auto', '--octave=0', '--format=json'], ['--auto', '--chord-window=0'], ['--auto', '--no-drums', '--format=musicxml'],
  ['--auto', '--tracks=guitar,bass', '-f', '-t', '2'], ['--list-tracks', '--format=json', '--tuning=bass'],
];

test('every option set on the examples and the writer-made files', async () => {
  const files = [
    path.join(examples, 'example.mid'), path.join(examples, 'chords.mid'), path.join(fixtures, 'random-chords.mid'),
    ...['band', 'meters', 'triplets'].map((name) => written(path.join(fixtures, 'documents', `${name}.desc`))),
    written(path.join(fixtures, 'track-list', 'tracks.desc')),
    written(path.join(__dirname, 'latin1-name.desc')),
  ];
  for (const file of files) for (const args of optionSets) await compare(file, args);
});

test('track names keep their bytes, whatever their encoding', async () => {
  const result = await compare(written(path.join(__dirname, 'latin1-name.desc')), []);
  const output = Buffer.from(result.output);
  assert.ok(output.includes(Buffer.from('Caf\xe9 \xff\x80', 'latin1')));
  assert.ok(output.includes(Buffer.from('Grün ♪')));
});

test('errors end the same way', async () => {
  const example = path.join(examples, 'example.mid');
  for (const args of [['-g', '9'], ['-t'], ['-c', 'x'], ['-q'], ['--tuning=E4,A4'], ['--tracks=0'],
    ['--format=pdf'], ['--fingering=best'], ['--grid=5'], ['--help'], ['--version'], ['--list-tracks', '-a'],
    ['--list-tracks', '--format=musicxml']]) {
    await compare(example, args);
  }
  const bytes = fs.readFileSync(example);
  const broken = [
    ['empty.mid', Buffer.alloc(0)], ['cut.mid', bytes.subarray(0, 40)], ['header.mid', bytes.subarray(0, 14)],
    ['text.mid', Buffer.from('not a MIDI file\n')],
  ];
  for (const [name, content] of broken) {
    const file = path.join(work, name);
    fs.writeFileSync(file, content);
    for (const args of [[], ['-o', '-d']]) {
      const result = await compare(file, args);
      assert.notEqual(result.status, 0, `${name} ${args.join(' ')} must fail`);
    }
  }
});

test('the stored tabs of the random chords', async () => {
  const module = await ready;
  const bytes = fs.readFileSync(path.join(fixtures, 'random-chords.mid'));
  for (const [args, expected] of [[[], 'random-chords.playable.txt'],
    [['-f', '-t', '3', '-g', '1', '-l'], 'random-chords.playable-f-t3-g1-l.txt']]) {
    const result = runFretscribe(module, [...args, '--fingering=playable'], 'random-chords.mid', bytes);
    assert.equal(result.status, 0);
    assert.ok(Buffer.from(result.output).equals(fs.readFileSync(path.join(fixtures, expected))), expected);
  }
});

// "$ fretscribe ARGS" lines of the README and the manual page's source.
test('the samples of the README and the manual', async () => {
  const commands = new Set();
  for (const doc of ['README.md', 'docs/fretscribe.1']) {
    for (const line of fs.readFileSync(path.join(source, doc), 'utf8').split('\n')) {
      const match = /^\s*\$ (fretscribe|scripts\/example)( .*)?$/.exec(line.replace(/\\-/g, '-'));
      if (match) commands.add((match[2] || '') + (match[1] === 'scripts/example' ? ' examples/example.mid' : ''));
    }
  }
  assert.ok(commands.size >= 8, `only ${commands.size} samples found`);
  for (const command of commands) {
    const words = command.split(' ').filter((word) => word !== '');
    const midi = words.length > 0 && words[words.length - 1].endsWith('.mid') ? words.pop() : null;
    await compare(midi === null ? null : path.join(source, midi), words);
  }
});
