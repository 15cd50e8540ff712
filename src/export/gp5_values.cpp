#include "export/gp5_values.h"

namespace fretscribe {
namespace {

constexpr int whole_type = quarter_type + 2;
constexpr int shortest_type = quarter_type - 4; // the 64th

// The tuplets the format names by their notes: `actual` in `normal`.
int tuplet_of(int actual, int normal)
{
    if (actual == 1) return 0;
    const bool held = (actual == 3 && normal == 2) || (actual >= 5 && actual <= 7 && normal == 4) ||
                      (actual >= 9 && actual <= 13 && normal == 8);
    return held ? actual : 0;
}

} // namespace

Gp5Values gp5_values(const NoteValue& value)
{
    Gp5Values result;
    const int tuplet = tuplet_of(value.actual, value.normal);
    const auto add = [&](int type, bool dotted) {
        result.values[result.count++] = {quarter_type - type, dotted, tuplet};
    };
    if (value.type < shortest_type) {
        add(shortest_type, false);
        return result;
    }
    if (value.type > whole_type) {
        // A breve: two wholes; its dot a third, its second dot a half note.
        add(whole_type, false);
        add(whole_type, false);
        if (value.dots >= 1) add(whole_type, false);
        if (value.dots >= 2) add(whole_type - 1, false);
        return result;
    }
    add(value.type, value.dots >= 1);
    if (value.dots >= 2 && value.type - 2 >= shortest_type) add(value.type - 2, false);
    return result;
}

} // namespace fretscribe
