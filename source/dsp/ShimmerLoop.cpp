#include "dsp/ShimmerLoop.h"

#include "dsp/FastMathLanes.h"
#include "dsp/Silence.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <iterator>

namespace
{
// Crossfade weight of a read head at a position p (0..1) of its sweep through the loop: silent
// near the write point, full in the middle, so a head fades out before it wraps.
float headWindow (double p) noexcept
{
    if (p < 0.125)
        return 0.0f;
    if (p < 0.375)
        return (float) (4.0 * (p - 0.125));
    if (p < 0.625)
        return 1.0f;
    if (p < 0.875)
        return (float) (1.0 - 4.0 * (p - 0.625));
    return 0.0f;
}

// The sections of a fourth-order Butterworth low-pass: its pole pairs lie 22.5 and 67.5 degrees
// from the negative real axis, giving each section a Q of 1 / (2 cos angle).
constexpr double kFoldGuardQ[] = { 0.54119610014619698, 1.3065629648763766 };
} // namespace

void ShimmerLoop::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    length = (int) (kLoopSeconds * sampleRate);
    length -= length % 2;
    length = juce::jmax (0, length);
    left.assign ((size_t) length, 0.0f);
    right.assign ((size_t) length, 0.0f);
    highPassCoefficient = (float) std::exp (-juce::MathConstants<double>::twoPi * kHighPassHz / sampleRate);
    for (size_t k = 0; k < std::size (foldGuard); ++k)
        foldGuard[k].coefficients = BiquadCoefficients::normalised (juce::dsp::IIR::ArrayCoefficients<double>::makeLowPass (
            sampleRate, kFoldGuardFraction * sampleRate, kFoldGuardQ[k]));
    clear();
}

void ShimmerLoop::clear()
{
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    writeIndex = 0;
    readIndex = 0;
    lowLeft = lowRight = 0.0f;
    lastInLeft = lastInRight = 0.0f;
    highLeft = highRight = 0.0f;
    for (auto& section : foldGuard)
        section.reset();
}

void ShimmerLoop::injectInto (juce::AudioBuffer<float>& input, int numSamples, float startAmount, float endAmount, float drive)
{
    if (length <= 0 || drive <= 0.0f || numSamples <= 0)
        return;

    const int half = length / 2;
    const int quarter = length / 4;
    auto* inLeft = input.getWritePointer (0);
    auto* inRight = input.getNumChannels() > 1 ? input.getWritePointer (1) : nullptr;

    // A head at r reads the material r samples behind the write point, and its partner half a
    // loop further back; r falls by one per sample while the write point advances by one, so
    // the heads move through the recording at twice its speed: an octave up.
    auto readHead = [this, half] (const std::vector<float>& loop, int r, int j)
    {
        const int tapA = ((writeIndex + j - r) % length + length) % length;
        const int tapB = (tapA + half) % length;
        const float w = headWindow ((double) r / (double) length);
        const float angle = w * juce::MathConstants<float>::halfPi;
        return std::sin (angle) * loop[(size_t) tapA] + std::cos (angle) * loop[(size_t) tapB];
    };

    for (int j = 0; j < numSamples; ++j)
    {
        readIndex = (readIndex + length - 1) % length;
        const int rightHead = (readIndex + quarter) % length;

        const float amount = startAmount + (endAmount - startAmount) * (float) (j + 1) / (float) numSamples;
        const float vLeft = readHead (left, readIndex, j);
        const float vRight = readHead (right, rightHead, j);

        // The inline tanh in double, rounded to float: the library's float tanh costs a call.
        inLeft[j] += (float) fastmath::tanh ((double) (vLeft * amount / drive)) * drive;
        if (inRight != nullptr)
            inRight[j] += (float) fastmath::tanh ((double) (vRight * amount / drive)) * drive;
    }
}

void ShimmerLoop::record (const juce::AudioBuffer<float>& wet, int numSamples, float decay)
{
    if (length <= 0)
        return;

    const float lowPassHz = decay < 0.5f ? 2500.0f + 5000.0f * decay : 5000.0f + 4000.0f * (decay - 0.5f);
    const float loopGain = decay < 0.5f ? 0.4f + 1.2f * decay : 1.0f + 0.3f * (decay - 0.5f);
    const float c = (float) std::exp (-juce::MathConstants<double>::twoPi * lowPassHz / sampleRate);

    // In runs up to the loop's end, so the guard filters each run where it was written.
    auto recordChannel = [&] (int channel, const float* x, std::vector<float>& loop, float& high, float& lastIn, float& low)
    {
        for (int done = 0; done < numSamples;)
        {
            const int start = (writeIndex + done) % length;
            const int count = juce::jmin (numSamples - done, length - start);
            float* out = loop.data() + start;
            for (int j = 0; j < count; ++j)
            {
                const float in = x[done + j];
                high = (high + in - lastIn) * highPassCoefficient;
                lastIn = in;
                low += (high - low) * (1.0f - c);
                out[j] = loopGain * low;
            }
            for (auto& section : foldGuard)
                section.process (channel, out, count);
            done += count;
        }
    };

    recordChannel (0, wet.getReadPointer (0), left, highLeft, lastInLeft, lowLeft);
    recordChannel (1, wet.getReadPointer (juce::jmin (1, wet.getNumChannels() - 1)), right, highRight, lastInRight, lowRight);
    writeIndex = (writeIndex + numSamples) % length;
}

bool ShimmerLoop::filtersRest() const noexcept
{
    for (float state : { lowLeft, lowRight, lastInLeft, lastInRight, highLeft, highRight })
        if (! silence::isZero (state))
            return false;
    for (const auto& section : foldGuard)
        if (! section.isAtRest())
            return false;
    return true;
}

void ShimmerLoop::passSilence (int numSamples, bool reading) noexcept
{
    if (length <= 0 || numSamples <= 0)
        return;
    // The heads step back one sample per sample, the write point forward by the chunk.
    if (reading)
        readIndex = (int) ((((juce::int64) readIndex - numSamples) % length + length) % length);
    writeIndex = (int) (((juce::int64) writeIndex + numSamples) % length);
}
