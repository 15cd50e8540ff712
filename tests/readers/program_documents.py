#!/usr/bin/env python3
"""The program's MusicXML through the real readers, against its own JSON.

    program_documents.py FRETSCRIBE MIDIWRITE CHECK_MUSICXML NPM_DIR WORK_DIR

For each file and option set: every reader must accept the MusicXML
(check-musicxml exits 0: schema valid, no MuseScore duration warning, no
measure of irregular length, alphaTab imports it), MuseScore must read the
same pitches and alphaTab the same strings, frets, tuning and capo as the
JSON document of the same run gives, each of its columns as one chord, and the
two readers must read the same rhythm, bar by bar. Played fixtures must also
read as a musician writes them: a staccato line as eighths with staccato
marks, a swung line as straight eighths under a swing mark and its triplets
in brackets (check-musicxml rejects a tuplet MuseScore reads without one)."""
import json
import os
import subprocess
import sys

exe, midiwrite, check, npm_dir, work = sys.argv[1:6]
capo_dump = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'alphatab-capo.cjs')
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
fixtures = os.path.join(root, 'tests', 'fixtures')

CASES = [
    ('examples/example.mid', []),
    ('examples/example.mid', ['--fingering=playable']),
    ('examples/chords.mid', []),
    ('examples/chords.mid', ['--fingering=playable', '-t', '2']),
    ('documents/meters.desc', []),
    ('documents/meters.desc', ['--fingering=playable', '--grid=8,16t']),
    ('documents/triplets.desc', []),
    ('documents/triplets.desc', ['--fingering=playable']),
    ('documents/band.desc', ['-f', '--no-drums']),
    ('documents/band.desc', ['-f', '--fingering=playable', '--tracks=2,4', '-g', '1']),
    ('random-chords.mid', ['-f', '--fingering=playable']),
    ('documents/no-notes.desc', []),
    ('examples/example.mid', ['--tracks=9']),
    ('documents/unisons.desc', []),
    ('documents/unisons.desc', ['--fingering=playable']),
    # A strummed progression: one chord of all its notes for each strum.
    ('documents/strummed.desc', ['--chord-window=auto'], [6, 5, 4, 6]),
    ('documents/strummed.desc', ['--fingering=playable', '--chord-window=16', '--grid=32'], [6, 5, 4, 6]),
    ('documents/staccato.desc', []),
    ('documents/staccato.desc', ['--fingering=playable', '--grid=16,16t']),
    ('documents/swing.desc', []),
    ('documents/swing.desc', ['--fingering=playable']),
    # A capo: the staff is tuned without it, alphaTab reads it, and its frets count from it.
    ('examples/chords.mid', ['--capo=2']),
    ('documents/band.desc', ['-f', '--fingering=playable', '--capo=5', '--tuning=drop-c']),
    ('documents/unisons.desc', ['--string-channels=1']),
    # Four, five, seven and eight strings: a staff line and its tuning each.
    # --auto: each part on its own instrument's strings, drums left out.
    ('documents/band.desc', ['--auto']),
    ('documents/walking-bass.desc', ['--auto']),
    ('documents/walking-bass.desc', ['--tuning=E3,A3,D4,G4']),
    ('documents/walking-bass.desc', ['--tuning=B2,E3,A3,D4,G4', '--fingering=playable']),
    ('documents/drop-a-riff.desc', ['--tuning=A3,E4,A4,D5,G5,B5,E6', '--fingering=playable']),
    ('documents/drop-a-riff.desc', ['--tuning=A3,E4,A4,D5,G5,B5,E6']),
    ('documents/band.desc', ['-f', '--tuning=F#3,B3,E4,A4,D5,G5,B5,E6', '--fingering=playable']),
    ('documents/band.desc', ['-f', '--tuning=B2,E3,A3,D4,G4', '--tracks=2-3']),
]


def staccato_eighths(xml, bars):
    """Every chord an eighth, every note of it marked staccato."""
    faults = []
    values = {v for bar in bars for v in rhythm(bar)}
    if values != {'8'}:
        faults.append('values %s, not eighths alone' % ' '.join(sorted(values)))
    notes = xml.count('<note>') - xml.count('<rest/>')
    if xml.count('<staccato/>') != notes:
        faults.append('%d staccato marks on %d notes' % (xml.count('<staccato/>'), notes))
    return faults


def swung_straight(xml, bars):
    """Swung eighths as straight eighths under a swing mark, the triplets in brackets."""
    faults = []
    if xml.count('<words>Swing</words>') != 1 or xml.count('<first>2</first>') != 1:
        faults.append('%d swing marks, not one' % xml.count('<words>Swing</words>'))
    starts, stops = xml.count('<tuplet type="start"/>'), xml.count('<tuplet type="stop"/>')
    # Two bars of swung beats and one of triplets: a bracket a beat of the triplets.
    if starts != 4 or stops != 4:
        faults.append('%d tuplet starts and %d stops, not 4' % (starts, stops))
    for bar in bars[:2]:
        if rhythm(bar) != ['8'] * 8:
            faults.append('a swung bar reads %s' % bar)
    return faults


# What a played fixture must read as, from its MuseScore bars and the document.
READS_AS = {'documents/staccato.desc': staccato_eighths, 'documents/swing.desc': swung_straight}


def midi_file(name):
    if name.startswith('examples/'):
        return os.path.join(root, name)
    path = os.path.join(fixtures, name)
    if not name.endswith('.desc'):
        return path
    made = os.path.join(work, os.path.basename(name)[:-5] + '.mid')
    subprocess.run([midiwrite, path, made], check=True)
    return made


