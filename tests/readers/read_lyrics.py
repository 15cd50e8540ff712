#!/usr/bin/env python3
"""The lyrics two real readers read in a MusicXML file, one line a staff:

    read_lyrics.py FILE.musicxml NPM_DIR

    musescore staff S lyrics: Twin-|-kle,|star, oh
    alphatab staff K lyrics: Twin|kle,|star, oh

each chord's first lyric in order, "|" between them; MuseScore's with "-"
where its syllabic says the word goes on before or after (alphaTab keeps
none). Staves are numbered as check-musicxml numbers them. Exit status 2
when a reader fails."""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

def fail(message):
    print('read_lyrics.py: ' + message, file=sys.stderr)
    sys.exit(2)


HYPHENS = {'begin': ('', '-'), 'middle': ('-', '-'), 'end': ('-', ''), 'single': ('', '')}


def musescore(path, work):
    home = os.path.join(work, 'home')
    os.makedirs(home, mode=0o700)
    mscx = os.path.join(work, 'score.mscx')
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=os.path.join(home, '.config'),
               XDG_DATA_HOME=os.path.join(home, '.local', 'share'), QT_QPA_PLATFORM='offscreen')
    subprocess.run(['timeout', '120', 'musescore3', '-o', mscx, path], env=env, capture_output=True)
    if not os.path.exists(mscx):
        fail('MuseScore wrote no .mscx for ' + path)
    lines = []
    for staff in ET.parse(mscx).getroot().find('Score').findall('Staff'):
        lyrics = []
        for chord in staff.iter('Chord'):
            lyric = chord.find('Lyrics')
            if lyric is not None:
                before, after = HYPHENS[lyric.findtext('syllabic', 'single')]
                lyrics.append(before + lyric.findtext('text', '') + after)
        lines.append('musescore staff %s lyrics: %s' % (staff.get('id'), '|'.join(lyrics)))
    return lines


def alphatab(path, npm_dir):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'alphatab-lyrics.cjs')
    done = subprocess.run(['node', script, path], capture_output=True, text=True,
                          env=dict(os.environ, NODE_PATH=os.path.join(npm_dir, 'node_modules')))
    if done.returncode != 0:
        fail('alphaTab failed on %s:\n%s' % (path, done.stderr))
    return ['alphatab ' + line for line in done.stdout.splitlines()]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path, npm_dir = sys.argv[1:]
    with tempfile.TemporaryDirectory() as work:
        print('\n'.join(musescore(path, work) + alphatab(path, npm_dir)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
