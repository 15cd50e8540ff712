// What the package's tests share: the tarball scripts/npm packed, installed
// offline into a fresh folder as a user's project would install it, and the
// native program's run to compare with. Set by ctest:
//   FRETSCRIBE_NPM_DIR  the folder holding the tarball (scripts/npm's OUT)
//   FRETSCRIBE          the native program      MIDIWRITE  the MIDI writer
//   FRETSCRIBE_SOURCE   the repository          FRETSCRIBE_NPM_WORK  a scratch folder
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

function setting(name) {
  const value = process.env[name];
  assert.ok(value, `${name} is not set (ctest sets it)`);
  return path.resolve(value);
}

export const native = setting('FRETSCRIBE');
export const source = setting('FRETSCRIBE_SOURCE');
const midiwrite = setting('MIDIWRITE');
const packageDir = setting('FRETSCRIBE_NPM_DIR');
const work = setting('FRETSCRIBE_NPM_WORK');

export function tarball() {
  const packed = fs.readdirSync(packageDir).filter((name) => /^fretscribe-.*\.tgz$/.test(name));
  assert.equal(packed.length, 1, `one tarball in ${packageDir}: ${packed.join(', ')}`);
  return path.join(packageDir, packed[0]);
}

// Installs the tarball into DIR (emptied first) with npm, offline: a package
// that needed anything from the registry would fail here. Returns DIR.
export function install(name) {
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'package.json'), '{ "private": true }\n');
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error', tarball()],
    { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
  return dir;
}

export function scratch(name) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// A MIDI file the writer makes from a description, into the scratch folder.
export function written(description) {
  const midi = path.join(scratch('midi'), path.basename(description).replace(/\.desc$/, '.mid'));
  execFileSync(midiwrite, [description, midi]);
  return midi;
}

// The native program on FILE (as named, from CWD), with no input for -w.
export function nativeRun(args, file, cwd = process.cwd()) {
  // A score of notation over tab passes a megabyte, spawnSync's default limit.
  const result = spawnSync(native, [...args, file], { argv0: 'fretscribe', cwd, input: '', maxBuffer: 1 << 28 });
  return { status: result.status, output: result.stdout };
}

// The repository's MIDI files and files the writer makes: one with track
// names in Latin-1 and UTF-8, whose bytes only an exact run keeps.
export function midiFiles() {
  const examples = path.join(source, 'examples');
  const fixtures = path.join(source, 'tests', 'fixtures');
  return [
    ...fs.readdirSync(examples).filter((name) => name.endsWith('.mid')).map((name) => path.join(examples, name)),
    ...fs.readdirSync(fixtures).filter((name) => name.endsWith('.mid')).map((name) => path.join(fixtures, name)),
    ...['band', 'meters', 'walking-bass'].map((name) => written(path.join(fixtures, 'documents', `${name}.desc`))),
    written(path.join(fixtures, 'track-list', 'tracks.desc')),
    written(path.join(source, 'tests', 'web', 'latin1-name.desc')),
  ];
}
