#pragma once
#include "driver/globals.h"

namespace fretscribe {

// Each lowers its strings by two semitones in both vectors, relative to their
// current values, so a tuning given twice lowers them twice.
void tune_dropd(StringVectors& strings);
void tune_openg(StringVectors& strings);
void tune_dmodal(StringVectors& strings);

} // namespace fretscribe
