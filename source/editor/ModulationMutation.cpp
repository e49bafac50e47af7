/*
 * Picks at most one change to the modulation sources per call and applies it. mutate takes a
 * snapshot of all eight sources, choose decides from that snapshot and one random number, and the
 * result is either written to a depth parameter or handed to a page callback. Nothing is kept
 * between calls.
 */
#include "editor/ModulationMutation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ModulationMutation
{
namespace
{
// The limits are cumulative, so the chances are 1% to silence, 4% to bring in and 2% to retarget;
// they must stay in ascending order.
constexpr float kSilenceBelow = 0.01f;
constexpr float kBringInBelow = 0.05f;
constexpr float kRetargetBelow = 0.07f;
constexpr float kAudibleDepth = 0.001f;

// Appends to both lists, so the calls for the two kinds add up. With LFOs 1 and 2 active, LFOs 3
// and 4 are not offered as idle, yet idle envelopes still can be.
void collect (bool isLfo, const std::array<SourceState, 4>& states, std::vector<Source>& active, std::vector<Source>& idle)
{
    std::vector<Source> idleOfKind;
    int activeCount = 0;
    for (int n = 1; n <= 4; ++n)
    {
        if (isActive (states[(size_t) n - 1]))
        {
            active.push_back ({ isLfo, n });
            ++activeCount;
        }
        else
        {
            idleOfKind.push_back ({ isLfo, n });
        }
    }

    if (activeCount <= 1)
        idle.insert (idle.end(), idleOfKind.begin(), idleOfKind.end());
}

juce::String parameterPrefix (Source source)
{
    return (source.isLfo ? "lfo" : "modEnv") + juce::String (source.index);
}

SourceState readSource (juce::AudioProcessorValueTreeState& tree, Source source)
{
    const auto prefix = parameterPrefix (source);
    auto plain = [&tree] (const juce::String& id) -> std::optional<float>
    {
        if (auto* value = tree.getRawParameterValue (id))
            return value->load();
        return std::nullopt;
    };

    SourceState state;
    // A missing depth or target reads as 0, which makes the source idle instead of failing.
    state.depth = plain (prefix + "Depth").value_or (0.0f);
    state.target = plain (prefix + "Target").value_or (0.0f);
    // Sources 3 and 4 have no switch of their own.
    state.enable = plain (prefix + "Enable");
    return state;
}
} // namespace

bool isActive (const SourceState& source) noexcept
{
    // Depth may be negative, hence the absolute value; a depth of -0.5 is as active as 0.5.
    return std::abs (source.depth) > kAudibleDepth && source.target > 0.0f && (! source.enable || *source.enable > 0.5f);
}

Action choose (float r, const std::array<SourceState, 4>& lfos, const std::array<SourceState, 4>& envelopes,
               const std::function<int (int)>& pick)
{
    // Written as a negation so that a NaN also changes nothing.
    if (! (r < kRetargetBelow))
        return {};

    std::vector<Source> active, idle;
    collect (true, lfos, active, idle);
    collect (false, envelopes, active, idle);

    const bool bringingIn = r >= kSilenceBelow && r < kBringInBelow;
    const auto& candidates = bringingIn ? idle : active;
    if (candidates.empty())
        return {};

    const auto change = r < kSilenceBelow ? Change::silence : (bringingIn ? Change::bringIn : Change::retarget);
    // The clamp keeps the index valid whatever pick returns. The list is known not to be empty
    // here, so the upper bound is at least 0.
    const auto chosen = std::clamp (pick ((int) candidates.size()), 0, (int) candidates.size() - 1);
    return { change, candidates[(size_t) chosen] };
}

Action mutate (juce::AudioProcessorValueTreeState& tree, juce::Random& random, const PageActions& pages)
{
    const auto r = random.nextFloat();
    std::array<SourceState, 4> lfos, envelopes;
    for (int n = 1; n <= 4; ++n)
    {
        lfos[(size_t) n - 1] = readSource (tree, { true, n });
        envelopes[(size_t) n - 1] = readSource (tree, { false, n });
    }

    // The second random number is drawn only when a change is due and has a candidate, so calls
    // use up one or two draws.
    const auto action = choose (r, lfos, envelopes, [&random] (int count) { return random.nextInt (count); });
    switch (action.change)
    {
        case Change::none:
            break;
        case Change::silence:
            if (auto* depth = tree.getParameter (parameterPrefix (action.source) + "Depth"))
                depth->setValueNotifyingHost (depth->convertTo0to1 (0.0f));
            break;
        case Change::bringIn:
            // An unset callback is skipped, since calling an empty std::function throws.
            if (pages.bringIn)
                pages.bringIn (action.source);
            break;
        case Change::retarget:
            if (pages.retarget)
                pages.retarget (action.source);
            break;
    }
    return action;
}
} // namespace ModulationMutation
