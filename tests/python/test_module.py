"""The Python module gives what the command line gives: the same bytes and
status for every file and option set, the same text and documents through tab
and document, and the same message in the exception a failed run raises. It
holds no memory from one run to the next, and threads run side by side."""

import json
import os
import threading
from pathlib import Path

import pytest

import fretscribe
from conftest import OPTION_SETS, cli


def test_module_is_the_one_pip_installed():
    installed = Path(os.environ["PYTHONPATH"].split(os.pathsep)[0]).resolve()
    assert Path(fretscribe.__file__).resolve().parent == installed / "fretscribe"


@pytest.mark.parametrize("options", OPTION_SETS, ids=" ".join)
def test_run_matches_command_line(corpus, not_midi, options):
    for path in [*corpus, not_midi]:
        args = [*options, str(path)]
        expected = cli(args)
        assert fretscribe.run(path.read_bytes(), args) == expected, path
        # Without bytes the program reads the file itself.
        assert fretscribe.run(None, args) == expected, path
        # With them, the name need not be on the disk at all.
        unwritten = f"unwritten/{path.name}"
        named = (expected[0], expected[1].replace(str(path).encode(), unwritten.encode()))
        assert fretscribe.run(path.read_bytes(), [*options, unwritten]) == named, path


def test_run_on_arguments_alone_matches_command_line(tmp_path):
    for args in (["--version"], ["--help"], [], [str(tmp_path / "missing.mid")], ["--tuning"]):
        assert fretscribe.run(None, args) == cli(args), args


# Keyword options and the command line's words they stand for.
KEYWORD_CASES = [
    ({}, []),
    ({"tuning": "drop-d", "auto": True}, ["--tuning=drop-d", "--auto"]),
    ({"no_drums": True, "auto": False, "capo": None, "octave": -1}, ["--no-drums", "--octave=-1"]),
    ({"args": ["-t", "2", "-l"], "fingering": "playable"}, ["-t", "2", "-l", "--fingering=playable"]),
    ({"chord_window": 30, "list_tracks": True}, ["--chord-window=30", "--list-tracks"]),
]


@pytest.mark.parametrize("options, words", KEYWORD_CASES)
def test_tab_is_the_command_lines_text(corpus, options, words):
    for path in corpus:
        status, output = cli([*words, str(path)])
        assert status == 0, path
        assert fretscribe.tab(path, **options) == output.decode()
        assert fretscribe.tab(str(path), **options) == output.decode()
        # Bytes are named in messages as name says.
        assert fretscribe.tab(path.read_bytes(), name=str(path), **options) == output.decode()


@pytest.mark.parametrize("options, words", KEYWORD_CASES[:3])
def test_document_is_the_command_lines_document(corpus, options, words):
    for path in corpus:
        _, output = cli(["--format=json", *words, str(path)])
        assert fretscribe.document(path, **options) == json.loads(output), path
        _, output = cli(["--format=musicxml", *words, str(path)])
        assert fretscribe.document(path.read_bytes(), format="musicxml", name=str(path), **options) == output.decode()
        # A Guitar Pro file is binary: its bytes as they are.
        _, output = cli(["--format=gp5", *words, str(path)])
        assert fretscribe.document(path, format="gp5", **options) == output


def test_list_options_repeat():
    # --tracks given twice: the command line keeps the last.
    path = Path(os.environ["FRETSCRIBE_SOURCE_DIR"]) / "examples/example.mid"
    assert fretscribe.tab(path, tracks=["1", "2"]) == cli(["--tracks=1", "--tracks=2", str(path)])[1].decode()


def error_line(output):
    lines = [line for line in output.decode().splitlines() if line.startswith("ERROR: ")]
    assert len(lines) == 1, output
    return lines[0][len("ERROR: "):]


def test_failed_runs_raise_the_programs_message(corpus, not_midi, tmp_path):
    good = corpus[0]
    cases = [
        (lambda: fretscribe.tab(good, tuning="bogus"), ["--tuning=bogus", str(good)]),
        (lambda: fretscribe.tab(not_midi), [str(not_midi)]),
        (lambda: fretscribe.tab(not_midi.read_bytes()), [str(not_midi)]),
        (lambda: fretscribe.document(good, format="pdf"), ["--format=pdf", str(good)]),
        (lambda: fretscribe.document(tmp_path / "missing.mid"), ["--format=json", str(tmp_path / "missing.mid")]),
    ]
    for call, args in cases:
        status, output = cli(args)
        assert status != 0, args
        with pytest.raises(fretscribe.Error) as raised:
            call()
        error = raised.value
        assert isinstance(error, RuntimeError)
        assert error.status == status
        expected = error_line(output)
        if "notes.mid" in args[-1] and "input.mid" in error.message:
            # Bytes without a name are called input.mid in messages.
            expected = expected.replace(str(not_midi), "input.mid")
        assert error.message == expected == str(error)


def rss_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS in /proc/self/status")


def test_a_thousand_runs_hold_no_memory(corpus):
    # The largest file, as tab and as document: a run that kept its output
    # or its store would grow by at least that much each time.
    path = max(corpus, key=lambda p: p.stat().st_size)
    data = path.read_bytes()
    runs = [[str(path)], ["--auto", str(path)], ["--format=json", str(path)], ["--tuning=bogus", str(path)]]
    sizes = [len(fretscribe.run(data, args)[1]) for args in runs]
    for _ in range(50):
        for args in runs:
            fretscribe.run(data, args)
    before = rss_kib()
    for i in range(1000):
        fretscribe.run(data, runs[i % len(runs)])
    grown = rss_kib() - before
    print(f"RSS {before} KiB before 1000 runs, grown by {grown} KiB; outputs {sizes} bytes")
    # Keeping each run's output would grow by 1000 times the mean size,
    # far beyond the slack.
    assert 1000 * sum(sizes) / len(sizes) > 16 * 1024 * 1024
    assert grown < 1024


def test_a_run_lets_other_threads_go_on(corpus, tmp_path):
    # The run waits on a pipe that only this thread writes: were the
    # interpreter's lock held through the run, neither could go on.
    path = corpus[0]
    pipe = tmp_path / "pipe.mid"
    os.mkfifo(pipe)
    result = []
    reader = threading.Thread(target=lambda: result.append(fretscribe.run(None, [str(pipe)])))
    reader.start()
    with open(pipe, "wb") as writer:
        writer.write(path.read_bytes())
    reader.join()
    status, output = cli([str(path)])
    assert result == [(status, output.replace(str(path).encode(), str(pipe).encode()))]


def test_ten_threads_give_the_same_bytes(corpus):
    jobs = [(path.read_bytes(), [*options, str(path)]) for path in corpus for options in OPTION_SETS[:4]]
    expected = [fretscribe.run(data, args) for data, args in jobs]
    start = threading.Barrier(10)
    results = [None] * 10

    def convert(thread):
        start.wait()
        # Each thread takes the jobs from its own point, so different files
        # run at once.
        order = jobs[thread:] + jobs[:thread]
        results[thread] = [fretscribe.run(data, args) for data, args in order]

    threads = [threading.Thread(target=convert, args=(n,)) for n in range(10)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for n, result in enumerate(results):
        assert result == expected[n:] + expected[:n], n
