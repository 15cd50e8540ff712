// The package in a browser or a bundle: the module fetches its .wasm from
// beside itself, and files are bytes (a File's arrayBuffer(), a fetch's).
import { entry } from './core.js';

export { FretscribeError, optionArguments } from './core.js';

export const { load } = entry(() => ({}));

export async function run(data, args, options) {
  return (await load()).run(data, args, options);
}

export async function tab(data, options) {
  return (await load()).tab(data, options);
}

export async function document(data, options) {
  return (await load()).document(data, options);
}
