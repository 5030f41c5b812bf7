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

// Why an entry whose composition has been stored is one the program cannot stand behind, or
// null when it can: the composition in range, every measurement of the sex above 0 (as stored,
// after the weight step), and a male height from 48 to 84.75 on the quarter inch (a height
// beyond the table is taken by its extension lines). Every place that says "in range" or "out of
// range" asks this.
const char* OutOfRangeReason(model::Sex sex, const model::StudentEntry& entry);

// The same as a yes or no.
bool EntryInRange(model::Sex sex, const model::StudentEntry& entry);

}  // namespace bodyfat
