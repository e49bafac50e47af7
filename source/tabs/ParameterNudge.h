#pragma once

#include "tabs/DrawSource.h"
#include "tabs/ParameterSnapshot.h"

// The mutators' small step: a parameter moves by less than a tenth of its range either way. A
// value above 0 stays at 0.01 or more, so a nudge never silences a level that is heard; a value
// at 0 can only rise. A slot without a parameter is left alone and takes no draw.
void nudgeParameter (ParameterSnapshot& snapshot, int slot, DrawSource& draws);

// One draw gives the parameter an even chance of a nudge; true when it was nudged.
bool nudgeParameterOnEvenChance (ParameterSnapshot& snapshot, int slot, DrawSource& draws);
