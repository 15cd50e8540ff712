"""The Dask example converts a corpus on a local cluster of two worker
processes: every output the command line's, byte for byte, every failure
listed with the program's message and nothing written for it."""

import os
import signal
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR, cli

SCRIPT = SOURCE_DIR / "examples/dask_corpus.py"


def run_example(args):
    """The example's exit status and standard output. It runs in a session of
    its own so that, should it hang, the cluster's processes go with it."""
    example = subprocess.Popen([sys.executable, str(SCRIPT), "--workers", "2", *args], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, start_new_session=True)
    try:
        stdout, stderr = example.communicate(timeout=600)
    finally:
        if example.poll() is None:
            os.killpg(example.pid, signal.SIGKILL)
            example.wait()
    return example.returncode, stdout.decode(), stderr.decode()


def error_line(args):
    status, output = cli(args)
    assert status != 0
    return next(line for line in output.decode().splitlines() if line.startswith("ERROR: "))[len("ERROR: "):]


@pytest.mark.parametrize("options, extension", [
    ([], ".txt"),
    (["--auto", "--format=json"], ".json"),
    (["--format=musicxml", "--tuning=drop-d", "-t", "2"], ".musicxml"),
])
def test_example_converts_corpus_as_command_line(corpus, not_midi, tmp_path, options, extension):
    missing = tmp_path / "missing.mid"
    out_dir = tmp_path / "out"
    inputs = [*corpus, not_midi, missing]
    status, stdout, stderr = run_example(["--out-dir", str(out_dir), *(f"--arg={word}" for word in options),
                                          *map(str, inputs)])
    assert status == 1, stderr
    for path in corpus:
        expected_status, expected = cli([*options, str(path)])
        assert expected_status == 0
        assert (out_dir / (path.stem + extension)).read_bytes() == expected, path
    assert sorted(p.name for p in out_dir.iterdir()) == sorted(p.stem + extension for p in corpus)
    failures = sorted(f"failed: {path}: {error_line([*options, str(path)])}" for path in (not_midi, missing))
    assert stdout.splitlines() == [*failures, f"converted {len(corpus)} of {len(inputs)} files, 2 failed"]


def test_example_searches_folders(corpus, tmp_path):
    out_dir = tmp_path / "out"
    status, stdout, stderr = run_example(["--out-dir", str(out_dir), str(SOURCE_DIR / "examples")])
    assert status == 0, stderr
    examples = sorted((SOURCE_DIR / "examples").glob("*.mid"))
    assert stdout.splitlines() == [f"converted {len(examples)} of {len(examples)} files, 0 failed"]
    for path in examples:
        assert (out_dir / (path.stem + ".txt")).read_bytes() == cli([str(path)])[1]


def test_example_refuses_outputs_that_collide(corpus, tmp_path):
    twin = tmp_path / "twin" / corpus[0].name
    twin.parent.mkdir()
    twin.write_bytes(corpus[0].read_bytes())
    out_dir = tmp_path / "out"
    status, _, stderr = run_example(["--out-dir", str(out_dir), str(corpus[0]), str(twin)])
    assert status != 0
    assert "would both write" in stderr
    assert not out_dir.exists()
