/*
 * Turns target display names into menu labels and draws a modulation target for the randomisers.
 * The label code cuts a name at its first separator, then lets the section in front decide how the
 * rest is shortened. The draw works in two stages: the weights choose one of four groups, then
 * every index left in that group is equally likely. It keeps no state of its own between calls,
 * apart from constant tables and the random generator it draws from.
 */
#include "processor/VantrelUtils.h"

#include "processor/ModTargets.h"

#include <algorithm>
#include <array>

namespace VantrelUtils
{

juce::String getShortTargetName (const juce::String& displayName)
{
    static const juce::String separator (" - ");

    if (displayName == "Off")
        return displayName;

    const int split = displayName.indexOf (separator);

    // A name without the separator has no section to drop, so it comes back whole.
    if (split < 0)
        return displayName;

    const auto prefix = displayName.substring (0, split);
    auto tail = displayName.substring (split + separator.length());

    // Oscillator targets read best as "what, which one": "Mix 2".
    if (prefix.startsWith ("Osc "))
        return tail + " " + prefix.getLastCharacters (1);

    // Oscillator names have already returned, so their tails are never abbreviated.
    tail = tail.replace ("Resonance", "Reso")
               .replace ("Feedback", "FB")
               .replace ("Saturation", "Sat")
               .replace ("Attack", "Atk")
               .replace ("Decay", "Dec")
               .replace ("Sustain", "Sus")
               .replace ("Release", "Rel");

    if (prefix == "Noise Osc")
        return "N " + tail;

    if (prefix == "Amp")
        return "Amp " + tail;

    if (prefix == "FX")
        return tail.replace ("Reverb", "Rev").replace ("Delay", "Dly");

    if (prefix == "Filter 1")
        return "F1 " + tail;

    if (prefix == "Filter 2")
        return "F2 " + tail;

    // The section name adds nothing for the master, analog, filter-mix and EQ targets.
    return tail;
}

// Draws from the shared system generator; pass a seeded one to the other overload for a repeatable
// pick.
int pickModulationTarget (float w1, float w2, float w3, float w4, const std::vector<int>& excluded)
{
    return pickModulationTarget (w1, w2, w3, w4, excluded, juce::Random::getSystemRandom());
}

int pickModulationTarget (float w1, float w2, float w3, float w4, const std::vector<int>& excluded,
                          juce::Random& random)
{
    // These fixed numbers are target indices, so they must change with the order of the targets in
    // ModTargets.
    constexpr int kGlobalVolume = 29;
    static const std::vector<int> kFilterAndAmpMoves { 31, 32, 34, 22 };   // F1 cutoff, reso, drive; amp decay
    static const std::vector<int> kTimbreMoves { 1, 3, 20, 23, 27 };       // osc 1 position, fine; noise mix; amp sustain; unison

    const auto isExcluded = [&excluded] (int index)
    {
        return std::find (excluded.begin(), excluded.end(), index) != excluded.end();
    };

    const auto withoutExcluded = [&isExcluded] (const std::vector<int>& candidates)
    {
        std::vector<int> kept;

        for (const int index : candidates)
            if (! isExcluded (index))
                kept.push_back (index);

        return kept;
    };

    std::array<std::vector<int>, 4> groups {
        withoutExcluded ({ kGlobalVolume }),
        withoutExcluded (kFilterAndAmpMoves),
        withoutExcluded (kTimbreMoves),
        {}
    };

    const auto inNamedGroup = [] (int index)
    {
        return index == kGlobalVolume
            || std::find (kFilterAndAmpMoves.begin(), kFilterAndAmpMoves.end(), index) != kFilterAndAmpMoves.end()
            || std::find (kTimbreMoves.begin(), kTimbreMoves.end(), index) != kTimbreMoves.end();
    };

    // Index 0 ("Off") is never a candidate: a randomised source should always do something.
    for (int index = 1; index < ModTargets::getCount(); ++index)
        if (! inNamedGroup (index) && ! isExcluded (index))
            groups[3].push_back (index);

    const std::array<float, 4> requested { w1, w2, w3, w4 };
    std::array<float, 4> weights {};
    float total = 0.0f;

    for (size_t g = 0; g < groups.size(); ++g)
    {
        // An empty group weighs nothing, so its share passes to the others and pickFrom never gets
        // an empty list. Negative weights count as zero.
        weights[g] = groups[g].empty() ? 0.0f : std::max (requested[g], 0.0f);
        total += weights[g];
    }

    // Written as a negation so that a NaN total also ends here.
    if (! (total > 0.0f))
        return -1;

    const auto pickFrom = [&random] (const std::vector<int>& group)
    {
        return group[(size_t) random.nextInt ((int) group.size())];
    };

    // With weights 1, 2, 3, 4 and a draw of 0.35, u starts at 3.5, falls to 2.5 and then 0.5, and
    // the third group is chosen because 3 > 0.5.
    float u = total * random.nextFloat();

    for (size_t g = 0; g < groups.size(); ++g)
    {
        if (weights[g] > 0.0f && weights[g] > u)
            return pickFrom (groups[g]);

        u -= weights[g];
    }

    // Rounding can walk past the end; fall back to the last group that could be chosen.
    for (size_t g = groups.size(); g-- > 0;)
        if (weights[g] > 0.0f)
            return groups[g].back();

    return -1;
}

} // namespace VantrelUtils
