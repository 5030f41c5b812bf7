#pragma once
// The computing part of ComputeComposition: what happens to one entry between switching the
// hot keys off and on again. The screening dialog is the caller's.
#include "model/roster.h"

namespace bodyfat {

// Female: first brings the weight to whole pounds. Stores the percentage in the entry, then
// stores and returns it brought to hundredths. Raises error 6 from the weight step or the
// rounding; the entry then holds what had been stored so far.
float ComputeStoredComposition(model::Sex sex, model::StudentEntry& entry);

// A stored composition the program accepts without asking: strictly between 0 and 100.
bool CompositionInRange(float composition);

}  // namespace bodyfat
