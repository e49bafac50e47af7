#pragma once

// Signals and measurements on juce::AudioBuffer<float> for the tests of the output stages:
// test tones, block-wise processing as a host drives it, level, steps and finiteness.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace buffermeasure
{
constexpr double kTwoPi = 6.283185307179586476925;

inline juce::AudioBuffer<float> sine (int numChannels, int numSamples, double hz, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto value = (float) (amplitude * std::sin (kTwoPi * hz * i / sampleRate));
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.setSample (ch, i, value);
    }
    return buffer;
}

// Uniform noise in [-amplitude, amplitude], the same on every channel unless independent.
inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, float amplitude, int seed = 1,
                                       bool independentChannels = true)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            if (ch > 0 && ! independentChannels)
                buffer.setSample (ch, i, buffer.getSample (0, i));
            else
                buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
        }
    return buffer;
}

// Runs process(view) over consecutive blocks of the buffer, each view referring to the buffer's
// own memory as a host's block does.
template <typename Process>
void processInBlocks (juce::AudioBuffer<float>& buffer, int blockSize, Process&& process)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        process (view);
    }
}

inline std::vector<double> channel (const juce::AudioBuffer<float>& buffer, int ch, int start = 0, int end = -1)
{
    if (end < 0)
        end = buffer.getNumSamples();
    std::vector<double> out;
    for (int i = start; i < end; ++i)
        out.push_back (buffer.getSample (ch, i));
    return out;
}

inline float peak (const juce::AudioBuffer<float>& buffer, int start = 0, int end = -1)
{
    if (end < 0)
        end = buffer.getNumSamples();
    float result = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = start; i < end; ++i)
            result = std::max (result, std::abs (buffer.getSample (ch, i)));
    return result;
}

inline double rms (const juce::AudioBuffer<float>& buffer, int ch, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    return end > start ? std::sqrt (sum / (end - start)) : 0.0;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

// Largest sample-to-sample change: a click shows as a step far above the signal's own.
inline float maxStep (const juce::AudioBuffer<float>& buffer, int start = 1)
{
    float result = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = std::max (1, start); i < buffer.getNumSamples(); ++i)
            result = std::max (result, std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1)));
    return result;
}

inline float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float result = 0.0f;
    for (int ch = 0; ch < std::min (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            result = std::max (result, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return result;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}

// Magnitude at frequency hz of a finite impulse response, by a direct Fourier sum.
inline double responseMagnitude (const std::vector<double>& impulseResponse, double hz, double sampleRate)
{
    double re = 0.0, im = 0.0;
    const double w = kTwoPi * hz / sampleRate;
    for (size_t n = 0; n < impulseResponse.size(); ++n)
    {
        re += impulseResponse[n] * std::cos (w * (double) n);
        im -= impulseResponse[n] * std::sin (w * (double) n);
    }
    return std::sqrt (re * re + im * im);
}

// Level of everything between two frequencies in signal[start..end), from a Hann-windowed
// Fourier transform: a single sinusoid in the band reads as its amplitude, and a tone whose
// pitch wobbles or whose energy is spread over sidebands is still counted whole.
inline double bandLevel (const std::vector<double>& signal, double lowHz, double highHz, double sampleRate,
                         size_t start = 0, size_t end = 0)
{
    if (end == 0 || end > signal.size())
        end = signal.size();
    const size_t length = end - start;
    std::vector<double> windowed (length);
    double windowSum = 0.0;
    for (size_t n = 0; n < length; ++n)
    {
        const double w = 0.5 - 0.5 * std::cos (kTwoPi * (double) n / (double) length);
        windowed[n] = w * signal[start + n];
        windowSum += w;
    }

    double energy = 0.0;
    const auto firstBin = (size_t) std::ceil (lowHz * (double) length / sampleRate);
    const auto lastBin = (size_t) std::floor (highHz * (double) length / sampleRate);
    for (size_t k = firstBin; k <= lastBin; ++k)
    {
        double re = 0.0, im = 0.0;
        const double step = kTwoPi * (double) k / (double) length;
        for (size_t n = 0; n < length; ++n)
        {
            re += windowed[n] * std::cos (step * (double) n);
            im -= windowed[n] * std::sin (step * (double) n);
        }
        energy += re * re + im * im;
    }
    // A Hann window spreads a sinusoid's energy over bins totalling 1.5 times its peak bin's.
    return 2.0 * std::sqrt (energy / 1.5) / windowSum;
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-30));
}
} // namespace buffermeasure
