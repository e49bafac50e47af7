#pragma once

#include "dsp/RandomLfo.h"

// The LFO view's picture of the fixed LFO waves, by phase 0..1 of a cycle, in -1..1. The random
// waves (RandomLfo) are drawn from the generator itself.
namespace LfoShape
{
constexpr int kSine = 0;
constexpr int kTriangle = 1;
constexpr int kRampUp = 2;
constexpr int kRampDown = 3;
constexpr int kSquare = 4;
constexpr int kImpulse = 9;

inline bool isRandom (int wave)
{
    return wave >= RandomLfo::kSampleAndHold && wave <= RandomLfo::kSmoothRandom;
}

// A wave outside 0..9 (or a random one) draws flat at 0.
double value (int wave, double phase);
} // namespace LfoShape
