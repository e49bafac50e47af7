#pragma once

#include "dsp/Biquad.h"

// The designs of the output EQ's bands: the framework's second-order designs, computed in double
// precision. The sound and the EQ picture both take their coefficients from here, so the curve
// drawn is the response heard.
namespace eqdesign
{
// The linear gain of a shelf or peak; at -100 dB or below, none at all.
double gainFactor (float decibels) noexcept;

// Low Cut and High Cut: second-order Butterworth.
BiquadCoefficients highPass (double sampleRate, double frequencyHz);
BiquadCoefficients lowPass (double sampleRate, double frequencyHz);

BiquadCoefficients lowShelf (double sampleRate, double frequencyHz, double q, float gainDb);
BiquadCoefficients peak (double sampleRate, double frequencyHz, double q, float gainDb);
BiquadCoefficients highShelf (double sampleRate, double frequencyHz, double q, float gainDb);
} // namespace eqdesign
