#!/usr/bin/env python3
"""Turns what a MusicXML reader made of a file into check-musicxml's summary
lines (the format is described at the top of check-musicxml).

  summarise.py musescore FILE.mscx   MuseScore 3's own file after the import
  summarise.py alphatab DUMP.txt     what alphatab-dump.cjs printed

Prints the summary on stdout. Exit status 1, with one line per problem on
stderr, when the reader's view shows the file is wrong; 2 when the input is not
in the shape this script knows (a reader's output changed, or a wrong file).
"""

import re
import sys
import xml.etree.ElementTree as ET

# MuseScore's duration names, as alphaTab numbers them (4 = quarter, -2 =
# double whole), so both readers' rhythms read alike.
MSCX_DURATIONS = {
    "long": "-4", "breve": "-2", "whole": "1", "half": "2", "quarter": "4", "eighth": "8",
    "16th": "16", "32nd": "32", "64th": "64", "128th": "128", "256th": "256", "measure": "measure",
}


class Unreadable(Exception):
    pass


def tpc_name(tpc):
    """A MuseScore tonal pitch class (14 is C, a step of one a fifth) as a note name."""
    step = "FCGDAEB"[(tpc + 1) % 7]
    alter = (tpc + 1) // 7 - 2
    return step + ("#" * alter if alter > 0 else "b" * -alter)


def shape_text(frets, first_fret=1):
    """A diagram from the lowest string, a fret or x each: "x32010", "x-10-12-12-12-10@10"."""
    text = [("x" if f is None else str(f)) for f in frets]
    shape = "-".join(text) if any(len(t) > 1 for t in text) else "".join(text)
    return shape + (f"@{first_fret}" if first_fret > 1 else "")


def mscx_diagram(element):
    """A FretDiagram's shape (MuseScore numbers its strings from the lowest, 0 up)."""
    strings = {}
    for string in element.findall("fretDiagram/string"):
        dot = string.find("dot")
        marker = string.findtext("marker")
        strings[int(string.get("no"))] = int(dot.get("fret")) if dot is not None else (0 if marker == "circle" else None)
    # MuseScore lists every string of the frame, a cross on one not played.
    count = max(strings, default=-1) + 1
    return shape_text([strings.get(i) for i in range(count)])


def chord_sorted(notes):
    # Both readers' chords, lowest pitch first (MuseScore keeps them so;
    # alphaTab keeps the file's order), so that their tokens line up.
    return sorted(notes, key=lambda n: (n["pitch"], n.get("string", 0)))


def musescore(path):
    root = ET.parse(path).getroot()
    score = root.find("Score")
    if score is None:
        raise Unreadable("no <Score> in " + path)
    out, problems = [], []

    # Staff ids run across all parts; a part's tuning belongs to each of its staves.
    staff_info = {}
    for part in score.findall("Part"):
        tuning = [int(s.text) for s in part.findall("Instrument/StringData/string")]
        for staff in part.findall("Staff"):
            kind = staff.find("StaffType")
            group = kind.get("group") if kind is not None else "pitched"
            lines = kind.findtext("lines", "5") if kind is not None else "5"
            staff_info[staff.get("id")] = (group, lines, tuning[::-1])

    for staff in score.findall("Staff"):
        sid = staff.get("id")
        group, lines, tuning = staff_info.get(sid, ("pitched", "5", []))
        prefix = f"musescore staff {sid}"
        out.append(f"{prefix} type: {group} {lines} lines")
        out.append(f"{prefix} tuning: " + (" ".join(map(str, tuning)) if tuning else "none"))
        pitches, bars, chords = [], [], []
        sig = "?/?"
        for number, measure in enumerate(staff.findall("Measure"), start=1):
            voices = []
            for voice in measure.findall("voice"):
                tokens = []
                diagram = None  # a segment's diagram comes before its chord symbol
                for el in voice:
                    if el.tag == "FretDiagram":
                        diagram = mscx_diagram(el)
                    elif el.tag == "Harmony":
                        name = tpc_name(int(el.findtext("root"))) + el.findtext("name", "")
                        if el.find("base") is not None:
                            name += "/" + tpc_name(int(el.findtext("base")))
                        chords.append(f"{name}@{number}" + (f"={diagram}" if diagram else ""))
                        diagram = None
                    elif el.tag == "TimeSig":
                        sig = f"{el.findtext('sigN')}/{el.findtext('sigD')}"
                    elif el.tag in ("Chord", "Rest"):
                        name = el.findtext("durationType", "")
                        if name not in MSCX_DURATIONS:
                            raise Unreadable(f"{prefix} bar {number}: unknown duration {name!r}")
                        rhythm = MSCX_DURATIONS[name] + "." * int(el.findtext("dots", "0"))
                        if el.tag == "Rest":
                            tokens.append("r:" + rhythm)
                            continue
                        notes = chord_sorted([
                            {"pitch": int(n.findtext("pitch")),
                             "tied": any(s.find("prev") is not None for s in n.findall("Spanner[@type='Tie']"))}
                            for n in el.findall("Note")])
                        heads = [f"{n['pitch']}{'~' if n['tied'] else ''}" for n in notes]
                        pitches += heads
                        tokens.append("+".join(heads) + ":" + rhythm)
                voices.append(" ".join(tokens))
            bars.append(f"{prefix} bar {number} {sig}: " + " | ".join(voices))
            if measure.get("len") is not None:
                problems.append(f"musescore: staff {sid} bar {number} lasts {measure.get('len')}, "
                                f"not the {sig} of its time signature")
        out.append(f"{prefix} notes: {len(pitches)}")
        out.append(f"{prefix} pitches: " + " ".join(pitches))
        if chords:
            out.append(f"{prefix} chords: " + " ".join(chords))
        out += bars
    return out, problems


