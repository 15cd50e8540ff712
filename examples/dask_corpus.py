#!/usr/bin/python3
"""Converts a corpus of MIDI files with the fretscribe module on a Dask
cluster, one task a file.

    /usr/bin/python3 examples/dask_corpus.py --out-dir tabs songs/ more.mid
    /usr/bin/python3 examples/dask_corpus.py --scheduler tcp://host:8786 \\
        --out-dir tabs --arg=--auto --arg=--format=json songs/

Without --scheduler it starts a cluster on this machine (--workers processes,
one thread each). With it, it uses the cluster that scheduler runs: every
worker must have the module installed and see the input files at the same
paths (a shared file system). The outputs come back to this machine, which
writes each to OUT_DIR/NAME.EXT (.txt, .json or .musicxml by the format). A
file that fails is listed with the program's message, the rest go on, and the
exit status is 1 when any failed.
"""

import argparse
import sys
from pathlib import Path

from dask.distributed import Client, LocalCluster, as_completed

MIDI_SUFFIXES = {".mid", ".midi", ".kar"}
EXTENSIONS = {"text": ".txt", "json": ".json", "musicxml": ".musicxml"}


def convert(path, args):
    """One task, on a worker: the run on the file path names, which the
    program reads itself. Returns its exit status and output."""
    import fretscribe

    return fretscribe.run(None, [*args, path])


def error_message(output):
    for line in output.decode("utf-8", "replace").splitlines():
        if line.startswith("ERROR: "):
            return line[len("ERROR: "):]
    return "the run failed"


def midi_files(named):
    """The files named, and the MIDI files under the folders named."""
    files = []
    for name in named:
        path = Path(name)
        if path.is_dir():
            files.extend(sorted(p for p in path.rglob("*") if p.suffix.lower() in MIDI_SUFFIXES and p.is_file()))
        else:
            files.append(path)
    return files


def output_format(args):
    """The format the last --format among the program's arguments names."""
    formats = [word[len("--format="):] for word in args if word.startswith("--format=")]
    return formats[-1] if formats else "text"


def output_paths(files, out_dir, extension):
    """Each input's output path; two inputs that would write one output are
    refused before anything is converted."""
    outputs = {}
    for path in files:
        target = out_dir / (path.stem + extension)
        if target in outputs:
            raise SystemExit(f"dask_corpus: {path} and {outputs[target]} would both write {target}")
        outputs[target] = path
    return {path: target for target, path in outputs.items()}


def convert_corpus(client, files, out_dir, args):
    """Converts every file on the client's cluster. Returns the failures as
    (path, message)."""
    targets = output_paths(files, out_dir, EXTENSIONS.get(output_format(args), ".txt"))
    out_dir.mkdir(parents=True, exist_ok=True)
    futures = {client.submit(convert, str(path), args, key=f"convert-{n}"): path for n, path in enumerate(files)}
    failures = []
    for future in as_completed(futures):
        path = futures.pop(future)
        status, output = future.result()
        if status != 0:
            failures.append((path, error_message(output)))
        else:
            targets[path].write_bytes(output)
        future.release()
    return sorted(failures)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("inputs", nargs="+", help="MIDI files, and folders to search for them")
    parser.add_argument("--out-dir", required=True, type=Path, help="where the outputs are written")
    parser.add_argument("--arg", action="append", default=[], help="a word of the program's command line, "
                        "e.g. --arg=--auto; given once per word")
    parser.add_argument("--scheduler", help="the address of a running cluster's scheduler")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of a local cluster")
    options = parser.parse_args()

    files = midi_files(options.inputs)
    if options.scheduler:
        with Client(options.scheduler) as client:
            failures = convert_corpus(client, files, options.out_dir, options.arg)
    else:
        # Ports the system picks and no dashboard: several runs may share a
        # machine.
        with LocalCluster(n_workers=options.workers, processes=True, threads_per_worker=1, scheduler_port=0,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            failures = convert_corpus(client, files, options.out_dir, options.arg)

    for path, message in failures:
        print(f"failed: {path}: {message}")
    print(f"converted {len(files) - len(failures)} of {len(files)} files, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
