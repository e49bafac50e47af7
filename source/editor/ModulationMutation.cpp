#include "editor/ModulationMutation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ModulationMutation
{
namespace
{
constexpr float kSilenceBelow = 0.01f;
constexpr float kBringInBelow = 0.05f;
constexpr float kRetargetBelow = 0.07f;
constexpr float kAudibleDepth = 0.001f;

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
} // namespace

bool isActive (const SourceState& source) noexcept
{
    return std::abs (source.depth) > kAudibleDepth && source.target > 0.0f && (! source.enable || *source.enable > 0.5f);
}

Action choose (float r, const std::array<SourceState, 4>& lfos, const std::array<SourceState, 4>& envelopes,
               const std::function<int (int)>& pick)
{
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
    const auto chosen = std::clamp (pick ((int) candidates.size()), 0, (int) candidates.size() - 1);
    return { change, candidates[(size_t) chosen] };
}
} // namespace ModulationMutation
