// The program's one run over MIDI bytes in memory, and the calls built on it.
// Shared by the package's two entries, which differ only in how the
// WebAssembly module gets its bytes and in what a file may be.
import createFretscribe from './fretscribe.js';

// The name the run gives bytes that come without one: messages and documents
// show it, as the command line shows the file it was given.
export const defaultName = 'input.mid';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// A run that ended with a failure status. The message is the program's ERROR
// line; status and output are the run's, as run() returns them.
export class FretscribeError extends Error {
  constructor(message, status, output) {
    super(message);
    this.name = 'FretscribeError';
    this.status = status;
    this.output = output;
  }
}

// Options as the command line's words: a long option per key, camelCase
// spelled with hyphens; true alone, false, null and undefined left out, a list
// joined by commas. A one-letter key is the short option, its value the next
// word. {auto: true, tuning: 'drop-d', t: 3} -> --auto --tuning=drop-d -t 3
export function optionArguments(options) {
  const words = [];
  for (const [key, value] of Object.entries(options)) {
    if (value === false || value === null || value === undefined) continue;
    const short = key.length === 1;
    const option = short ? `-${key}` : `--${key.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`)}`;
    if (value === true) {
      words.push(option);
      continue;
    }
    const text = Array.isArray(value) ? value.join(',') : String(value);
    if (short) words.push(option, text);
    else words.push(`${option}=${text}`);
  }
  return words;
}

function asBytes(data) {
  if (data instanceof Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  throw new TypeError('fretscribe: a MIDI file is given as bytes (Uint8Array, ArrayBuffer or a typed array)');
}

function failure(result) {
  const text = decoder.decode(result.output);
  const errors = text.split('\n').filter((line) => line.startsWith('ERROR:'));
  const message = errors.length > 0 ? errors.join('\n') : text.trim() || `fretscribe: the run ended with status ${result.status}`;
  return new FretscribeError(message, result.status, result.output);
}

// The calls on one loaded module. Each run holds the thread until it ends.
function bind(module) {
  // The arguments go in as the command line's words, each ended by a zero
  // byte, the program's name first and the file's name last.
  function run(data, args = [], { name = defaultName } = {}) {
    const bytes = asBytes(data);
    const words = ['fretscribe', ...args, name].map((word) => encoder.encode(`${word}\0`));
    const argsSize = words.reduce((size, word) => size + word.length, 0);
    const argsPointer = module._malloc(argsSize);
    const midiPointer = module._malloc(Math.max(bytes.length, 1));
    try {
      let at = argsPointer;
      for (const word of words) {
        module.HEAPU8.set(word, at);
        at += word.length;
      }
      module.HEAPU8.set(bytes, midiPointer);
      const status = module._fretscribe_run(argsPointer, argsSize, midiPointer, bytes.length);
      // The run may have grown the memory: HEAPU8 is looked up again.
      const output = module._fretscribe_output();
      return { status, output: module.HEAPU8.slice(output, output + module._fretscribe_output_size()) };
    } finally {
      module._free(midiPointer);
      module._free(argsPointer);
    }
  }

  function succeededBytes(data, options) {
    const { name, ...rest } = options;
    const result = run(data, optionArguments(rest), { name });
    if (result.status !== 0) throw failure(result);
    return result.output;
  }

  function succeeded(data, options) {
    return decoder.decode(succeededBytes(data, options));
  }

  function tab(data, options = {}) {
    return succeeded(data, options);
  }

  // A JSON document comes back parsed, a Guitar Pro file as its bytes, any
  // other as its text.
  function document(data, options = {}) {
    const { format = 'json', ...rest } = options;
    if (format === 'gp5') return succeededBytes(data, { format, ...rest });
    const text = succeeded(data, { format, ...rest });
    return format === 'json' ? JSON.parse(text) : text;
  }

  return { run, tab, document };
}

// The package's calls, the module loaded on the first: moduleArguments gives
// (in a promise) what Emscripten's factory is handed.
export function entry(moduleArguments) {
  let loading = null;
  function load() {
    if (loading === null) {
      loading = Promise.resolve()
        .then(moduleArguments)
        .then(createFretscribe)
        .then(bind, (error) => {
          // A failed load (a missing .wasm, say) may be tried again.
          loading = null;
          throw error;
        });
    }
    return loading;
  }
  return { load };
}
