/*
 * Models the oscillators as sums of detuned partials and supplies the wave each one draws. The
 * pitches of the sounding oscillators give a base ratio, and partials() places every copy in a
 * fixed slot as a multiple of that base, with its amplitude scaled so that added copies do not add
 * power. value() then gives the wave at a phase, either from a formula or from the bank's frames,
 * and creep() moves a partial's phase on by one time step. The functions keep no state between
 * calls, so the caller holds the phases.
 */
#include "editor/CompositeWave.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace CompositeWave
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr float kSilentMix = 0.001f;
constexpr double kUnisonThreshold = 0.05;
constexpr double kFatLayerThreshold = 0.05;
constexpr int kFatLayers = 4;
constexpr double kCreepRate = 12.0;
constexpr double kRootHalf = 0.70710678;

double cents (double amount)
{
    // There are 1200 cents to the octave, so 30 cents give a factor of about 1.0175.
    return std::exp2 (amount / 1200.0);
}

double originalWave (double position, double phase)
{
    const double saw = 2.0 * phase - 1.0;
    // Two crossfades meet at the pure saw at 0.5: position 0.25 is half sine and half saw, 0.75
    // half saw and half square.
    if (position < 0.5)
        return (1.0 - 2.0 * position) * std::sin (kTwoPi * phase) + 2.0 * position * saw;
    const double q = 2.0 * (position - 0.5);
    return saw * (1.0 - q) + q * (phase < 0.5 ? -1.0 : 1.0);
}

// Narrower with the position; the mean is removed and the gain limited so the pulse keeps the
// loudness of the saw.
double pulseWave (double position, double phase)
{
    const double width = 0.5 - 0.46 * position;
    // The first limit keeps the peak at 2 or less, the second holds the RMS at about 0.707. At
    // position 0 (width 0.5) the second applies with 0.707; at position 1 (width 0.04) the first
    // does with 1.04.
    const double gain = std::min (1.0 / (1.0 - width), kRootHalf / std::max (2.0 * std::sqrt (width * (1.0 - width)), 0.000001));
    return gain * ((phase < width ? 2.0 : 0.0) - 2.0 * width);
}

// A saw restarted 1 to 8 times per cycle, with its mean removed and its power held.
double syncWave (double position, double phase)
{
    const double length = 1.0 + 7.0 * position;
    const double partial = length - std::floor (length);
    // Whole saw cycles average to zero, so only the cut-off last one leaves a mean. Position 0.5
    // gives a length of 4.5, a partial of 0.5 and a mean of -0.25 / 4.5 = -0.056.
    const double dc = (partial * partial - partial) / length;
    const double cube = 2.0 * partial - 1.0;
    // The mean square of the whole cycles (1/3 each) and of the cut-off one, less the squared
    // mean.
    const double variance = (std::floor (length) / 3.0 + (cube * cube * cube + 1.0) / 6.0) / length - dc * dc;
    // Taking out the mean can raise the peak to 1 + |dc|, so the first limit keeps the result
    // within 2.
    const double gain = std::min (2.0 / (std::abs (dc) + 1.0), kRootHalf / std::sqrt (std::max (variance, 1.0e-9)));
    const double cycles = phase * length;
    return (2.0 * (cycles - std::floor (cycles)) - 1.0 - dc) * gain;
}

double tableWave (int family, double position, double phase, const WavetableBank& bank)
{
    const int firstFrame = bank.familySlot[family] * WavetableBank::kFramesPerSlot;
    const double framePosition = (WavetableBank::kFramesPerSlot - 1) * position;
    const int lower = (int) framePosition;
    const float* a = bank.displayFrame (firstFrame + lower);
    // At position 1 the lower frame is already the slot's last. The cap makes both reads use that
    // frame instead of running into the next slot.
    const float* b = bank.displayFrame (firstFrame + std::min (lower, WavetableBank::kFramesPerSlot - 2) + 1);

    const double x = WavetableBank::kTableSize * phase;
    // A phase of exactly 1 stays on the last sample with a weight of 1 and so reads a[k + 1],
    // which means a frame must hold one sample more than kTableSize.
    const int k = std::min ((int) x, WavetableBank::kTableSize - 1);
    const double w = x - k;
    const double readA = a[k] + (a[k + 1] - a[k]) * w;
    const double readB = b[k] + (b[k + 1] - b[k]) * w;
    return readA + (readB - readA) * (framePosition - lower);
}
} // namespace

bool sounds (float mix)
{
    return mix > kSilentMix;
}

double pitchRatio (float coarse, float fine)
{
    return std::exp2 ((coarse + 3.0 * fine / 100.0) / 12.0);
}

double baseRatio (const std::array<Oscillator, kOscillators>& oscillators)
{
    double base = 0.0;
    for (const auto& o : oscillators)
        if (sounds (o.mix) && (base == 0.0 || o.ratio < base))
            base = o.ratio;
    return base == 0.0 ? 1.0 : base;
}

