#pragma once

#include <array>

// The output spectrum of the centre display: 160 bands spaced logarithmically from 20 Hz to
// 20 kHz, each read as the loudest bin of a 4096-point transform of the last 4096 output samples.
namespace SpectrumBands
{
constexpr int kFftOrder = 12;
constexpr int kFftSize = 1 << kFftOrder;
constexpr int kBands = 160;
constexpr float kFloorDb = -90.0f;

struct BinRange
{
    bool audible = false; // false when the band starts at or above half the sample rate
    int lo = 0;
    int hi = 0;
};

// Bin 0 (the DC offset) is never shown: the lowest bands read bin 1 or higher.
BinRange binsOfBand (int band, double sampleRate);

// The band's level in dB from the two channels' bin magnitudes of a Hann-windowed transform: a
// full-scale sine reads 0 dB, silence kFloorDb.
float bandLevel (const float* leftMagnitudes, const float* rightMagnitudes, BinRange bins);

// One tick of the curve's ballistics: it rises by 0.70 of the distance, falls by 0.16.
float smoothed (float stored, float level);

// A tick without new samples: 3 dB lower, down to the floor.
float decayed (float stored);

// Where frequency f lies across the plot, 0 at 20 Hz and 1 at 20 kHz.
double position (double frequencyHz);
} // namespace SpectrumBands
