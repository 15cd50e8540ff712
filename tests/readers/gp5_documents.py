#!/usr/bin/env python3
"""The program's Guitar Pro 5 files through real readers, against its JSON and MusicXML.

    gp5_documents.py FRETSCRIBE MIDIWRITE NPM_DIR WORK_DIR

For each file and option set, alphaTab and TuxGuitar's own reader (its gtp
plugin run as a library, headless) must read the .gp5 file with the tracks,
tuning, capo and, column by column, the strings and frets the JSON document
of the same run gives (each column one chord); the title the file's name;
and as the MusicXML score of the same run reads in alphaTab: its track names,
tempo (in whole quarter notes a minute) and tempo changes, the first part's
keys, and bar by bar the same meters and beats, each beat's start and length
in ticks, tied beats and rests that follow one another taken as one (a value
the Guitar Pro file cannot hold is written as tied values that last as
long), and as many staccato notes; the lyrics of the first part that has
any, each syllable on the beat that starts its note (its hyphen, a piece
of its own on a beat without a syllable, and the marks the file replaces
aside), and no others; each chord symbol on the beat of the score's, with
its diagram, named as the JSON document names it. The golden file of the writer's test
must read as gp5-tiny.expected.txt says. MuseScore 3 must import each file
(headless) with the score's bars. A run of more strings than a track holds
is refused."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

exe, midiwrite, npm_dir, work = sys.argv[1:5]
here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
fixtures = os.path.join(root, 'tests', 'fixtures')
tuxguitar_jars = ['/usr/share/tuxguitar/lib/tuxguitar-lib.jar', '/usr/share/tuxguitar/plugins/tuxguitar-gtp.jar']

CASES = [
    ('examples/example.mid', []),
    ('examples/example.mid', ['--fingering=playable']),
    ('examples/chords.mid', []),
    ('examples/chords.mid', ['--capo=2']),
    ('documents/meters.desc', []),
    ('documents/meters.desc', ['--fingering=playable', '--grid=8,16t']),
    ('documents/triplets.desc', []),
    ('documents/band.desc', ['-f', '--no-drums']),
    ('documents/band.desc', ['-f', '--fingering=playable', '--capo=5', '--tuning=drop-c']),
    ('random-chords.mid', ['-f', '--fingering=playable']),
    ('documents/no-notes.desc', []),
    ('examples/example.mid', ['--tracks=9']),
    ('documents/unisons.desc', ['--string-channels=1']),
    ('documents/strummed.desc', ['--chord-window=auto']),
    ('documents/staccato.desc', []),
    ('documents/swing.desc', []),
    ('documents/swing.desc', ['--fingering=playable', '--grid=32,16t']),
    ('documents/walking-bass.desc', ['--auto']),
    ('documents/walking-bass.desc', ['--tuning=B2,E3,A3,D4,G4', '--fingering=playable']),
    ('documents/drop-a-riff.desc', ['--tuning=A3,E4,A4,D5,G5,B5,E6']),
    ('documents/gp5-tiny.desc', []),
    # Techniques as note effects: every reader reads the notes as ever.
    ('documents/techniques.desc', ['--techniques']),
    ('documents/techniques.desc', ['--techniques', '--fingering=playable']),
    ('documents/karaoke.desc', []),
    ('documents/karaoke.desc', ['--fingering=playable', '--tracks=4']),
    ('documents/lyric-events.desc', []),
    ('documents/gp5-lyrics.desc', []),
    ('documents/progression.desc', ['--chord-window=auto']),
    ('documents/progression.desc', ['--chord-window=auto', '--fingering=playable', '--capo=3']),
]
# The golden file of the writer's test (tests/gp5_test.cpp) and what the
# readers must read in it.
GOLDEN = os.path.join(fixtures, 'documents', 'gp5-tiny.gp5')
GOLDEN_READS = os.path.join(here, 'gp5-tiny.expected.txt')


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


def read_with(command, path):
    done = subprocess.run(command + [path], capture_output=True, text=True,
                          env=dict(os.environ, NODE_PATH=os.path.join(npm_dir, 'node_modules')))
    if done.returncode != 0:
        return None, done.stderr
    return json.loads(done.stdout), ''


def alphatab(path):
    return read_with(['node', os.path.join(here, 'alphatab-beats.cjs')], path)


def tuxguitar(path):
    return read_with(['java', '-cp', ':'.join(tuxguitar_jars), os.path.join(here, 'TuxguitarBeats.java')], path)


def musescore(path):
    """MuseScore 3's import of the file, headless: the bars it reports, or None and its words."""
    out = os.path.splitext(path)[0] + '.mscx'
    # A home of its own, as check-musicxml gives it: MuseScores run at once
    # (other tests, other builds) must not share their settings.
    home = tempfile.mkdtemp(dir=work)
    environment = dict(os.environ, QT_QPA_PLATFORM='offscreen', HOME=home, XDG_RUNTIME_DIR=home,
                       XDG_CONFIG_HOME=os.path.join(home, '.config'), XDG_DATA_HOME=os.path.join(home, '.local', 'share'))
    done = subprocess.run(['timeout', '120', 'musescore3', '-o', out, path], capture_output=True, text=True,
                          env=environment)
    shutil.rmtree(home, ignore_errors=True)
    words = done.stdout + done.stderr
    bars = [line.split()[1] for line in words.splitlines() if line.startswith('measures ')]
    if done.returncode != 0 or '... success!' not in words or not os.path.exists(out) or not bars:
        return None, words
    return int(bars[0]), ''