Partials partials (const std::array<Oscillator, kOscillators>& oscillators, float unisonAmount)
{
    const double v = unisonAmount;
    const double u = v < kUnisonThreshold ? 0.0 : std::min (v, 1.0);
    // One centre of level 1 and two companions of level u have the power 1 + 2u², which this gain
    // brings back to 1. Full unison gives 0.577.
    const double unisonGain = 1.0 / std::sqrt (1.0 + 2.0 * u * u);
    const double detune = cents (30.0 * v);
    const double base = baseRatio (oscillators);

    Partials result {};
    for (int j = 0; j < kOscillators; ++j)
    {
        const auto& o = oscillators[(size_t) j];
        if (! sounds (o.mix))
            continue;

        double layer[kFatLayers] {};
        double layerPower = 0.0;
        for (int k = 0; k < kFatLayers; ++k)
        {
            // The layers fade in one after another: a fat of 0.6 gives 2.4, so the levels are 1,
            // 1, 0.4 and 0.
            layer[k] = std::clamp (4.0 * o.fat - k, 0.0, 1.0);
            if (layer[k] < kFatLayerThreshold)
                layer[k] = 0.0;
            layerPower += layer[k] * layer[k];
        }
        // Each layer sounds twice, above and below the pitch, hence the factor 2. The levels 1, 1
        // and 0.4 have the power 2.16 and give a norm of 0.43.
        const double norm = 1.0 / std::sqrt (1.0 + 2.0 * layerPower);

        auto& slots = result[(size_t) j];
        const auto set = [&] (int slot, double ratio, double amplitude)
        {
            slots[(size_t) slot] = { true, std::min (ratio / base, kHighestMultiple), amplitude };
        };
        // The unison companions sit at the detune above and below whatever they accompany.
        const auto setWithUnison = [&] (int slot, double ratio, double amplitude)
        {
            set (slot, ratio, unisonGain * amplitude);
            if (u > 0.0)
            {
                set (slot + 1, ratio * detune, u * unisonGain * amplitude);
                set (slot + 2, ratio / detune, u * unisonGain * amplitude);
            }
        };

        setWithUnison (0, o.ratio, norm * o.mix);
        for (int k = 0; k < kFatLayers; ++k)
        {
            if (layer[k] < kFatLayerThreshold)
                continue;
            const double spread = cents (30.0 * (k + 1));
            // Slots 0 to 2 hold the oscillator itself; layer k takes 3 + 6k to 5 + 6k above it and
            // 6 + 6k to 8 + 6k below. The last layer ends at slot 26, so more layers need a larger
            // kSlots.
            setWithUnison (3 + 6 * k, o.ratio * spread, layer[k] * o.mix * norm);
            setWithUnison (6 + 6 * k, o.ratio / spread, layer[k] * o.mix * norm);
        }
    }
    return result;
}

double value (int table, float position, double phase, const WavetableBank& bank)
{
    if (table <= 0)
        return originalWave (position, phase);

    const int family = std::clamp (table - 1, 0, WavetableBank::kNumFamilies - 1);
    const double p = std::clamp ((double) position, 0.0, 1.0);
    if (family == WavetableBank::kPulseFamily)
        return pulseWave (p, phase);
    if (family == WavetableBank::kSyncFamily)
        return syncWave (p, phase);
    return tableWave (family, p, phase, bank);
}

double creep (double phase, double multiple, double driftGain, double dt)
{
    const double nearestWhole = std::max (std::round (multiple), 1.0);
    // A multiple of 1.01 without drift rolls 0.01 * 12 = 0.12 cycles a second. fmod keeps the
    // sign, so a partial below its whole multiple can reach a negative phase.
    return std::fmod (phase + (multiple * driftGain - nearestWhole) * kCreepRate * dt, 1.0);
}

std::array<float, kNoiseLoopLength> noiseLoop (float noiseType, float noiseHighpass)
{
    // The fixed seed makes the same settings give the same picture each time.
    juce::Random random (24301);
    // The share of new noise in each step: at type 0 the noise passes unfiltered, at type 1 only
    // 15 % is new and the rest carries over.
    const float c = 1.0f - 0.85f * noiseType;
    float y = 0.0f;
    const auto next = [&]
    {
        y = (2.0f * random.nextFloat() - 1.0f) * c + y * (1.0f - c);
        return y;
    };
    // The first loop's worth lets the darkening filter settle.
    for (int i = 0; i < kNoiseLoopLength; ++i)
        next();

    std::array<float, kNoiseLoopLength> loop {};
    float peak = 0.01f;
    for (auto& sample : loop)
    {
        sample = next();
        peak = std::max (peak, std::abs (sample));
    }
    for (auto& sample : loop)
        sample /= peak;

    if (noiseHighpass > 0.01f)
    {
        // The cutoff runs exponentially from 10 Hz at a setting of 0 to 8000 Hz at 1, for a rate
        // of 48000 Hz.
        const float b = std::exp (-2.0f * juce::MathConstants<float>::pi * 10.0f * std::pow (800.0f, noiseHighpass) / 48000.0f);
        float out = 0.0f;
        float previous = 0.0f;
        // The first pass settles the filter on the loop, so its seam does not click.
        for (int pass = 0; pass < 2; ++pass)
            for (auto& sample : loop)
            {
                const float in = sample;
                out = (out + in - previous) * b;
                previous = in;
                if (pass == 1)
                    sample = out;
            }
    }
    return loop;
}
} // namespace CompositeWave
