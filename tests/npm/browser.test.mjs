// The packed npm package in headless Chromium: installed offline into a
// served folder, imported by its name through an import map on the page and
// by its path in a module worker, it runs as the native program does.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { install, nativeRun, scratch, source, written } from './installed.mjs';

// The web tests' server and browser, and puppeteer-core through NODE_PATH.
const { openSite } = createRequire(import.meta.url)('../web/page.cjs');

const site = install('browser-site');
fs.writeFileSync(path.join(site, 'index.html'), `<!doctype html>
<meta charset="utf-8">
<title>fretscribe package</title>
<script type="importmap">{ "imports": { "fretscribe": "./node_modules/fretscribe/index.js" } }</script>
<script type="module">
  import * as fretscribe from 'fretscribe';
  window.fretscribe = fretscribe;
  document.body.dataset.ready = 'yes';
</script>
<body></body>
`);
fs.writeFileSync(path.join(site, 'worker.js'), `
import { tab } from './node_modules/fretscribe/index.js';
onmessage = async ({ data }) => {
  try {
    postMessage({ text: await tab(data.bytes, data.options) });
  } catch (error) {
    postMessage({ error: error.message });
  }
};
`);

const decoder = new TextDecoder();
const examples = path.join(source, 'examples');
const files = [
  path.join(examples, 'example.mid'), path.join(examples, 'chords.mid'),
  written(path.join(source, 'tests', 'web', 'latin1-name.desc')),
];

let opened;
before(async () => {
  opened = await openSite(site);
  await opened.page.goto(opened.url);
  await opened.page.waitForFunction(() => document.body.dataset.ready === 'yes', { timeout: 30000 });
});
after(async () => {
  if (opened) await opened.close();
});

// One call of the page's package on BYTES; the result as plain values.
function onPage(call, bytes, ...rest) {
  return opened.page.evaluate(async (call, bytes, ...rest) => {
    try {
      const result = await window.fretscribe[call](new Uint8Array(bytes), ...rest);
      if (call === 'run') return { status: result.status, output: Array.from(result.output) };
      return { value: result };
    } catch (error) {
      return { error: error.message, name: error.name, status: error.status };
    }
  }, call, Array.from(bytes), ...rest);
}

test('run, tab and document on the page equal the command line', async () => {
  const sets = [
    [{}, []], [{ auto: true, tuning: 'drop-d' }, ['--auto', '--tuning=drop-d']], [{ f: true, t: 3, l: true }, ['-f', '-t', '3', '-l']],
    [{ fingering: 'playable', noDrums: true }, ['--fingering=playable', '--no-drums']],
  ];
  for (const file of files) {
    const bytes = fs.readFileSync(file);
    const name = path.basename(file);
    const cwd = path.dirname(file);
    for (const [options, words] of sets) {
      const label = `${words.join(' ')} ${name}`;
      const expected = nativeRun(words, name, cwd);
      assert.equal(expected.status, 0, label);
      const ran = await onPage('run', bytes, words, { name });
      assert.equal(ran.status, 0, label);
      assert.ok(Buffer.from(ran.output).equals(expected.output), `bytes of ${label}`);
      assert.deepEqual(await onPage('tab', bytes, { ...options, name }), { value: decoder.decode(expected.output) }, label);
      const json = nativeRun([...words, '--format=json'], name, cwd);
      assert.deepEqual(await onPage('document', bytes, { ...options, name }),
        { value: JSON.parse(decoder.decode(json.output)) }, label);
    }
  }
  assert.deepEqual(opened.problems, []);
});

test('a failed run on the page throws the program ERROR line', async () => {
  const dir = scratch('browser-errors');
  const example = fs.readFileSync(path.join(examples, 'example.mid'));
  for (const [name, bytes, options, words] of [
    ['example.mid', example, { tuning: 'E4' }, ['--tuning=E4']],
    ['input.mid', Buffer.from('not a MIDI file\n'), {}, []],
  ]) {
    fs.writeFileSync(path.join(dir, name), bytes);
    const expected = nativeRun(words, name, dir);
    const message = decoder.decode(expected.output).trim();
    assert.match(message, /^ERROR: /);
    const shown = await onPage('tab', bytes, name === 'input.mid' ? options : { ...options, name });
    assert.deepEqual(shown, { error: message, name: 'FretscribeError', status: expected.status });
  }
});

test('a module worker imports the package and gives the same tab', async () => {
  const file = path.join(examples, 'chords.mid');
  const expected = nativeRun(['--auto'], 'chords.mid', examples);
  const shown = await opened.page.evaluate((bytes) => new Promise((resolve, reject) => {
    const worker = new Worker('worker.js', { type: 'module' });
    worker.onmessage = ({ data }) => resolve(data);
    worker.onerror = (event) => reject(new Error(event.message || 'the worker failed'));
    worker.postMessage({ bytes: new Uint8Array(bytes), options: { auto: true, name: 'chords.mid' } });
  }), Array.from(fs.readFileSync(file)));
  assert.deepEqual(shown, { text: decoder.decode(expected.output) });
});
