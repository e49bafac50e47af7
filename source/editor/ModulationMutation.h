#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <optional>

// Which modulation assignment a Mutate changes, if any: with a small chance it silences an
// active source, brings in an idle one or moves an active one to a new target. The choice is a
// pure function; mutate reads the sources' parameters, draws the numbers and carries it out.
namespace ModulationMutation
{
// One LFO or modulation envelope as its parameters read.
struct SourceState
{
    float depth = 0.0f;
    float target = 0.0f;         // the target index; 0 is "Off"
    std::optional<float> enable; // sources without an enable switch count as on
};

bool isActive (const SourceState& source) noexcept;

enum class Change
{
    none,
    silence,  // the source's depth goes to 0
    bringIn,  // an idle source gets a fresh random assignment
    retarget  // an active source moves to another target
};

struct Source
{
    bool isLfo = true;
    int index = 0; // 1 to 4
};

struct Action
{
    Change change = Change::none;
    Source source;
};

// r is a uniform draw from [0, 1): below 0.01 silences, below 0.05 brings in, below 0.07
// retargets, anything else changes nothing. An idle source is brought in only while at most one
// source of its kind plays, so a Mutate never piles modulation onto a busy patch. pick (n)
// returns one of 0 .. n - 1.
Action choose (float r, const std::array<SourceState, 4>& lfos, const std::array<SourceState, 4>& envelopes,
               const std::function<int (int)>& pick);
// What the LFO and envelope pages do for a brought-in or retargeted source.
struct PageActions
{
    std::function<void (Source)> bringIn;
    std::function<void (Source)> retarget;
};

// One Mutate's modulation change: reads the eight sources from the tree, draws r and the pick
// from random and carries the choice out. Silencing writes the source's depth as plain 0 (its
// normalised 0 would be full negative depth). Returns what it did.
Action mutate (juce::AudioProcessorValueTreeState& tree, juce::Random& random, const PageActions& pages);
} // namespace ModulationMutation