def merged(bar):
    """A bar's beats as (start, length, notes), each tied beat or rest joined to the one before it."""
    beats = []
    for beat in bar:
        notes = tuple((s, f) for s, f, *_ in beat['notes'])
        tied = bool(beat['notes']) and all(t for _, _, t, _ in beat['notes'])
        if beats and beats[-1][2] == notes and (tied or not notes):
            start, length, _ = beats[-1]
            beats[-1] = (start, length + beat['length'], notes)
        else:
            beats.append((beat['start'], beat['length'], notes))
    return beats


def tempos(song):
    """The tempo changes as (bar, quarter notes a minute), each once."""
    return sorted({(bar, int(value + 0.5)) for bar, _, value in song['tempos']})


def summary(song):
    """What a reader read, as lines: the title and tempos, each track's tuning and capo, and
    each bar's meter, key and beats (string/fret of each note, "~" tied, "." staccato, ":" length)."""
    lines = ['title %r tempo %s' % (song['title'], song['tempo']),
             'tempos %s' % ' '.join('%d:%s' % (bar, '%g' % round(at, 3)) + '=%d' % int(value + 0.5)
                                    for bar, at, value in song['tempos'])]
    for staff in song['staves']:
        lines.append('track %r tuning %s capo %d' % (staff['track'], staff['tuning'], staff['capo']))
        for bar, beats in enumerate(staff['bars']):
            tokens = ['+'.join('%d/%d%s%s' % (s, f, '~' if t else '', '.' if st else '') for s, f, t, st in
                               beat['notes']) or 'r' for beat in beats]
            lines.append(' bar %d (%d/%d) key %d: %s' % (
                bar + 1, *staff['meters'][bar], staff['keys'][bar],
                '  '.join('%s:%d' % (token, beat['length']) for token, beat in zip(tokens, beats))))
    return '\n'.join(lines) + '\n'


def swung_bars(score_text):
    """The bars of the MusicXML score's first part that lie in a swung passage, from 1."""
    first = score_text.split('</part>')[0]
    swung, bars = False, []
    for number, body in re.findall(r'<measure number="(\d+)">(.*?)</measure>', first, re.S):
        words = re.findall(r'<words>(Swing|Straight)</words>', body)
        if words:
            swung = words[-1] == 'Swing'
        if swung:
            bars.append(int(number))
    return bars


def chords(staff):
    """Each beat's notes that are not all tied, in order: one a column of the tab."""
    found = []
    for bar in staff['bars']:
        for beat in bar:
            if beat['notes'] and not all(t for _, _, t, _ in beat['notes']):
                found.append(['%d/%d' % (s, f) for s, f, *_ in beat['notes']])
    return found


def gp5_lyric(text):
    """A beat's piece of the file's lyrics as the syllable it stands for: its
    hyphen, a no-break space and U+2010 as the file writes a space and a
    hyphen inside a lyric; a piece of a hyphen alone holds a beat without one."""
    if text is None or text == '-':
        return None
    if text.endswith('-'):
        text = text[:-1]
    return text.replace('\xa0', ' ').replace('\u2010', '-')


def score_lyric(text):
    """A MusicXML lyric as the file writes it: brackets as parentheses."""
    return None if text is None else text.replace('[', '(').replace(']', ')')


