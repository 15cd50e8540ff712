#!/usr/bin/env python3
"""The program's MusicXML through the real readers, against its own JSON.

    program_documents.py FRETSCRIBE MIDIWRITE CHECK_MUSICXML NPM_DIR WORK_DIR

For each file and option set: every reader must accept the MusicXML
(check-musicxml exits 0: schema valid, no MuseScore duration warning, no
measure of irregular length, alphaTab imports it), both must read every part
as its staves (two by default: notation over tab), MuseScore must read on
the TAB staff the same pitches and alphaTab the same strings, frets, tuning
and capo as the JSON document of the same run gives, each of its columns as
one chord, on the notation staff every pitch of every column (the notes the
tab leaves out too), and the readers must read the same rhythm, bar by bar,
on every staff of a part, and each the chord symbols and diagrams the JSON
document lists, in order, over the part's first staff. Played fixtures must also
read as a musician writes them: a staccato line as eighths with staccato
marks, a swung line as straight eighths under a swing mark and its triplets
in brackets (check-musicxml rejects a tuplet MuseScore reads without one).
Where the JSON has lyrics, both readers must read them under the notes they
are sung on."""
import json
import os
import subprocess
import sys

exe, midiwrite, check, npm_dir, work = sys.argv[1:6]
capo_dump = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'alphatab-capo.cjs')
read_lyrics = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'read_lyrics.py')
chords_dump = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'alphatab-chords.cjs')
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
    # Chord symbols with diagrams on the strummed track, none on the melody;
    # the playable fingering plays the shapes up the neck.
    ('documents/progression.desc', ['--chord-window=auto']),
    ('documents/progression.desc', ['--chord-window=auto', '--fingering=playable']),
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
    # One staff a part: the TAB staff alone, or the notation staff alone.
    ('examples/example.mid', ['--staves=tab']),
    ('documents/band.desc', ['-f', '--staves=tab', '--fingering=playable']),
    ('examples/example.mid', ['--staves=notation']),
    ('documents/band.desc', ['--staves=notation', '--tracks=2-3']),
    # Lyrics: a karaoke file's words under the first part's notes, and lyric
    # events under their own; on the notation staff, or on the TAB staff alone.
    ('documents/karaoke.desc', []),
    ('documents/karaoke.desc', ['--fingering=playable', '--tracks=4', '--staves=tab']),
    ('documents/lyric-events.desc', []),
    ('documents/lyric-events.desc', ['--staves=tab']),
]


def staccato_eighths(xml, bars, staves):
    """Every chord an eighth, every note of it marked staccato, on every staff."""
    faults = []
    values = {v for bar in bars for v in rhythm(bar)}
    if values != {'8'}:
        faults.append('values %s, not eighths alone' % ' '.join(sorted(values)))
    notes = xml.count('<note>') - xml.count('<rest/>')
    if xml.count('<staccato/>') != notes:
        faults.append('%d staccato marks on %d notes' % (xml.count('<staccato/>'), notes))
    return faults


def swung_straight(xml, bars, staves):
    """Swung eighths as straight eighths under a swing mark, the triplets in brackets."""
    faults = []
    if xml.count('<words>Swing</words>') != 1 or xml.count('<first>2</first>') != 1:
        faults.append('%d swing marks, not one' % xml.count('<words>Swing</words>'))
    starts, stops = xml.count('<tuplet type="start"/>'), xml.count('<tuplet type="stop"/>')
    # Two bars of swung beats and one of triplets: a bracket a beat of the triplets, on each staff.
    if starts != 4 * staves or stops != 4 * staves:
        faults.append('%d tuplet starts and %d stops, not 4 on each of %d staves' % (starts, stops, staves))
    for bar in bars[:2]:
        if rhythm(bar) != ['8'] * 8:
            faults.append('a swung bar reads %s' % bar)
    return faults


