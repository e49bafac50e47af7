#pragma once

#include "dsp/WavetableBank.h"

#include <array>

// The oscillator view's model of the patch: two cycles of the lowest sounding oscillator with the
// others, their unison and Fat copies as partials on top. Each partial is a multiple of the base
// frequency; a detuned one creeps against the whole multiples, so the picture moves the way the
// sound beats.
namespace CompositeWave
{
constexpr int kOscillators = 3;
constexpr int kSlots = 27; // the partial itself, its two unison companions, four Fat layers of six
constexpr double kHighestMultiple = 16.0;
constexpr int kNoiseLoopLength = 256;

struct Partial
{
    bool active = false;
    double multiple = 0.0;  // of the base frequency
    double amplitude = 0.0;
};

using Partials = std::array<std::array<Partial, kSlots>, kOscillators>;

struct Oscillator
{
    float mix = 0.0f;
    double ratio = 1.0; // pitchRatio of its coarse and fine
    float fat = 0.0f;
};

// An oscillator is drawn when its mix is above this.
bool sounds (float mix);

// 2^((coarse + 3 fine / 100) / 12): the fine tune shows three times its pitch effect, so a few
// cents still visibly roll.
double pitchRatio (float coarse, float fine);

// The lowest ratio of the sounding oscillators, 1 when none sounds.
double baseRatio (const std::array<Oscillator, kOscillators>& oscillators);

// The partial slots of every sounding oscillator for the global unison amount (0..1).
Partials partials (const std::array<Oscillator, kOscillators>& oscillators, float unison);

// One oscillator's wave at a phase 0..1: table 0 is "Original" (sine to saw to square), the
// others the bank's families, "Pulse" and "Sync" formed here from the position.
double value (int table, float position, double phase, const WavetableBank& bank);

// A partial's phase (cycles, kept in -1..1) after dt seconds: it rolls at 12 times its distance
// from the nearest whole multiple. driftGain is the oscillator's drift pitch factor.
double creep (double phase, double multiple, double driftGain, double dt);

// The noise oscillator's picture: a fixed loop of coloured noise (noiseType darkens it), high-
// passed like the sound, scaled to a peak of 1.
std::array<float, kNoiseLoopLength> noiseLoop (float noiseType, float noiseHighpass);
} // namespace CompositeWave
