// The packed npm package, installed offline and imported by its name in Node,
// runs as the native program does: the same bytes and status on the
// repository's MIDI files under many options, the same JSON and MusicXML
// documents, and the program's ERROR line in the exception of a failed run.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { install, midiFiles, nativeRun, scratch, source, tarball } from './installed.mjs';

const app = install('node-app');
// Imported from inside the installing project, so that the bare name goes
// through its node_modules and the package's exports, as a user's would.
fs.writeFileSync(path.join(app, 'probe.mjs'), "export * from 'fretscribe';\n");
const fretscribe = await import(pathToFileURL(path.join(app, 'probe.mjs')));
const { run, tab, document, load, FretscribeError } = fretscribe;

const decoder = new TextDecoder();
const example = path.join(source, 'examples', 'example.mid');
const files = midiFiles();

// Options as the calls take them, beside the words the command line gets.
const optionSets = [
  [{}, []],
  [{ l: true, s: true, h: true }, ['-l', '-s', '-h']],
  [{ f: true, t: 3 }, ['-f', '-t', '3']],
  [{ t: -5, o: true }, ['-t', '-5', '-o']],
  [{ g: 2, c: 7 }, ['-g', '2', '-c', '7']],
  [{ fingering: 'playable', f: true, h: true }, ['--fingering=playable', '-f', '-h']],
  [{ tuning: 'D4,A4,D5,G5,B5,E6', noDrums: true }, ['--tuning=D4,A4,D5,G5,B5,E6', '--no-drums']],
  [{ tuning: 'dadgad', capo: 2, noDrums: false, a: null }, ['--tuning=dadgad', '--capo=2']],
  [{ stringChannels: 1, l: true }, ['--string-channels=1', '-l']],
  [{ tuning: 'bass', tracks: 2 }, ['--tuning=bass', '--tracks=2']],
  [{ auto: true }, ['--auto']],
  [{ auto: true, tuning: 'drop-d', l: true }, ['--auto', '--tuning=drop-d', '-l']],
  [{ auto: true, octave: 0, chordWindow: 0 }, ['--auto', '--octave=0', '--chord-window=0']],
  [{ auto: true, 'no-drums': true, tracks: ['guitar', 'bass'], f: true, t: 2 },
    ['--auto', '--no-drums', '--tracks=guitar,bass', '-f', '-t', '2']],
  [{ listTracks: true }, ['--list-tracks']],
  [{ format: 'json', grid: [8, '8t'] }, ['--format=json', '--grid=8,8t']],
];

function errorLines(output) {
  return decoder.decode(output).split('\n').filter((line) => line.startsWith('ERROR:')).join('\n');
}

// The rejection of a failed run: the native run's ERROR line, status and output.
function failedAs(expected) {
  const message = errorLines(expected.output);
  assert.match(message, /^ERROR: /, 'the native run printed its ERROR line');
  return (error) => {
    assert.ok(error instanceof FretscribeError, `a FretscribeError, not ${error}`);
    assert.equal(error.message, message);
    assert.equal(error.status, expected.status);
    assert.ok(Buffer.from(error.output).equals(expected.output));
    return true;
  };
}

test('the tarball installs offline, needs nothing at run time and carries the program version', () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(app, 'node_modules', 'fretscribe', 'package.json'), 'utf8'));
  assert.equal(manifest.dependencies, undefined);
  const version = decoder.decode(nativeRun(['--version'], example).output).trim();
  assert.equal(`fretscribe ${manifest.version}`, version);
  assert.equal(path.basename(tarball()), `fretscribe-${manifest.version}.tgz`);
});

test('run and tab equal the command line on every file and option set', async () => {
  for (const file of files) {
    const bytes = fs.readFileSync(file);
    for (const [options, words] of optionSets) {
      const expected = nativeRun(words, file);
      const label = `${words.join(' ')} ${path.basename(file)}`;
      const actual = await run(bytes, words, { name: file });
      assert.equal(actual.status, expected.status, `status of ${label}`);
      assert.ok(Buffer.from(actual.output).equals(expected.output), `output of ${label}`);
      if (expected.status === 0) assert.equal(await tab(file, options), decoder.decode(expected.output), label);
      else await assert.rejects(tab(file, options), failedAs(expected), label);
    }
  }
});

