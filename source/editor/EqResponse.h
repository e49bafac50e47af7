#pragma once

#include "dsp/EqProcessor.h"

#include <array>

// The output EQ's curve for the EQ picture: the product of the magnitudes of the band designs that
// build the sound, at 160 frequencies from 20 Hz to 20 kHz.
namespace EqResponse
{
constexpr int kPoints = 160;
constexpr float kFloorDb = -24.0f;

// The frequency of point i, logarithmic from 20 Hz, kept at most 0.49 of the sample rate.
double pointFrequency (int i, double sampleRate);

// Levels in dB (never below kFloorDb) of the sections that are on. A sample rate below 8 kHz
// (no device yet) draws as at 48 kHz; band frequencies above 0.45 of the rate are designed there,
// as the sound does.
std::array<float, kPoints> levels (const EqProcessor::Params& params, double sampleRate);

bool anyBandOn (const EqProcessor::Params& params);
} // namespace EqResponse
