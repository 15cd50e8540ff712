// Runs the program off the page's thread: a run holds the thread it is on
// until it ends, and a large file takes a while.
'use strict';
importScripts('fretscribe.js', 'fretscribe-run.js');

let file = null; // { name, bytes }: the MIDI file the runs read
const ready = createFretscribe().then(
  (module) => {
    postMessage({ type: 'ready' });
    return module;
  },
  (error) => {
    postMessage({ type: 'failed', message: String(error) });
    throw error;
  });

onmessage = async (event) => {
  const message = event.data;
  if (message.type === 'file') {
    file = { name: message.name, bytes: message.bytes };
    return;
  }
  const module = await ready;
  const started = performance.now();
  const result = runFretscribe(module, message.args, file.name, file.bytes);
  const milliseconds = performance.now() - started;
  postMessage({ type: 'result', id: message.id, status: result.status, output: result.output, milliseconds },
    [result.output.buffer]);
};