test('documents come back as the command line writes them: JSON parsed, MusicXML as text, Guitar Pro as bytes', async () => {
  const sets = [
    [{}, []], [{ auto: true }, ['--auto']], [{ fingering: 'playable', f: true }, ['--fingering=playable', '-f']],
    [{ grid: ['8', '8t'], capo: 1 }, ['--grid=8,8t', '--capo=1']],
  ];
  for (const file of files) {
    for (const [options, words] of sets) {
      const label = `${words.join(' ')} ${path.basename(file)}`;
      const json = nativeRun([...words, '--format=json'], file);
      assert.equal(json.status, 0, label);
      assert.deepEqual(await document(file, options), JSON.parse(decoder.decode(json.output)), label);
      const musicxml = nativeRun([...words, '--format=musicxml'], file);
      assert.equal(await document(file, { ...options, format: 'musicxml' }), decoder.decode(musicxml.output), label);
      const gp5 = nativeRun([...words, '--format=gp5'], file);
      assert.deepEqual(Buffer.from(await document(file, { ...options, format: 'gp5' })), gp5.output, label);
    }
    const list = nativeRun(['--list-tracks', '--format=json'], file);
    assert.deepEqual(await document(file, { listTracks: true }), JSON.parse(decoder.decode(list.output)));
  }
});

test('a failed run throws the program ERROR line; run() returns its status', async () => {
  const bytes = fs.readFileSync(example);
  const cases = [
    ['example.mid', bytes, { tuning: 'E4' }, ['--tuning=E4']],
    ['example.mid', bytes, { g: 9 }, ['-g', '9']],
    ['example.mid', bytes, { format: 'pdf' }, ['--format=pdf']],
    ['example.mid', bytes, { listTracks: true, format: 'musicxml' }, ['--list-tracks', '--format=musicxml']],
    ['text.mid', Buffer.from('not a MIDI file\n'), {}, []],
    ['cut.mid', bytes.subarray(0, 40), {}, []],
    ['empty.mid', Buffer.alloc(0), { o: true }, ['-o']],
    // Bytes with no name are named as the package's default.
    [undefined, Buffer.from('MThd'), {}, []],
  ];
  const dir = scratch('errors');
  for (const [name, content, options, words] of cases) {
    const file = name ?? 'input.mid';
    fs.writeFileSync(path.join(dir, file), content);
    const expected = nativeRun(words, file, dir);
    assert.notEqual(expected.status, 0, `${words.join(' ')} ${file} fails`);
    await assert.rejects(tab(content, { ...options, name }), failedAs(expected), `${words.join(' ')} ${file}`);
    // A document's run may fail after other output than the text's.
    const documentWords = options.format === undefined ? ['--format=json', ...words] : words;
    await assert.rejects(document(content, { ...options, name }), failedAs(nativeRun(documentWords, file, dir)));
    const result = await run(content, words, { name });
    assert.equal(result.status, expected.status);
  }
});

test('bytes in any form give the same run, and anything else is refused', async () => {
  const bytes = fs.readFileSync(example);
  const padded = new Uint8Array(bytes.length + 24);
  padded.set(bytes, 16);
  const forms = [
    ['Buffer', bytes], ['Uint8Array', new Uint8Array(bytes)], ['ArrayBuffer', new Uint8Array(bytes).buffer],
    ['a view inside a larger buffer', new DataView(padded.buffer, 16, bytes.length)],
    ['an Int8Array', new Int8Array(padded.buffer, 16, bytes.length)],
  ];
  const dir = scratch('forms');
  fs.writeFileSync(path.join(dir, 'input.mid'), bytes);
  const expected = decoder.decode(nativeRun(['--format=json'], 'input.mid', dir).output);
  for (const [form, data] of forms) assert.equal(await tab(data, { format: 'json' }), expected, form);
  for (const wrong of [42, { length: 3 }, [77, 84, 104, 100]]) {
    await assert.rejects(run(wrong), TypeError);
    await assert.rejects(tab(wrong), TypeError);
  }
});

test('load() gives one module whose calls answer at once, run after run', async () => {
  const loaded = await load();
  assert.equal(await load(), loaded);
  const large = fs.readFileSync(path.join(source, 'tests', 'fixtures', 'random-chords.mid'));
  const small = fs.readFileSync(example);
  const dir = scratch('sync');
  fs.writeFileSync(path.join(dir, 'large.mid'), large);
  fs.writeFileSync(path.join(dir, 'small.mid'), small);
  const largeJson = nativeRun(['--format=json'], 'large.mid', dir);
  const smallTab = nativeRun([], 'small.mid', dir);
  const smallError = nativeRun(['--tuning=E4'], 'small.mid', dir);
  // A large output, then a failure, then a small output: none shows another's bytes.
  for (let round = 0; round < 3; round++) {
    const json = loaded.document(large, { name: 'large.mid' });
    assert.deepEqual(json, JSON.parse(decoder.decode(largeJson.output)));
    assert.throws(() => loaded.tab(small, { name: 'small.mid', tuning: 'E4' }), failedAs(smallError));
    const text = loaded.tab(small, { name: 'small.mid' });
    assert.equal(typeof text, 'string');
    assert.equal(text, decoder.decode(smallTab.output));
  }
});
