"""fretscribe from Python: MIDI to tablature and documents, in this process.

Each call is one whole run of the program, as on the command line, over a
file on the disk or MIDI bytes in memory. Runs release the interpreter's lock,
so threads convert files side by side.

    import fretscribe
    text = fretscribe.tab("song.mid", tuning="drop-d", auto=True)
    document = fretscribe.document(midi_bytes, format="json")
"""

import json
import os

from ._fretscribe import run as _run

__all__ = ["Error", "run", "tab", "document"]

# The name messages give MIDI bytes that come without one.
DEFAULT_NAME = "input.mid"


class Error(RuntimeError):
    """A run that failed: the program's ERROR message, its exit status and
    everything it wrote before it stopped."""

    def __init__(self, message, status, output):
        super().__init__(message)
        self.message = message
        self.status = status
        self.output = output


def run(data, args):
    """Runs the program on args (the words after its name, as on the command
    line) with the MIDI file they name read from data (bytes), or from the
    disk when data is None. Returns (status, output): the exit status the
    command line gives and the bytes it writes to standard output."""
    words = [os.fspath(word) for word in args]
    return _run(None if data is None else bytes(data), words)


def _option_words(options):
    """Long options from keyword arguments: tuning="drop-d" is --tuning=drop-d,
    no_drums=True is --no-drums, False or None leaves one out, a list gives
    the option once per item."""
    words = []
    for key, value in options.items():
        option = "--" + key.replace("_", "-")
        if value is None or value is False:
            continue
        if value is True:
            words.append(option)
        elif isinstance(value, (list, tuple)):
            words.extend(f"{option}={item}" for item in value)
        else:
            words.append(f"{option}={value}")
    return words


def _error_message(output, status):
    for line in output.decode("utf-8", "replace").splitlines():
        if line.startswith("ERROR: "):
            return line[len("ERROR: "):]
    return f"fretscribe stopped with status {status}"


def _converted(source, args, name, options):
    """The output of a run on source (a path, or MIDI bytes messages call
    name); a failed run raises Error."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        data, file_word = source, name
    else:
        data, file_word = None, os.fspath(source)
    status, output = run(data, [*args, *_option_words(options), file_word])
    if status != 0:
        raise Error(_error_message(output, status), status, output)
    return output


def tab(source, *, args=(), name=DEFAULT_NAME, **options):
    """The tablature of source (a path, or MIDI bytes) as text. Keyword
    arguments are long options; args holds any other words, such as short
    options (["-t", "2"]), put before them."""
    return _converted(source, args, name, options).decode("utf-8", "surrogateescape")


def document(source, format="json", *, args=(), name=DEFAULT_NAME, **options):
    """The document of source (a path, or MIDI bytes): for json the parsed
    object, for musicxml its text, for gp5 the Guitar Pro file's bytes.
    Options as for tab."""
    output = _converted(source, args, name, {"format": format, **options})
    if format == "json":
        return json.loads(output)
    if format == "gp5":
        return output
    return output.decode("utf-8", "surrogateescape")
