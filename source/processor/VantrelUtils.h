#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace VantrelUtils
{
    // The abbreviated label a narrow target menu shows for a target's display name,
    // e.g. "Filter 1 - Resonance" -> "F1 Reso", "Osc 2 - Mix" -> "Mix 2".
    juce::String getShortTargetName (const juce::String& displayName);

    // Picks a modulation target index for the randomisers. The weights favour four groups in turn:
    // 1 the master volume, 2 the classic filter and amp moves, 3 a few gentle timbre moves,
    // 4 everything else. Indices in `excluded` are never returned; -1 when nothing is left to pick.
    int pickModulationTarget (float w1, float w2, float w3, float w4, const std::vector<int>& excluded);
    int pickModulationTarget (float w1, float w2, float w3, float w4, const std::vector<int>& excluded,
                              juce::Random& random);
}
