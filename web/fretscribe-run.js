// Runs the program's WebAssembly module once: the same entry serves the
// page's worker and the Node tests. Returns the exit status and the output
// as bytes, untouched, so that names in any encoding come back as written.
'use strict';

// midiName, when not null, goes last on the command line, as the file the
// run reads midiBytes as.
function runFretscribe(module, args, midiName, midiBytes) {
  const encoder = new TextEncoder();
  const line = ['fretscribe', ...args];
  if (midiName !== null) line.push(midiName);
  const words = line.map((word) => encoder.encode(word + '\0'));
  const argsSize = words.reduce((size, word) => size + word.length, 0);
  const argsPointer = module._malloc(Math.max(argsSize, 1));
  const midiPointer = module._malloc(Math.max(midiBytes.length, 1));
  try {
    let at = argsPointer;
    for (const word of words) {
      module.HEAPU8.set(word, at);
      at += word.length;
    }
    module.HEAPU8.set(midiBytes, midiPointer);
    const status = module._fretscribe_run(argsPointer, argsSize, midiPointer, midiBytes.length);
    // The run may have grown the memory: HEAPU8 is looked up again.
    const output = module._fretscribe_output();
    const outputBytes = module.HEAPU8.slice(output, output + module._fretscribe_output_size());
    return { status, output: outputBytes };
  } finally {
    module._free(midiPointer);
    module._free(argsPointer);
  }
}

if (typeof module === 'object' && module.exports) module.exports = { runFretscribe };
