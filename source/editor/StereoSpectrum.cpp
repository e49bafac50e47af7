#include "editor/StereoSpectrum.h"

#include <cmath>

StereoSpectrum::StereoSpectrum()
{
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) kSize,
                                                             juce::dsp::WindowingFunction<float>::hann, false);
}

void StereoSpectrum::analyse (const float* leftRing, const float* rightRing, int oldest) noexcept
{
    // Oldest sample first, so the window's middle sits on the middle of the last kSize; the ring
    // is read in its two spans, from the oldest sample to its end and then from its start.
    const int firstSpan = kSize - oldest;
    for (int i = 0; i < firstSpan; ++i)
        windowed[(size_t) i] = { leftRing[oldest + i] * window[(size_t) i], rightRing[oldest + i] * window[(size_t) i] };
    for (int i = firstSpan; i < kSize; ++i)
        windowed[(size_t) i] = { leftRing[i - firstSpan] * window[(size_t) i], rightRing[i - firstSpan] * window[(size_t) i] };

    fft.perform (windowed.data(), bins.data(), false);

    // With z = l + i r, Z[k] = L[k] + i R[k], and since l and r are real, conj (Z[N - k]) =
    // L[k] - i R[k]: so L[k] = (Z[k] + conj (Z[N - k])) / 2 and R[k] = (Z[k] - conj (Z[N - k])) / 2i.
    left[0] = std::abs (bins[0].real());
    right[0] = std::abs (bins[0].imag());
    for (int k = 1; k < kBins; ++k)
    {
        const auto z = bins[(size_t) k];
        const auto mirror = bins[(size_t) (kSize - k)];
        const float leftRe = z.real() + mirror.real(), leftIm = z.imag() - mirror.imag();
        const float rightRe = z.imag() + mirror.imag(), rightIm = mirror.real() - z.real();
        left[(size_t) k] = 0.5f * std::sqrt (leftRe * leftRe + leftIm * leftIm);
        right[(size_t) k] = 0.5f * std::sqrt (rightRe * rightRe + rightIm * rightIm);
    }
}
