#pragma once

#include "tabs/DrawSource.h"
#include "tabs/ParameterSnapshot.h"

#include <cstddef>
#include <vector>

// The step the mutators share: a small nudge, offered to each setting with an even chance.

// Moves a parameter by less than a tenth of its range either way. A value above 0 stays at 0.01 or
// more, so a nudge never silences a level that is heard; a value at 0 can only rise. A slot without
// a parameter is left alone and takes no draw.
void nudgeParameter (ParameterSnapshot& snapshot, int slot, DrawSource& draws);

// One draw gives the parameter an even chance of a nudge; true when it was nudged.
bool nudgeParameterOnEvenChance (ParameterSnapshot& snapshot, int slot, DrawSource& draws);

struct MutationOutcome
{
    // The slots that had their even chance of a nudge, in the order they had it.
    std::vector<int> candidates;
};

// One call of a mutator: offers settings their chance in turn and remembers which were offered.
class MutationPass
{
public:
    MutationPass (ParameterSnapshot& snapshotToMutate, DrawSource& drawsToUse) noexcept
        : snapshot (snapshotToMutate), draws (drawsToUse)
    {
    }

    void offer (int slot);

    template <typename Slot, std::size_t N>
    void offerEach (const Slot (&slots)[N])
    {
        for (auto slot : slots)
            offer (slot);
    }

    bool nudgedAny() const noexcept { return nudged; }
    const std::vector<int>& candidates() const noexcept { return outcome.candidates; }
    MutationOutcome finish() { return std::move (outcome); }

private:
    ParameterSnapshot& snapshot;
    DrawSource& draws;
    MutationOutcome outcome;
    bool nudged = false;
};
