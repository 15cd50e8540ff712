/*
 * Writes the short-option help in two steps, a formatted synopsis and then a fixed table, to the
 * output the caller passes; it neither flushes that output nor ends the run, so both stay with the
 * caller.
 */
#include "driver/pusage.h"

namespace fretscribe {

void print_usage(Output& standard_output, std::string_view fname)
{
    // The single %s takes fname: with "tab" the second line starts "tab -p -a".
    standard_output.format<"Usage:\n%s -p -a -d -f -o -s -l -h -n <file> -c <#> -t <#> -g <#> <MIDI file>\n">(fname);
    standard_output.put("\nWhere:\n\n"
                        "-p        Suppress tab printing, used with a,d options\n"
                        "-w        Wait for RETURN before printing next line of TAB\n"
                        "-a        Suggest appropriate '-t' values by analyzing music\n"
                        "-d        Turn debug on\n"
                        "-f        Force fit notes onto the fretboard\n"
                        "-o        Override some errors detected\n"
                        "-s        Show special parameters line\n"
                        "-l        Show channel line\n"
                        "-h        Show chords line\n"
                        "-n <file> redirect output to <file>\n"
                        "-c <#>    Adjust <#> of TAB notes per line\n"
                        "-t <#>    Transpose notes by <#> frets\n"
                        "-g <#>    Alternate guitar tunings (low to high):\n"
                        "           0. E A D G B E (Standard)\n"
                        "           1. D A D G B E (Drop D)\n"
                        "           2. D G D G B D (Open G)\n"
                        "           3. D A D G A D (D Modal)\n");
}

} // namespace fretscribe
