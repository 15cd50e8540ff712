// The package's calls, in Node and the browser alike; in Node, tab() and
// document() take a path (string or file URL) as well as bytes.

/** A MIDI file's bytes. */
export type MidiBytes = Uint8Array | ArrayBuffer | ArrayBufferView;
/** A MIDI file: bytes, or in Node a path. */
export type MidiInput = MidiBytes | string | URL;

/**
 * Command-line options by name: `{ auto: true, tuning: 'drop-d', chordWindow: 0, t: 3 }`
 * is `--auto --tuning=drop-d --chord-window=0 -t 3`. `name` is the file's name
 * the messages and documents show (default `input.mid`).
 */
export interface Options {
  name?: string;
  [option: string]: string | number | boolean | null | undefined | Array<string | number>;
}

export interface RunResult {
  /** The exit status the command line would give: 0 after a complete run. */
  status: number;
  /** The bytes the program wrote: its tab, document or messages. */
  output: Uint8Array;
}

/** Thrown by tab() and document() when the run fails; message is the program's ERROR line. */
export class FretscribeError extends Error {
  status: number;
  output: Uint8Array;
}

/** The calls on a loaded module, run at once on the calling thread. */
export interface Fretscribe {
  run(data: MidiBytes, args?: string[], options?: { name?: string }): RunResult;
  tab(data: MidiBytes, options?: Options): string;
  document(data: MidiBytes, options?: Options): any;
}

/** Loads the WebAssembly module once; later calls share it. */
export function load(): Promise<Fretscribe>;
/** Runs the program with the command line's words; the file's name goes last. */
export function run(data: MidiBytes, args?: string[], options?: { name?: string }): Promise<RunResult>;
/** The tab (or any output) as text. */
export function tab(data: MidiInput, options?: Options): Promise<string>;
/** The JSON document, parsed; a Guitar Pro file (gp5), its bytes; with another format, its text. */
export function document(data: MidiInput, options?: Options): Promise<any>;
/** The command line's words for options. */
export function optionArguments(options: Options): string[];
