#!/usr/bin/env python3
"""Each reader in check-musicxml must reject what it is there to catch: broken
copies of the good sample, each with one fault, must make the harness exit 1
with the named readers' complaints, and the readers that cannot see the fault
must still have accepted the rest.

  rejects_broken.py CHECK_MUSICXML NPM_DIR SAMPLE.musicxml
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

FIRST_TECHNICAL = """          <technical>
            <string>5</string>
            <fret>0</fret>
          </technical>"""


def fret_outside_technical(xml):
    return replace_once(xml, FIRST_TECHNICAL, """          <technical>
            <string>5</string>
          </technical>
          <fret>0</fret>""")


def bar_a_sixteenth_long(xml):
    # Twice the divisions, so that a sixteenth is 1; then a sixteenth rest more
    # in the last bar, with <duration> and <type> agreeing.
    xml = replace_once(xml, "<divisions>2</divisions>", "<divisions>4</divisions>")
    xml = re.sub(r"<duration>(\d+)</duration>", lambda m: f"<duration>{2 * int(m[1])}</duration>", xml)
    return replace_once(xml, '      <barline location="right">', """      <note>
        <rest/>
        <duration>1</duration>
        <voice>1</voice>
        <type>16th</type>
      </note>
      <barline location="right">""")


def duration_against_type(xml):
    # The quarter rest is given the length of a dotted quarter.
    return replace_once(xml, "<rest/>\n        <duration>2</duration>", "<rest/>\n        <duration>3</duration>")


def triplets_without_brackets(xml):
    # Three times the divisions; the quarter rest becomes three eighth-note
    # triplet rests with <time-modification> but no <tuplet> bracket.
    xml = replace_once(xml, "<divisions>2</divisions>", "<divisions>6</divisions>")
    xml = re.sub(r"<duration>(\d+)</duration>", lambda m: f"<duration>{3 * int(m[1])}</duration>", xml)
    triplet = """      <note>
        <rest/>
        <duration>2</duration>
        <voice>1</voice>
        <type>eighth</type>
        <time-modification>
          <actual-notes>3</actual-notes>
          <normal-notes>2</normal-notes>
        </time-modification>
      </note>
"""
    return replace_once(xml, """      <note>
        <rest/>
        <duration>6</duration>
        <voice>1</voice>
        <type>quarter</type>
      </note>
""", triplet * 3)


def swing_without_its_first(xml):
    # A swing mark whose ratio lacks its first number: MuseScore reads a copy
    # without the <swing>, so the schema alone must catch it.
    return replace_once(xml, "      </attributes>\n", """      </attributes>
      <direction>
        <direction-type>
          <words>Swing</words>
        </direction-type>
        <sound>
          <swing>
            <second>1</second>
          </swing>
        </sound>
      </direction>
""")


def tags_mismatched(xml):
    return replace_once(xml, "</work-title>", "</work-titl>")


def replace_once(text, old, new):
    if text.count(old) < 1:
        sys.exit(f"rejects_broken.py: the sample no longer holds {old!r}")
    return text.replace(old, new, 1)


# name, change, complaints on stderr that must all appear, stdout lines that must appear
CASES = [
    ("fret outside technical", fret_outside_technical,
     ["schema: xmllint rejects", "Element 'fret': This element is not expected",
      "musescore: not a valid MusicXML file", "alphatab: staff 1 bar 1: a note without a string and fret (5/-1)"],
     ["alphatab staff 1 strings/frets: 5/-1 5/3 4/2 4/2 3/1 2/0 3/0 3/2 2/3 2/3~"]),
    ("bar a sixteenth too long", bar_a_sixteenth_long,
     ["musescore: staff 1 bar 2 lasts 17/16, not the 4/4 of its time signature"],
     ["schema: valid", "alphatab staff 1 bar 2 4/4: 3/0:4. 3/2:8 2/3:4 2/3~:4 r:16"]),
    ("duration against type", duration_against_type,
     ["musescore: a <duration> disagrees with its <type>/<dot>",
      "calculated duration (1/4) not equal to specified duration (3/8)",
      "musescore: staff 1 bar 1 lasts 9/8"],
     ["schema: valid", "alphatab staff 1 bar 1 4/4: 5/0:4 5/3:8 4/2:8 r:4 4/2+3/1+2/0:4"]),
    ("triplets without brackets", triplets_without_brackets,
     ["musescore: tuplets without their brackets", "implicit tuplet start"],
     ["schema: valid"]),
    ("swing without its first", swing_without_its_first,
     ["schema: xmllint rejects", "Element 'second': This element is not expected",
      "note: musescore reads it without its <swing> elements"],
     ["schema: rejected", "musescore staff 1 notes: 10"]),
    ("tags mismatched", tags_mismatched,
     ["schema: xmllint rejects", "Opening and ending tag mismatch",
      "musescore: musescore3 exited with status 139", "alphatab: cannot import"],
     ["schema: rejected"]),
]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    harness, npm_dir, sample = sys.argv[1:]
    good = Path(sample).read_text(encoding="utf-8")
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, change, complaints, lines in CASES:
            broken = Path(tmp) / (name.replace(" ", "-") + ".musicxml")
            broken.write_text(change(good), encoding="utf-8")
            run = subprocess.run(["bash", harness, "--npm-dir", npm_dir, str(broken)],
                                 capture_output=True, text=True, check=False)
            wrong = []
            if run.returncode != 1:
                wrong.append(f"exit status {run.returncode}, not 1")
            wrong += [f"no complaint {c!r}" for c in complaints if c not in run.stderr]
            out = run.stdout.splitlines()
            wrong += [f"no line {l!r}" for l in lines if l not in out]
            if wrong:
                failures += 1
                print(f"FAIL {name}: " + "; ".join(wrong))
                print("  stdout:\n" + run.stdout + "  stderr:\n" + run.stderr)
            else:
                print(f"ok   {name}")
    print(f"rejects_broken: {len(CASES) - failures} of {len(CASES)} broken files rejected as they should be")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
