/*
 * Turns band settings into biquad coefficients: each design function calls the framework's
 * double-precision formula, with shelf and peak gains first converted from decibels, and passes
 * the result through BiquadCoefficients::normalised.
 */
#include "dsp/EqBandDesign.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace eqdesign
{
namespace
{
using Designs = juce::dsp::IIR::ArrayCoefficients<double>;

constexpr float kSilentGainDb = -100.0f;
} // namespace

double gainFactor (float decibels) noexcept
{
    // Dividing by 20 makes this an amplitude ratio: +6 dB gives about 1.995, while exactly -100 dB
    // gives 0, not 0.00001.
    return decibels > kSilentGainDb ? std::pow (10.0, decibels * 0.05) : 0.0;
}

// The frequency must lie above zero and no higher than half the sample rate; EqProcessor clamps it
// before calling.
BiquadCoefficients highPass (double sampleRate, double frequencyHz)
{
    return BiquadCoefficients::normalised (Designs::makeHighPass (sampleRate, frequencyHz));
}

BiquadCoefficients lowPass (double sampleRate, double frequencyHz)
{
    return BiquadCoefficients::normalised (Designs::makeLowPass (sampleRate, frequencyHz));
}

BiquadCoefficients lowShelf (double sampleRate, double frequencyHz, double q, float gainDb)
{
    // The framework expects a linear gain here, so passing decibels straight in would turn 0 dB
    // into silence instead of unity.
    return BiquadCoefficients::normalised (Designs::makeLowShelf (sampleRate, frequencyHz, q, gainFactor (gainDb)));
}

BiquadCoefficients peak (double sampleRate, double frequencyHz, double q, float gainDb)
{
    return BiquadCoefficients::normalised (Designs::makePeakFilter (sampleRate, frequencyHz, q, gainFactor (gainDb)));
}

BiquadCoefficients highShelf (double sampleRate, double frequencyHz, double q, float gainDb)
{
    return BiquadCoefficients::normalised (Designs::makeHighShelf (sampleRate, frequencyHz, q, gainFactor (gainDb)));
}
} // namespace eqdesign