def sung(staves, as_written):
    """The syllables of a track's staves as (bar, start, text), each beat once."""
    found = set()
    for staff in staves:
        for bar, beats in enumerate(staff['bars']):
            for beat in beats:
                text = as_written(beat.get('lyric'))
                if text is not None:
                    found.add((bar, beat['start'], text))
    return sorted(found)


def chord_beats(staves):
    """The chords of a track's staves as (bar, start, first fret, frets the highest string first)."""
    return sorted({(bar, beat['start'], beat['chord']['firstFret'], tuple(beat['chord']['strings']))
                   for staff in staves for bar, beats in enumerate(staff['bars']) for beat in beats
                   if 'chord' in beat})


def chord_names(staff):
    return [beat['chord']['name'] for bar in staff['bars'] for beat in bar if 'chord' in beat]


for tool in ('node', 'npm', 'java', 'musescore3', 'timeout'):
    if subprocess.run(['sh', '-c', 'command -v ' + tool], capture_output=True).returncode != 0:
        raise SystemExit('gp5_documents: %s is missing (scripts/install-deps readers installs it)' % tool)
for jar in tuxguitar_jars:
    if not os.path.exists(jar):
        raise SystemExit('gp5_documents: no %s (scripts/install-deps readers installs TuxGuitar)' % jar)
if subprocess.run(['bash', os.path.join(here, 'install-alphatab'), npm_dir]).returncode != 0:
    raise SystemExit('gp5_documents: cannot install alphaTab into %s' % npm_dir)

