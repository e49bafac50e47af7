#pragma once

// What the modulation rule tests check again and again: which slots a source owns and how much
// depth the guard may give a source on an envelope setting.
#include "tabs/ModulationRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace test
{
// Every slot of one source, timing and enable included.
inline std::set<int> slotsOfSource (SourceKind kind, int number)
{
    std::set<int> slots;
    if (kind == SourceKind::lfo)
    {
        const auto& l = kLfoSlots[(size_t) (number - 1)];
        slots = { l.enable, l.sync, l.speed, l.rate, l.wave, l.phase, l.depth, l.target, l.mode };
    }
    else
    {
        const auto& e = kEnvelopeSlots[(size_t) (number - 1)];
        slots = { e.enable, e.depth, e.target, e.attack, e.decay, e.sustain, e.release };
    }
    slots.erase (EP::count);
    return slots;
}

inline std::set<int> slotsOfPage (SourceKind kind)
{
    std::set<int> slots;
    for (int number = 1; number <= kSourcesPerKind; ++number)
    {
        const auto source = slotsOfSource (kind, number);
        slots.insert (source.begin(), source.end());
    }
    return slots;
}

inline const ModulationRules::GuardedTarget* guardedRow (int target)
{
    const auto& rows = ModulationRules::kGuardedTargets;
    const auto row = std::find_if (rows.begin(), rows.end(), [target] (const auto& r) { return r.target == target; });
    return row != rows.end() ? &*row : nullptr;
}

inline bool isAmpTarget (int target)
{
    const auto* row = guardedRow (target);
    return row != nullptr && row->isAmp;
}

// Twice the setting's distance to the nearer end of its range (or to half its value), a level
// with plenty of room capped at 0.2, everything at 0.35, less the depths of the other enabled
// sources on the same target.
inline double guardBudget (const ParameterSnapshot& snapshot, SourceKind kind, int number,
                           const ModulationRules::GuardedTarget& row)
{
    const double value = snapshot.plain (row.parameter);
    const double room = row.isLevel ? std::max (0.0, std::min ({ 1.0 - value, value, value / 2 }))
                                    : std::max (0.0, std::min ({ 5.0 - value, value - 0.001, value / 2 }));
    double budget = std::min (row.isLevel && room > 0.1 ? 0.2 : 2 * room, 0.35);
    const int own = sourceSlots (kind, number).depth;
    for (const auto& other : kAllSourceSlots)
    {
        const bool enabled = ! snapshot.has (other.enable) || snapshot.plain (other.enable) > 0.5f;
        if (other.depth != own && enabled && (int) snapshot.plain (other.target) == row.target)
            budget -= std::abs (snapshot.plain (other.depth));
    }
    return budget;
}

// Names the LFO and envelope variants of a parameterised test.
inline std::string kindName (const testing::TestParamInfo<SourceKind>& info)
{
    return info.param == SourceKind::lfo ? "Lfo" : "Envelope";
}

inline bool isWholeHundredth (float value)
{
    return std::abs (value * 100.0f - std::round (value * 100.0f)) < 1.0e-3f;
}
// Everything a freshly randomised source must satisfy, on its page or alone: a target the patch
// can hear, a loud depth or one the guard fitted to the target, a calm shape on the amp envelope.
inline void expectRandomisedSource (const ParameterSnapshot& before, const ParameterSnapshot& after, SourceKind kind,
                                    int number, int chosen)
{
    const auto source = sourceSlots (kind, number);
    const auto excluded = ModulationRules::targetExclusions (before);
    ASSERT_GE (chosen, 1);
    EXPECT_EQ (std::count (excluded.begin(), excluded.end(), chosen), 0)  << chosen;
    EXPECT_TRUE (chosen != 28 && chosen != 29 && chosen < 72) << chosen;

    const auto* guarded = guardedRow (chosen);
    const float finalTarget = after.plain (source.target);
    const float depth = after.plain (source.depth);
    if (guarded == nullptr)
    {
        EXPECT_EQ (finalTarget, (float) chosen);
        EXPECT_GE (std::abs (depth), 0.30f - 1.0e-6f);
        EXPECT_LE (std::abs (depth), 1.0f);
        return;
    }

    EXPECT_TRUE (finalTarget == (float) chosen || finalTarget == 0.0f) << finalTarget;
    EXPECT_EQ (finalTarget == 0.0f, depth == 0.0f) << depth;
    EXPECT_LE (std::abs (depth), std::max (guardBudget (after, kind, number, *guarded), 0.0) + 1.0e-6);
    EXPECT_TRUE (isWholeHundredth (depth)) << depth;
    if (! guarded->isAmp)
        return;

    if (kind == SourceKind::lfo)
    {
        const auto& lfo = kLfoSlots[(size_t) (number - 1)];
        const int wave = (int) after.plain (lfo.wave);
        EXPECT_TRUE (wave == 0 || wave == 1 || wave == 8) << wave;
        EXPECT_LE (after.plain (lfo.speed), 2.0f);
        if (after.has (lfo.rate))
        {
            EXPECT_GE (after.plain (lfo.rate), 4.0f);
        }
    }
    else
    {
        const auto& envelope = kEnvelopeSlots[(size_t) (number - 1)];
        for (const EP stage : { envelope.attack, envelope.decay, envelope.release })
            if (after.has (stage))
            {
                EXPECT_GE (after.plain (stage), 0.02f - 1.0e-6f) << kBaseIds[stage];
            }
    }
}

} // namespace test
