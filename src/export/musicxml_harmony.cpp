/*
 * Streams one chord symbol straight to the Output, keeping no state between calls. write_harmony
 * opens the element and writes its children in the order MusicXML's schema fixes: root, kind,
 * bass, degree, frame, staff. Root and bass share put_step, and put_frame turns the diagram into
 * the frame. Moving a block would make the score invalid.
 */
#include "export/musicxml_harmony.h"

#include <string_view>

namespace fretscribe {

namespace {

// Widened as a signed type, so a negative value such as a degree's alter of -1 keeps its minus
// sign.
void put_number(Output& out, int value) { out.put_decimal(static_cast<std::int64_t>(value)); }

// <root-step> and <root-alter>, or the bass's.
void put_step(Output& out, std::string_view name, const SpelledClass& spelled)
{
    out.put("          <");
    out.put(name);
    out.put("-step>");
    out.put(spelled.step);
    out.put("</");
    out.put(name);
    out.put("-step>\n");
    // A natural ends here with the step alone. Past this only the sign of alter counts: -1 gives a
    // flat, 1 a sharp, and a 2 would come out as 1 too.
    if (spelled.alter == 0) return;
    out.put("          <");
    out.put(name);
    out.put(spelled.alter < 0 ? std::string_view("-alter>-1</") : std::string_view("-alter>1</"));
    out.put(name);
    out.put("-alter>\n");
}

void put_frame(Output& out, const ChordDiagram& diagram)
{
    out.put("        <frame>\n          <frame-strings>");
    put_number(out, diagram.strings);
    out.put("</frame-strings>\n          <frame-frets>");
    put_number(out, diagram.frets);
    out.put("</frame-frets>\n");
    // Readers take fret 1 as the top of a frame that names no first fret, so only a higher
    // position is written.
    if (diagram.first_fret > 1) {
        out.put("          <first-fret>");
        put_number(out, diagram.first_fret);
        out.put("</first-fret>\n");
    }
    // String and fret go out as the diagram holds them, not shifted by first_fret.
    for (const FrameNote& note : diagram.notes()) {
        out.put("          <frame-note>\n            <string>");
        put_number(out, note.string);
        out.put("</string>\n            <fret>");
        put_number(out, note.fret);
        out.put("</fret>\n          </frame-note>\n");
    }
    out.put("        </frame>\n");
}

} // namespace

void write_harmony(Output& out, const HarmonyParts& harmony, const ChordDiagram& diagram, int staff)
{
    out.put("      <harmony>\n        <root>\n");
    put_step(out, "root", harmony.root);
    // The suffix goes into a quoted attribute without escaping, so it must hold no quote,
    // ampersand or angle bracket.
    out.put("        </root>\n        <kind text=\"");
    out.put(harmony.text); // letters and digits alone
    out.put("\">");
    out.put(harmony.kind);
    out.put("</kind>\n");
    if (harmony.bass) {
        out.put("        <bass>\n");
        put_step(out, "bass", *harmony.bass);
        out.put("        </bass>\n");
    }
    if (harmony.degree) {
        out.put("        <degree print-object=\"no\">\n          <degree-value>");
        put_number(out, harmony.degree->value);
        out.put("</degree-value>\n          <degree-alter>");
        put_number(out, harmony.degree->alter);
        out.put("</degree-alter>\n          <degree-type>");
        out.put(harmony.degree->type);
        out.put("</degree-type>\n        </degree>\n");
    }
    // A frame holds one note at least; a column the symbol names has two.
    if (diagram.count != 0) put_frame(out, diagram);
    if (staff > 0) {
        out.put("        <staff>");
        put_number(out, staff);
        out.put("</staff>\n");
    }
    out.put("      </harmony>\n");
}

} // namespace fretscribe
