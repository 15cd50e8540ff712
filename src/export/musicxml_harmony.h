#pragma once
// A chord symbol with its diagram as MusicXML 4.0's <harmony>: root, kind
// (its printed suffix as the text attribute), bass, the degree a kind of the
// list lacks (not printed again), then the <frame> and, in a part of two
// staves, the staff it is printed over.

#include "base/output.h"
#include "score/chord_diagram.h"
#include "score/chord_symbol.h"

namespace fretscribe {

// `staff`: 0 writes no <staff>.
void write_harmony(Output& out, const HarmonyParts& harmony, const ChordDiagram& diagram, int staff);

} // namespace fretscribe