def sung(track, on_tab):
    """The lyric each column of a part carries, as both readers should read
    it: (MuseScore's token, with "-" where the word goes on, alphaTab's text),
    from the JSON's notes and syllables. The notation staff writes every
    column as notes, the TAB staff only those that show a note."""
    columns, end = {}, 0
    for note in track['notes']:
        column = columns.setdefault(note['column'], {'onset': note['onset'], 'shown': False, 'syllables': []})
        column['shown'] = column['shown'] or note['string'] is not None
        end = max(end, note['onset'] + note['duration'])
    order = [columns[c] for c in sorted(columns)]
    if not order:
        return []
    end = max(end, order[-1]['onset'] + 1)  # the last column sings what falls on its onset
    for syllable in track.get('lyrics', []):
        if syllable['tick'] >= end:
            continue
        sounding = [c for c in order if c['onset'] <= syllable['tick']]
        (sounding[-1] if sounding else order[0])['syllables'].append(syllable)
    lyrics = []
    for column in order:
        if (on_tab and not column['shown']) or not column['syllables']:
            continue
        text, first, last = '', column['syllables'][0], None
        for syllable in column['syllables']:
            if last is not None:
                on = last['syllabic'] in ('begin', 'middle') and syllable['syllabic'] in ('middle', 'end')
                text += '' if on else ' '
            text += syllable['text']
            last = syllable
        before = '-' if first['syllabic'] in ('middle', 'end') else ''
        after = '-' if last['syllabic'] in ('begin', 'middle') else ''
        lyrics.append((before + text + after, text))
    return lyrics


# What a played fixture must read as, from its MuseScore bars and the document.
READS_AS = {'documents/staccato.desc': staccato_eighths, 'documents/swing.desc': swung_straight}


def notation_columns(track, options):
    """Each column's pitches as the notation staff writes them: every note's,
    the ones the tab leaves out at the file's note (folded with -f, as the
    fingering tried it), each once, one below C0 lifted by octaves."""
    capo = track.get('capo', 0)
    lowest, highest = min(track['tuning']) + capo, max(track['tuning']) + capo
    columns = {}
    for note in track['notes']:
        if note['pitch'] is None:
            continue
        pitch = note['sounding'] if note['string'] is not None else note['pitch']
        if note['string'] is None and '-f' in options:
            while pitch < lowest:
                pitch += 12
            while pitch > highest + 15:
                pitch -= 12
        while pitch < 12:
            pitch += 12
        columns.setdefault(note['column'], set()).add(pitch)
    return [sorted(columns[c]) for c in sorted(columns)]


def staves_of(options):
    """The staves each part has, in order, as --staves chooses."""
    chosen = [o.split('=', 1)[1] for o in options if o.startswith('--staves=')]
    return {'tab': ['tab'], 'notation': ['notation'], 'both': ['notation', 'tab']}[chosen[-1] if chosen else 'both']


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


def shape(frets, first_fret=1):
    """A JSON chord's diagram as the readers' lines write it, from the lowest string."""
    text = ['x' if f is None else str(f) for f in reversed(frets)]
    joined = '-'.join(text) if any(len(t) > 1 for t in text) else ''.join(text)
    return joined + ('@%d' % first_fret if first_fret > 1 else '')


def chord_tokens(line):
    """NAME=SHAPE of each chord symbol of a readers' chords line, its bar left out."""
    tokens = []
    for token in line.split(':', 1)[1].split() if line else []:
        name, _, rest = token.partition('@')
        tokens.append(name + rest[rest.find('='):] if '=' in rest else name)
    return tokens


