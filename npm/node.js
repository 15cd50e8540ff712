// The package in Node: the .wasm is read from beside this file (Node's fetch
// takes no file URLs), and tab() and document() take a path as well as bytes.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';

import { entry } from './core.js';

export { FretscribeError, optionArguments } from './core.js';

export const { load } = entry(async () => ({ wasmBinary: await readFile(new URL('./fretscribe.wasm', import.meta.url)) }));

// A path names the file as the command line would; options.name still wins.
async function file(input, options = {}) {
  if (typeof input === 'string' || input instanceof URL) {
    const name = input instanceof URL ? fileURLToPath(input) : input;
    return { bytes: await readFile(input), options: { ...options, name: options.name ?? name } };
  }
  return { bytes: input, options };
}

export async function run(data, args, options) {
  return (await load()).run(data, args, options);
}

export async function tab(input, options) {
  const [fretscribe, { bytes, options: all }] = await Promise.all([load(), file(input, options)]);
  return fretscribe.tab(bytes, all);
}

export async function document(input, options) {
  const [fretscribe, { bytes, options: all }] = await Promise.all([load(), file(input, options)]);
  return fretscribe.document(bytes, all);
}
