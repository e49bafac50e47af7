#pragma once

// Measurements of per-sample processes (filters, saturation): the level of one frequency in a
// signal, the gain of a process at a frequency, the pitch of a tone by its zero crossings.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace filtermeasure
{
constexpr double kPi = 3.14159265358979323846;

inline double toDb (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-30));
}

// Amplitude of the sinusoid at frequencyHz in signal[start..end), by one Hann-windowed DFT bin,
// so that neighbouring components and a cut that is not a whole number of cycles barely leak in.
inline double toneAmplitude (const std::vector<double>& signal, double frequencyHz, double sampleRate,
                             std::size_t start = 0, std::size_t end = 0)
{
    if (end == 0 || end > signal.size())
        end = signal.size();
    const double length = static_cast<double> (end - start);
    const double step = 2.0 * kPi * frequencyHz / sampleRate;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (std::size_t n = start; n < end; ++n)
    {
        const double i = static_cast<double> (n - start);
        const double w = 0.5 - 0.5 * std::cos (2.0 * kPi * i / length);
        re += w * signal[n] * std::cos (step * i);
        im -= w * signal[n] * std::sin (step * i);
        windowSum += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

// Gain in dB of a per-sample process (double -> double) at a frequency: a sine of the amplitude
// runs through it until the response has settled, then the output's level at that frequency is
// compared with the input's.
template <typename Process>
double gainDb (Process&& process, double frequencyHz, double sampleRate, double amplitude = 0.01,
               double settleSeconds = 0.2, double measureSeconds = 0.2)
{
    const auto settle = static_cast<std::size_t> (settleSeconds * sampleRate);
    const auto total = settle + static_cast<std::size_t> (measureSeconds * sampleRate);
    std::vector<double> output (total);
    const double step = 2.0 * kPi * frequencyHz / sampleRate;
    for (std::size_t n = 0; n < total; ++n)
        output[n] = process (amplitude * std::sin (step * static_cast<double> (n)));
    return toDb (toneAmplitude (output, frequencyHz, sampleRate, settle) / amplitude);
}

inline double rms (const std::vector<double>& signal, std::size_t start = 0, std::size_t end = 0)
{
    if (end == 0 || end > signal.size())
        end = signal.size();
    double sum = 0.0;
    for (std::size_t n = start; n < end; ++n)
        sum += signal[n] * signal[n];
    return end > start ? std::sqrt (sum / static_cast<double> (end - start)) : 0.0;
}

// Frequency of a periodic signal from its rising zero crossings (interpolated between samples).
inline double zeroCrossingFrequency (const std::vector<double>& signal, double sampleRate, std::size_t start = 0)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t n = start + 1; n < signal.size(); ++n)
    {
        if (signal[n - 1] < 0.0 && signal[n] >= 0.0)
        {
            const double at = static_cast<double> (n - 1) + signal[n - 1] / (signal[n - 1] - signal[n]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? sampleRate * (crossings - 1) / (last - first) : 0.0;
}
} // namespace filtermeasure
