"""What the Python module's tests share: the command line they compare with,
and the MIDI files the other tests use. ctest names them in the environment
(tests/CMakeLists.txt): FRETSCRIBE_EXE, MIDIWRITE, FRETSCRIBE_SOURCE_DIR, and
PYTHONPATH the folder pip installed the module into."""

import os
import subprocess
from pathlib import Path

import pytest

EXE = os.environ["FRETSCRIBE_EXE"]
MIDIWRITE = os.environ["MIDIWRITE"]
SOURCE_DIR = Path(os.environ["FRETSCRIBE_SOURCE_DIR"])

# Option sets the runs are compared under, short and long options mixed.
OPTION_SETS = [
    [],
    ["--auto"],
    ["--tuning=drop-d", "--fingering=playable"],
    ["-f", "-t", "3", "-g", "1", "-l", "-h", "-s"],
    ["-a", "-p"],
    ["--tracks=2", "--octave=auto", "--no-drums"],
    ["--capo=2", "--chord-window=auto", "-c", "20"],
    ["--list-tracks"],
    ["--format=json"],
    ["--format=musicxml", "--auto"],
    ["--format=json", "--grid=16", "--tuning=E2,A2,D3,G3"],
    ["--tuning=bogus"],
]


def cli(args):
    """The command line's exit status and standard output for args, the
    program called by the name the module's runs give it."""
    done = subprocess.run(["fretscribe", *args], executable=EXE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          check=False)
    return done.returncode, done.stdout


@pytest.fixture(scope="session")
def corpus(tmp_path_factory):
    """The shipped examples, the tests' MIDI fixtures and the documents'
    descriptions written as MIDI files."""
    made = tmp_path_factory.mktemp("documents")
    files = sorted((SOURCE_DIR / "examples").glob("*.mid")) + sorted((SOURCE_DIR / "tests/fixtures").glob("*.mid"))
    for description in sorted((SOURCE_DIR / "tests/fixtures/documents").glob("*.desc")):
        midi = made / (description.stem + ".mid")
        subprocess.run([MIDIWRITE, str(description), str(midi)], check=True)
        files.append(midi)
    assert len(files) > 10
    return files


@pytest.fixture(scope="session")
def not_midi(tmp_path_factory):
    """A file the program refuses: text, not MIDI."""
    path = tmp_path_factory.mktemp("bad") / "notes.mid"
    path.write_bytes(b"C E G, not a MIDI file\n")
    return path
