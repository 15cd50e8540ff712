#!/usr/bin/env python3
"""The techniques (--techniques) read back: MusicXML's by MuseScore 3 and
alphaTab, the Guitar Pro file's by alphaTab.

    techniques.py FRETSCRIBE MIDIWRITE CHECK_MUSICXML NPM_DIR WORK_DIR

The techniques fixture, with both staves and with the TAB staff alone, and a
straight fixture: every reader accepts the score (check-musicxml), and what
the readers find is what the JSON document of the same run gives. alphaTab,
on every staff, a bend on each bent or pre-bent note and vibrato on each
vibrato note; on the staff that holds the joins (the TAB staff where there is
one), a slide out of each note a portamento slide leaves and a slur from the
first note of each run of hammer-ons and pull-offs. MuseScore 3, a slur for
each such run, a glissando for each slide and a chord line (its scoop,
plop, doit and falloff) for each slide into or out of a note, on each staff.
alphaTab reads in the Guitar Pro file of the same run each bend, the
start of each hammer-on and pull-off, each slide out to the next note, each
slide into a note from below and vibrato. The straight fixture reads none
of them."""
import json
import os
import re
import subprocess
import sys
import tempfile

exe, midiwrite, check, npm_dir, work = sys.argv[1:6]
here = os.path.dirname(os.path.abspath(__file__))
fixtures = os.path.join(os.path.dirname(here), 'fixtures', 'documents')
dump = os.path.join(here, 'alphatab-techniques.cjs')
os.makedirs(work, exist_ok=True)

CASES = [('techniques.desc', []), ('techniques.desc', ['--staves=tab']),
         ('techniques.desc', ['--fingering=playable']), ('staccato.desc', [])]
SLIDES_IN_OUT = {'slide in from below', 'slide in from above', 'slide out up', 'slide out down'}


def run(args):
    done = subprocess.run([exe] + args, capture_output=True)
    if done.returncode != 0:
        raise SystemExit('%s: status %d' % (' '.join(args), done.returncode))
    return done.stdout


def expected(document):
    """From the JSON: each note's letters as alphaTab gives them (bends and
    vibrato on every staff, slides and slurs where the joins are), and the
    counts MuseScore's elements should come to on each staff."""
    notes = document['tracks'][0]['notes']
    slide_from = {n['from'] for n in notes if 'slide' in n['techniques']}
    slurred = [i for i, n in enumerate(notes) if {'hammer-on', 'pull-off'} & set(n['techniques'])]
    legato_from = {notes[i]['from'] for i in slurred}
    run_heads = legato_from - set(slurred)
    every, joined = [], []
    for i, n in enumerate(notes):
        if n['string'] is None:
            continue
        t = set(n['techniques'])
        letters = ('b' if t & {'bend', 'pre-bend'} else '') + ('~' if 'vibrato' in t else '')
        every.append(letters or '.')
        with_joins = ('b' if t & {'bend', 'pre-bend'} else '') + ('s' if i in run_heads else '') + \
            ('/' if i in slide_from else '') + ('~' if 'vibrato' in t else '')
        joined.append(with_joins or '.')
    gp5 = []
    for i, n in enumerate(notes):
        if n['string'] is None:
            continue
        t = set(n['techniques'])
        letters = ('b' if t & {'bend', 'pre-bend'} else '') + ('h' if i in legato_from else '') + \
            ('/' if i in slide_from else '') + ('v' if 'slide in from below' in t else '') + \
            ('~' if 'vibrato' in t else '')
        gp5.append(letters or '.')
    counts = {'Slur': len(run_heads), 'Glissando': len(slide_from),
              'ChordLine': sum(len(SLIDES_IN_OUT & set(n['techniques'])) for n in notes)}
    return every, joined, gp5, counts


failures = []
for number, (name, options) in enumerate(CASES):
    what = '%s %s' % (name, ' '.join(options))
    midi = os.path.join(work, name[:-5] + '.mid')
    subprocess.run([midiwrite, os.path.join(fixtures, name), midi], check=True)
    document = json.loads(run(options + ['--techniques', '--format=json', midi]))
    xml = os.path.join(work, 'techniques%d.musicxml' % number)
    with open(xml, 'wb') as f:
        f.write(run(options + ['--techniques', '--format=musicxml', midi]))
    checked = subprocess.run(['bash', check, '--npm-dir', npm_dir, xml], capture_output=True, text=True)
    if checked.returncode != 0:
        failures.append('%s: the readers reject it:\n%s' % (what, checked.stderr))
        continue
    every, joined, gp5, counts = expected(document)
    staves = ['tab'] if '--staves=tab' in options else ['notation', 'tab']

    read = subprocess.run(['node', dump, xml], capture_output=True, text=True,
                          env=dict(os.environ, NODE_PATH=os.path.join(npm_dir, 'node_modules')))
    if read.returncode != 0:
        failures.append('%s: alphaTab\'s techniques unread:\n%s' % (what, read.stderr))
        continue
    lines = read.stdout.splitlines()
    for k, staff in enumerate(staves):
        got = lines[k].split(':', 1)[1].split()
        # alphaTab reads no hammer-on of its own and no scoop: those letters aside.
        got = [re.sub('[hv]', '', t) or '.' for t in got]
        want = joined if staff == 'tab' else every
        if got != want:
            failures.append('%s: alphaTab reads on the %s staff\n  %s\nnot\n  %s' % (what, staff, got, want))

    tab_file = os.path.join(work, 'techniques%d.gp5' % number)
    with open(tab_file, 'wb') as f:
        f.write(run(options + ['--techniques', '--format=gp5', midi]))
    read = subprocess.run(['node', dump, tab_file], capture_output=True, text=True,
                          env=dict(os.environ, NODE_PATH=os.path.join(npm_dir, 'node_modules')))
    got = read.stdout.split(':', 1)[1].split() if read.returncode == 0 else None
    if got != gp5:
        failures.append('%s: alphaTab reads in the Guitar Pro file\n  %s\nnot\n  %s' % (what, got, gp5))

    with tempfile.TemporaryDirectory() as home:
        mscx = os.path.join(home, 'score.mscx')
        subprocess.run(['musescore3', '-o', mscx, xml], capture_output=True, timeout=120,
                       env=dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home,
                                XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM='offscreen'))
        with open(mscx) as f:
            score = f.read()
    # The joins are on one staff, the chord lines on every staff.
    for element, count in counts.items():
        want = count * (len(staves) if element == 'ChordLine' else 1)
        got = len(re.findall('<%s[ >]' % element, score))
        if got != want:
            failures.append('%s: MuseScore reads %d %s, not %d' % (what, got, element, want))
    if name == 'staccato.desc' and any(counts.values()):
        failures.append('%s: techniques found on straight notes: %s' % (what, counts))

for failure in failures:
    print(failure)
print('%d cases, %d failures' % (len(CASES), len(failures)))
sys.exit(1 if failures else 0)