def alphatab_name(symbol):
    """The name alphaTab makes of a symbol: no bass, and a <degree>'s value after the text."""
    name = symbol.split('/')[0]
    return name + '7' if name.endswith('7sus4') else name + '9' if name.endswith('add9') else name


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
    chord_dump = subprocess.run(['node', chords_dump, xml], capture_output=True, text=True,
                                env=dict(os.environ, NODE_PATH=os.path.join(npm_dir, 'node_modules')))
    if chord_dump.returncode != 0:
        failures.append('%s: alphaTab\'s chords unread:\n%s' % (what, chord_dump.stderr))
        continue
    chord_lines = chord_dump.stdout.splitlines()
    if any('lyrics' in track for track in document['tracks']):
        read = subprocess.run(['python3', read_lyrics, xml, npm_dir], capture_output=True, text=True)
        if read.returncode != 0:
            failures.append('%s: the lyrics unread:\n%s' % (what, read.stderr))
            continue
        lyric_lines = read.stdout.splitlines()
        # A part's lyrics are on its first staff, the notation staff where it has one; its other has none.
        kinds = staves_of(options)
        for part, track in enumerate(document['tracks']):
            lyrics = sung(track, kinds[0] == 'tab')
            for offset in range(len(kinds)):
                staff = part * len(kinds) + 1 + offset
                for reader, want in (('musescore', [m for m, _ in lyrics]), ('alphatab', [a for _, a in lyrics])):
                    got = '%s staff %d lyrics: %s' % (reader, staff, '|'.join(want if offset == 0 else []))
                    if got not in lyric_lines:
                        failures.append('%s, track %d: %s reads the lyrics\n  %s\n  wrote\n  %s' % (
                            what, track['number'], reader, ' | '.join(lyric_lines), got))

    def line(prefix):
        found = [l for l in lines if l.startswith(prefix)]
        return found[0] if found else None

    kinds = staves_of(options)
    # The readers number staves across all parts.
    for part, track in enumerate(document['tracks']):
        here = '%s, track %d' % (what, track['number'])
        first = part * len(kinds) + 1
        bars_of = {}
        for offset, kind in enumerate(kinds):
            staff = first + offset
            for reader in ('musescore', 'alphatab'):
                bars_of[(reader, staff)] = [l for l in lines if l.startswith('%s staff %d bar ' % (reader, staff))]
            musescore_type = line('musescore staff %d type:' % staff)
            want_type = 'tablature' if kind == 'tab' else 'pitched 5 lines'
            if musescore_type is None or want_type not in musescore_type:
                failures.append('%s: MuseScore reads staff %d as %s, not %s' % (here, staff, musescore_type, kind))
            shows = line('alphatab staff %d shows:' % staff)
            if shows is None or shows.split(':', 1)[1].strip() != ('tab' if kind == 'tab' else 'std'):
                failures.append('%s: alphaTab shows staff %d as %s, not %s' % (here, staff, shows, kind))
            if kind == 'notation':
                want = ['+'.join(str(p) for p in column) for column in notation_columns(track, options)]
                for reader, bars in (('musescore', bars_of[('musescore', staff)]),):
                    got = chords(bars)
                    if got != want:
                        failures.append('%s: %s reads the notation staff\n  %s\n  wrote\n  %s' %
                                        (here, reader, ' '.join(got), ' '.join(want)))
                notes_a = line('alphatab staff %d notes:' % staff)
                notes_m = line('musescore staff %d notes:' % staff)
                if notes_a is None or notes_m is None or notes_a.split(':')[1] != notes_m.split(':')[1]:
                    failures.append('%s: the readers read %s and %s heads on the notation staff' %
                                    (here, notes_m, notes_a))
        # Every staff of the part in the same rhythm, to both readers.
        for reader in ('musescore', 'alphatab'):
            reference = bars_of[(reader, first)]
            for offset in range(1, len(kinds)):
                other = bars_of[(reader, first + offset)]
                if len(other) != len(reference):
                    failures.append('%s: %s reads %d and %d bars on its staves' %
                                    (here, reader, len(reference), len(other)))
                for a, b in zip(reference, other):
                    if 'r:measure' not in a + b and rhythm(a) != rhythm(b):
                        failures.append('%s: %s reads its staves in different rhythms:\n  %s\n  %s' %
                                        (here, reader, a, b))
        # The chord symbols and diagrams, over the part's first staff:
        # MuseScore 3 keeps no first fret, alphaTab no bass.
        chords_m = line('musescore staff %d chords:' % first)
        chords_a = [l for l in chord_lines if l.startswith('staff %d chords:' % first)]
        for reader, got, want in (
                ('musescore', chord_tokens(chords_m),
                 ['%s=%s' % (c['symbol'], shape(c['frets'])) for c in track.get('chords', [])]),
                ('alphatab', chord_tokens(chords_a[0] if chords_a else None),
                 ['%s=%s' % (alphatab_name(c['symbol']), shape(c['frets'], c['first_fret'])) for c in track.get('chords', [])])):
            if got != want:
                failures.append('%s: %s reads the chord symbols\n  %s\n  wrote\n  %s' % (here, reader, ' '.join(got),
                                                                                       ' '.join(want)))
        if 'tab' not in kinds:
            continue
        staff = first + kinds.index('tab')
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
                failures += ['%s: %s' % (here, fault) for fault in READS_AS[name](f.read(), bars_m, len(kinds))]

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('%d documents read as written' % len(CASES))
