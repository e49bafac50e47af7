#pragma once

#include "tabs/ModulationSources.h"
#include "tabs/ParameterSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The musical rules by which the LFO and envelope pages invent, nudge and move modulation
// assignments. Each rule reads and writes a parameter snapshot and draws from the caller's
// generator, so a page only captures the tree, calls one rule and applies the snapshot's writes:
//
//     auto snapshot = ParameterSnapshot::capture (processor.apvts);
//     ModulationRules::randomizeLfos (snapshot, random);
//     snapshot.applyTo (processor.apvts);
//
// Every rule writes a source's depth last, once its target and the guard's answer are known:
// until then the depth a reset left (0) holds, so no audio block can play a large depth on a
// fragile target in between.
namespace ModulationRules
{
// Rate choice indices "2/1", "1/1", "1/2", "1/3", "1/4": the musical cycle lengths.
inline constexpr std::array<int, 5> kPreferredSyncRates { 8, 6, 4, 3, 2 };

// Wave choice indices "Sine", "Triangle", "Smooth Random": the smooth shapes that keep an LFO on
// the amplitude envelope from clicking.
inline constexpr std::array<int, 3> kAmpLfoWaves { 0, 1, 8 };

// Targets on envelope settings, where a full-depth modulation would swamp the setting. A level
// is taken as ranging 0..1, a time as 0.001..5 s.
struct GuardedTarget
{
    int target;
    EP parameter;
    bool isLevel;
    bool isAmp;
};

inline constexpr std::array<GuardedTarget, 14> kGuardedTargets { {
    { 21, EP::ampAttack, false, true },
    { 22, EP::ampDecay, false, true },
    { 23, EP::ampSustain, true, true },
    { 24, EP::ampRelease, false, true },
    { 36, EP::f1EnvMod, true, false },
    { 37, EP::f1Attack, false, false },
    { 38, EP::f1Decay, false, false },
    { 39, EP::f1Sustain, true, false },
    { 40, EP::f1Release, false, false },
    { 47, EP::f2EnvMod, true, false },
    { 48, EP::f2Attack, false, false },
    { 49, EP::f2Decay, false, false },
    { 50, EP::f2Sustain, true, false },
    { 51, EP::f2Release, false, false },
} };

// The targets a retarget may move a source to: ones that sound good at any setting. The order is
// the order in which free ones are collected.
struct RetargetCandidate
{
    int target;
    EP parameter;
};

inline constexpr std::array<RetargetCandidate, 13> kRetargetCandidates { {
    { 1, EP::osc1Wave },
    { 6, EP::osc2Wave },
    { 11, EP::osc3Wave },
    { 31, EP::f1Cutoff },
    { 42, EP::f2Cutoff },
    { 25, EP::drift },
    { 26, EP::phaseRandom },
    { 27, EP::unison },
    { 53, EP::modRate },
    { 54, EP::modDepth },
    { 57, EP::modTone },
    { 60, EP::delayMix },
    { 67, EP::reverbMix },
} };

// What a page's randomise did: the number of sources it randomised (the first `count`) and the
// target each chose before the guard, -1 where it chose none.
struct RandomizeResult
{
    int count = 0;
    std::array<int, kSourcesPerKind> chosenTargets { -1, -1, -1, -1 };
};

// The targets the patch makes inaudible or meaningless: switched-off oscillators, filters and
// effects, controls the current effect type or reverb mode lacks, and always octave and the EQ.
std::vector<int> targetExclusions (const ParameterSnapshot& snapshot);

// Depth 0, target "Off" and every other assignment slot at the bottom of its range.
void resetSource (ParameterSnapshot& snapshot, SourceKind kind, int number);

// Sync, a log-uniform free speed and the enable of one LFO, each where the LFO has it.
void randomizeLfoTiming (ParameterSnapshot& snapshot, int lfoNumber, juce::Random& random);

// For a target on an envelope setting: returns a small depth that fits the setting's headroom,
// less what other enabled sources on the same target already use, switches the target "Off"
// when nothing is left, and softens a source on the amplitude envelope. Any other target gets
// `depth` back and the snapshot unchanged. The depth itself is left for the caller to write.
float guardEnvelopeModulation (ParameterSnapshot& snapshot, SourceKind kind, int number, int target, float depth,
                               juce::Random& random);

// The page Randomize: resets all four sources, randomises the first and each further one while a
// coin keeps succeeding (LFOs 0.5, envelopes 0.3); the sources of one page never share a target.
RandomizeResult randomizeLfos (ParameterSnapshot& snapshot, juce::Random& random);
RandomizeResult randomizeEnvelopes (ParameterSnapshot& snapshot, juce::Random& random);

// A fresh assignment for one source (1..4; any other number changes nothing). Returns the target
// chosen before the guard, -1 for none.
int randomizeSingleLfo (ParameterSnapshot& snapshot, int lfoNumber, juce::Random& random);
int randomizeSingleEnvelope (ParameterSnapshot& snapshot, int envelopeNumber, juce::Random& random);

// Moves a non-zero depth by 0.01..0.20 away from or towards 0, never across it; unless forced it
// acts only half the time. Returns whether it wrote a depth.
bool mutateBipolarDepth (ParameterSnapshot& snapshot, EP depthSlot, juce::Random& random, bool force);

// The page Mutate: small moves of the active sources' depths and shapes or timing. At least one
// depth moves whenever a source is active.
void mutateLfos (ParameterSnapshot& snapshot, juce::Random& random);
void mutateEnvelopes (ParameterSnapshot& snapshot, juce::Random& random);

// Moves an active source to a free, safe target with a modest depth. Returns whether it moved it;
// nothing changes for a number outside 1..4, a zero depth or when no candidate is free.
bool retarget (ParameterSnapshot& snapshot, SourceKind kind, int number, juce::Random& random);
} // namespace ModulationRules
