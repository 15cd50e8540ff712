#pragma once
// A note's techniques in the JSON document (--techniques): their names, its
// bend's shape and the note a slur or slide joins it from, written into its
// line before the closing brace.

#include <cstddef>
#include <string_view>

#include "export/document_model.h"
#include "technique/techniques.h"

namespace fretscribe {

// The name a technique goes by in the document.
std::string_view technique_name(Technique technique);

// Room enough for what write_note_techniques() adds: every name, the bend
// with its widest numbers and the note joined from.
inline constexpr std::size_t widest_note_techniques = 512;

// Writes `,"techniques":[...]`, and for a bent note `,"bend":{...}`, for a
// joined one `,"from":n`, at `out` (with room for widest_note_techniques);
// returns the end.
char* write_note_techniques(char* out, const NoteTechniques& found, const BendShape* bend);

} // namespace fretscribe
