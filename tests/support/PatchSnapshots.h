#pragma once

#include "tabs/ParameterSnapshot.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Patches for the randomise and mutate rules, captured from a real processor once and copied
// per run: a rule works on a copy, so hundreds of seeds cost no processor each.
namespace test
{
struct NamedPatch
{
    std::string name;
    ParameterSnapshot snapshot;
};

// Every parameter at its default; no writes recorded.
const ParameterSnapshot& defaultPatch();

// Nothing for modulation to reach beyond the amp, analog and volume targets: every oscillator
// and the noise at mix 0, filter routing "Off", every effect off.
const ParameterSnapshot& silentPatch();

// Every oscillator and the noise sounding, both filters in parallel, every effect on, with the
// given modulation type and reverb mode.
ParameterSnapshot allOnPatch (int modType, int reverbMode);

// The defaults, the silent patch and an all-on patch per modulation type and per reverb mode.
const std::vector<NamedPatch>& namedPatches();

// 200 patches with every parameter random (often at either end, so switches, mixes and depths
// are often off), from a fixed seed.
const std::vector<ParameterSnapshot>& randomPatches();

// Sets a parameter in its own units as if the patch held it: the snapshot forgets its writes.
void hold (ParameterSnapshot& snapshot, int slot, float plainValue);
void hold (ParameterSnapshot& snapshot, std::initializer_list<std::pair<int, float>> plainValues);
} // namespace test
