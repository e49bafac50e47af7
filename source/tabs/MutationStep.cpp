/*
 * An offered slot is recorded, then spends one draw on its even chance and, if it wins and has a
 * parameter, a second on the step written to the snapshot.
 */
#include "tabs/MutationStep.h"

#include <algorithm>

namespace
{
constexpr float kNudgeSpan = 0.2f;  // the whole width of a step, centred on the value
constexpr float kFloorWhileHeard = 0.01f;
constexpr float kEvenChance = 0.5f; // a draw at or above it nudges
} // namespace

void nudgeParameter (ParameterSnapshot& snapshot, int slot, DrawSource& draws)
{
    if (! snapshot.has (slot))
        return;

    const float value = snapshot.normalised (slot);
    // A draw of 0.75 moves 0.5 by 0.15 - 0.1, to 0.55.
    const float candidate = value + (draws.nextFloat() * kNudgeSpan - 0.5f * kNudgeSpan);
    const float floor = value > 0.0f ? kFloorWhileHeard : 0.0f;
    snapshot.setNormalised (slot, candidate < floor ? floor : std::min (candidate, 1.0f));
}

bool nudgeParameterOnEvenChance (ParameterSnapshot& snapshot, int slot, DrawSource& draws)
{
    const bool chosen = draws.nextFloat() >= kEvenChance;
    // The chance is drawn first, so a slot without a parameter still uses up one draw.
    if (! chosen || ! snapshot.has (slot))
        return false;
    nudgeParameter (snapshot, slot, draws);
    return true;
}

void MutationPass::offer (int slot)
{
    outcome.candidates.push_back (slot);
    if (nudgeParameterOnEvenChance (snapshot, slot, draws))
        nudged = true;
}