def run(args):
    done = subprocess.run([exe] + args, capture_output=True)
    if done.returncode != 0:
        raise SystemExit('%s: status %d\n%s' % (' '.join(args), done.returncode, done.stdout.decode(errors='replace')))
    return done.stdout


def heads(line):
    """The tokens of a summary line after its label, tie continuations left out."""
    return [t for t in line.split(':', 1)[1].split() if not t.endswith('~')]


def chords(bars):
    """Each chord's heads joined by "+", bar by bar, tie continuations left out."""
    found = []
    for bar in bars:
        for token in bar.split(':', 1)[1].replace('|', ' ').split():
            heads = [h for h in token.rsplit(':', 1)[0].split('+') if not h.endswith('~')]
            if not token.startswith('r:') and heads:
                found.append('+'.join(heads))
    return found


def rhythm(line):
    """A bar's values, heads left out."""
    return [t.rsplit(':', 1)[1] for t in line.split(':', 1)[1].split() if ':' in t]


failures = []
os.makedirs(work, exist_ok=True)
for number, (name, options, *chord_sizes) in enumerate(CASES):
    what = '%s %s' % (name, ' '.join(options))
    midi = midi_file(name)
    document = json.loads(run(options + ['--format=json', midi]))
    xml = os.path.join(work, 'case%d.musicxml' % number)
    with open(xml, 'wb') as f:
        f.write(run(options + ['--format=musicxml', midi]))
    checked = subprocess.run(['bash', check, '--npm-dir', npm_dir, xml], capture_output=True, text=True)
    if checked.returncode != 0:
        failures.append('%s: the readers reject it (status %d):\n%s' % (what, checked.returncode, checked.stderr))
        continue
    lines = checked.stdout.splitlines()
    capos = subprocess.run(['node', capo_dump, xml], capture_output=True, text=True,
                           env=dict(os.environ, NODE_PATH=os.path.join(npm_dir, 'node_modules')))
    if capos.returncode != 0:
        failures.append('%s: alphaTab\'s capo unread:\n%s' % (what, capos.stderr))
        continue
    capo_lines = capos.stdout.splitlines()

    def line(prefix):
        found = [l for l in lines if l.startswith(prefix)]
        return found[0] if found else None

    for staff, track in enumerate(document['tracks'], start=1):
        columns = {}
        for note in track['notes']:
            if note['string'] is not None:
                columns.setdefault(note['column'], []).append(note)
        # Chord heads come lowest pitch first in both readers.
        shown = [n for c in sorted(columns) for n in sorted(columns[c], key=lambda n: n['sounding'])]
        by_column = [sorted(columns[c], key=lambda n: n['sounding']) for c in sorted(columns)]
        pitches = [str(n['sounding']) for n in shown]
        # alphaTab's pitches are its string's tuning and the fret, the capo apart.
        capo = track.get('capo', 0)
        capo_pitches = [str(n['sounding'] - capo) for n in shown]
        if 'staff %d capo: %d' % (staff, capo) not in capo_lines:
            failures.append('%s, track %d: alphaTab reads %s, wrote capo %d' % (what, track['number'], capo_lines, capo))
        frets = ['%d/%d' % (n['string'], n['fret']) for n in shown]
        tuning = ' '.join(str(t) for t in reversed(track['tuning']))
        here = '%s, track %d' % (what, track['number'])
        expected = {
            'musescore staff %d pitches:' % staff: pitches,
            'alphatab staff %d strings/frets:' % staff: frets,
            'alphatab staff %d pitches:' % staff: capo_pitches,
        }
        for prefix, want in expected.items():
            got = line(prefix)
            got = heads(got) if got is not None else []
            # A head joined to others is one token: "4/2+3/1:4" reads as its heads.
            got = [h for token in got for h in token.split(':')[0].split('+')]
            if got != want:
                failures.append('%s: %s\n  read  %s\n  wrote %s' % (here, prefix, ' '.join(got), ' '.join(want)))
        for reader in ('musescore', 'alphatab'):
            got = line('%s staff %d tuning:' % (reader, staff))
            if got is None or got.split(':', 1)[1].strip() != tuning:
                failures.append('%s: %s tuning %s, wrote %s' % (here, reader, got, tuning))
        bars_m = [l for l in lines if l.startswith('musescore staff %d bar ' % staff)]
        bars_a = [l for l in lines if l.startswith('alphatab staff %d bar ' % staff)]
        # Each column of the tab is one chord to both readers.
        for reader, bars, head in (('musescore', bars_m, lambda n: str(n['sounding'])),
                                   ('alphatab', bars_a, lambda n: '%d/%d' % (n['string'], n['fret']))):
            want = ['+'.join(head(n) for n in column) for column in by_column]
            got = chords(bars)
            sizes = [len(chord.split('+')) for chord in got]
            if chord_sizes and sizes != chord_sizes[0]:
                failures.append('%s: %s reads chords of %s notes, not %s' % (here, reader, sizes, chord_sizes[0]))
            if got != want:
                failures.append('%s: %s reads the chords\n  %s\n  wrote\n  %s' % (here, reader, ' '.join(got),
                                                                               ' '.join(want)))
        if len(bars_m) != len(bars_a):
            failures.append('%s: MuseScore reads %d bars, alphaTab %d' % (here, len(bars_m), len(bars_a)))
        for m, a in zip(bars_m, bars_a):
            if 'r:measure' in m:
                continue  # MuseScore's whole-bar rest has no value of its own
            if rhythm(m) != rhythm(a):
                failures.append('%s: the readers read different rhythms:\n  %s\n  %s' % (here, m, a))
        if name in READS_AS:
            with open(xml, encoding='utf-8') as f:
                failures += ['%s: %s' % (here, fault) for fault in READS_AS[name](f.read(), bars_m)]

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('%d documents read as written' % len(CASES))
