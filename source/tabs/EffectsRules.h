#pragma once

#include "tabs/DrawSource.h"
#include "tabs/MutationStep.h"
#include "tabs/ParameterSnapshot.h"

// The rules by which the FX page builds a new effects setting and varies the one it has. They
// work on a snapshot and a draw source only, so one seed gives one setting.

// The sections the randomiser left switched on.
struct EffectsOutcome
{
    bool modulation = false;
    bool delay = false;
    bool grit = false;
    bool reverb = false;
    // No section came up, so the delay was switched on at "1/8" (and the reverb, maybe) instead.
    bool fallback = false;
};

// Puts every effect parameter into a plain state, switches sections on by chance with musically
// bounded values, keeps at least one on, and lowers the output volume the more grit it added.
// Writes nothing but the 27 effect parameters.
EffectsOutcome randomiseEffects (ParameterSnapshot& snapshot, DrawSource& draws);

// Nudges the values of the sections that are on, each with an even chance and at least one per
// call; never touches a switch, the modulation type, the delay time, the reverb mode or the
// output volume.
MutationOutcome mutateEffects (ParameterSnapshot& snapshot, DrawSource& draws);