DUMP_TITLE = re.compile(r'title "(.*)" tempo (\S+)')
DUMP_TRACK = re.compile(r'track "(.*)" strings=(\d+) tuning\(high->low\)=([-\d,]*) tab=(true|false) std=(true|false)')
DUMP_BAR = re.compile(r" bar (\d+) \((\d+/\d+)\): ?(.*)")
DUMP_BEAT = re.compile(r"(r|-?\d+/-?\d+~?(?:\+-?\d+/-?\d+~?)*):(-?\d+)(\.*)")


def alphatab(path):
    out, problems = [], []
    staff = None

    def finish():
        if staff is None:
            return
        prefix = staff["prefix"]
        out.append(f"{prefix} notes: {staff['notes']}")
        if staff["tuning"]:
            out.append(f"{prefix} strings/frets: " + " ".join(staff["frets"]))
            out.append(f"{prefix} pitches: " + " ".join(staff["pitches"]))
        out.extend(staff["bars"])

    with open(path, encoding="utf-8") as dump:
        lines = dump.read().splitlines()
    for line in lines:
        if m := DUMP_TITLE.fullmatch(line):
            out.append(f"alphatab title: {m[1]}")
            out.append(f"alphatab tempo: {m[2]}")
        elif m := DUMP_TRACK.fullmatch(line):
            finish()
            number = 1 if staff is None else staff["number"] + 1
            tuning = [int(t) for t in m[3].split(",")] if m[3] else []
            if len(tuning) != int(m[2]):
                raise Unreadable("tuning and string count disagree: " + line)
            shows = "+".join(k for k, on in (("tab", m[4]), ("std", m[5])) if on == "true") or "nothing"
            staff = {"number": number, "prefix": f"alphatab staff {number}", "tuning": tuning,
                     "notes": 0, "frets": [], "pitches": [], "bars": []}
            out.append(f"{staff['prefix']} track: {m[1]}")
            out.append(f"{staff['prefix']} shows: {shows}")
            out.append(f"{staff['prefix']} tuning: " + (" ".join(map(str, tuning)) if tuning else "none"))
        elif (m := DUMP_BAR.fullmatch(line)) and staff is not None:
            voices = []
            for voice in m[3].split("  |  ") if m[3] else []:
                tokens = []
                for beat in voice.split():
                    b = DUMP_BEAT.fullmatch(beat)
                    if not b:
                        raise Unreadable("unknown beat " + repr(beat) + " in: " + line)
                    rhythm = b[2] + b[3]
                    if b[1] == "r":
                        tokens.append("r:" + rhythm)
                        continue
                    notes = []
                    for head in b[1].split("+"):
                        string, fret = head.rstrip("~").split("/")
                        note = {"string": int(string), "fret": int(fret), "tied": head.endswith("~")}
                        if staff["tuning"]:
                            if not 1 <= note["string"] <= len(staff["tuning"]) or note["fret"] < 0:
                                problems.append(f"alphatab: staff {staff['number']} bar {m[1]}: a note "
                                                f"without a string and fret ({head})")
                                note["pitch"] = -1
                            else:
                                note["pitch"] = staff["tuning"][note["string"] - 1] + note["fret"]
                        else:
                            note["pitch"] = 0
                        notes.append(note)
                    staff["notes"] += len(notes)
                    if staff["tuning"]:
                        notes = chord_sorted(notes)
                        tie = ["~" if n["tied"] else "" for n in notes]
                        heads = [f"{n['string']}/{n['fret']}{t}" for n, t in zip(notes, tie)]
                        staff["frets"] += heads
                        staff["pitches"] += [f"{n['pitch']}{t}" for n, t in zip(notes, tie)]
                    else:
                        # Without strings alphaTab's string/fret say nothing: keep the rhythm and ties.
                        heads = ["x~" if n["tied"] else "x" for n in notes]
                    tokens.append("+".join(heads) + ":" + rhythm)
                voices.append(" ".join(tokens))
            staff["bars"].append(f"{staff['prefix']} bar {m[1]} {m[2]}: " + " | ".join(voices))
        else:
            raise Unreadable("unknown line in alphatab-dump output: " + repr(line))
    finish()
    return out, problems


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("musescore", "alphatab"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        out, problems = (musescore if sys.argv[1] == "musescore" else alphatab)(sys.argv[2])
    except (Unreadable, ET.ParseError, OSError, ValueError, TypeError) as error:
        print(f"summarise.py {sys.argv[1]}: cannot read {sys.argv[2]}: {error}", file=sys.stderr)
        return 2
    print("\n".join(out))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