failures = []
os.makedirs(work, exist_ok=True)
for number, (name, options) in enumerate(CASES):
    what = '%s %s' % (name, ' '.join(options))
    midi = midi_file(name)
    document = json.loads(run(options + ['--format=json', midi]))
    paths = {}
    for kind in ('gp5', 'musicxml'):
        paths[kind] = os.path.join(work, 'case%d.%s' % (number, kind))
        with open(paths[kind], 'wb') as f:
            f.write(run(options + ['--format=' + kind, midi]))
    score, error = alphatab(paths['musicxml'])
    if score is None:
        failures.append('%s: alphaTab cannot read the MusicXML score:\n%s' % (what, error))
        continue
    score_staves = [staff for staff in score['staves'] if staff['tab']]
    bars, words = musescore(paths['gp5'])
    if bars is None:
        failures.append('%s: MuseScore 3 cannot import the Guitar Pro file:\n%s' % (what, words[-2000:]))
    elif bars != len(score_staves[0]['bars']):
        failures.append('%s: MuseScore 3 reads %d bars, the score has %d' % (what, bars, len(score_staves[0]['bars'])))
    for reader, read in (('alphaTab', alphatab), ('TuxGuitar', tuxguitar)):
        song, error = read(paths['gp5'])
        if song is None:
            failures.append('%s: %s refuses the Guitar Pro file:\n%s' % (what, reader, error))
            continue
        where = '%s, %s' % (what, reader)
        title = os.path.splitext(os.path.basename(midi))[0]
        if song['title'] != title:
            failures.append('%s: the title %r, not %r' % (where, song['title'], title))
        # The file holds whole quarter notes a minute.
        if song['tempo'] != int(score['tempo'] + 0.5):
            failures.append('%s: tempo %s, the score %s' % (where, song['tempo'], score['tempo']))
        if reader == 'alphaTab':
            # A swung passage's bars are played with a triplet feel.
            with open(paths['musicxml'], encoding='utf-8') as f:
                want_swung = swung_bars(f.read())
            got_swung = [bar for bar, feel in enumerate(song['feels'], start=1) if feel != 0]
            if got_swung != want_swung:
                failures.append('%s: triplet feel in bars %s, the score swings %s' % (where, got_swung, want_swung))
        if reader == 'alphaTab' and tempos(song) != tempos(score):
            failures.append('%s: tempos %s, the score %s' % (where, tempos(song), tempos(score)))
        tracks = document['tracks'] or [None]  # a run that prints no track has one part of rests
        if len(song['staves']) != len(tracks) or len(score_staves) != len(tracks):
            failures.append('%s: %d tracks, the document %d, the score %d' % (where, len(song['staves']),
                                                                           len(tracks), len(score_staves)))
            continue
        # The lyrics go with the first part whose score has any, on the beats the score sets them.
        want_lyrics = []
        for index in range(len(tracks)):
            syllables = sung([st for st in score['staves'] if st['trackIndex'] == index], score_lyric)
            if syllables and not any(want_lyrics):
                want_lyrics.append(syllables)
            else:
                want_lyrics.append([])
        for index, (staff, want) in enumerate(zip(song['staves'], want_lyrics)):
            got = sung([staff], gp5_lyric)
            if got != want:
                failures.append('%s, track %s: the lyrics\n  %s\n  the score\n  %s' % (where, staff['track'], got, want))
            score_chords = chord_beats([st for st in score['staves'] if st['trackIndex'] == index])
            if chord_beats([staff]) != score_chords:
                failures.append('%s, track %s: the chords\n  %s\n  the score\n  %s' % (
                    where, staff['track'], chord_beats([staff]), score_chords))
            if tracks[index] is not None:
                names = [chord['symbol'] for chord in tracks[index].get('chords', [])]
                if chord_names(staff) != names:
                    failures.append('%s, track %s: chords named %s, the document %s' % (
                        where, staff['track'], chord_names(staff), names))
        for staff, track, tab in zip(song['staves'], tracks, score_staves):
            here_ = '%s, track %s' % (where, staff['track'])
            # alphaTab reads a MusicXML name's spaces as no-break spaces.
            if staff['track'] != tab['track'].replace('\xa0', ' ')[:40]:
                failures.append('%s: named %r, the score %r' % (here_, staff['track'], tab['track']))
            if track is not None:
                if staff['tuning'] != list(reversed(track['tuning'])):
                    failures.append('%s: tuning %s, wrote %s' % (here_, staff['tuning'], track['tuning']))
                if staff['capo'] != track.get('capo', 0):
                    failures.append('%s: capo %s, wrote %s' % (here_, staff['capo'], track.get('capo', 0)))
                columns = {}
                for note in track['notes']:
                    if note['string'] is not None:
                        columns.setdefault(note['column'], []).append(note)
                want = [['%d/%d' % (n['string'], n['fret']) for n in sorted(columns[c], key=lambda n: n['string'])]
                        for c in sorted(columns)]
                if chords(staff) != want:
                    failures.append('%s: the chords\n  %s\n  wrote\n  %s' % (here_, chords(staff), want))
            # The file has one key for all tracks: the first part's.
            if reader == 'alphaTab' and staff['keys'] != score_staves[0]['keys']:
                failures.append('%s: keys %s, the score %s' % (here_, staff['keys'], score_staves[0]['keys']))
            if staff['meters'] != tab['meters']:
                failures.append('%s: meters %s, the score %s' % (here_, staff['meters'], tab['meters']))
            got = [merged(bar) for bar in staff['bars']]
            want = [merged(bar) for bar in tab['bars']]
            for bar, (g, w) in enumerate(zip(got, want), start=1):
                if g != w:
                    failures.append('%s, bar %d: the rhythm\n  %s\n  the score\n  %s' % (here_, bar, g, w))
            staccato = [sum(n[3] for bar in staff['bars'] for beat in bar for n in beat['notes'])
                        for staff in (staff, tab)]
            if staccato[0] != staccato[1]:
                failures.append('%s: %d staccato notes, the score %d' % (here_, *staccato))
            if len(got) != len(want):
                failures.append('%s: %d bars, the score %d' % (here_, len(got), len(want)))

for reader, read in (('alphaTab', alphatab), ('TuxGuitar', tuxguitar)):
    song, error = read(GOLDEN)
    with open(GOLDEN_READS, encoding='utf-8') as f:
        expected = f.read()
    if song is None:
        failures.append('the golden file: %s refuses it:\n%s' % (reader, error))
    elif reader == 'alphaTab' and summary(song) != expected:
        failures.append('the golden file: alphaTab reads\n%s' % summary(song))
    elif reader == 'TuxGuitar' and [merged(b) for b in song['staves'][0]['bars']] != [
            merged(b) for b in alphatab(GOLDEN)[0]['staves'][0]['bars']]:
        failures.append('the golden file: TuxGuitar reads another rhythm than alphaTab')

# Eight strings are more than a Guitar Pro track holds.
done = subprocess.run([exe, '--format=gp5', '--tuning=F#3,B3,E4,A4,D5,G5,B5,E6',
                       os.path.join(root, 'examples/example.mid')], capture_output=True, text=True)
refusal = 'ERROR: A Guitar Pro track holds 7 strings at most, not the 8 of track 1.\n'
if done.returncode != 255 or done.stdout != refusal:
    failures.append('eight strings: status %d, %r' % (done.returncode, done.stdout))

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('%d Guitar Pro files read as written' % len(CASES))
