#pragma once

#include "editor/SpectrumBands.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Both channels' bin magnitudes of a Hann-windowed transform of the last kFftSize output samples,
// from one complex transform: the left channel rides as the real part and the right as the
// imaginary part, and the two spectra are parted again by their conjugate symmetry. A real
// transform costs a full complex one of the same size here, so this halves the work of two.
class StereoSpectrum
{
public:
    static constexpr int kSize = SpectrumBands::kFftSize;
    // Bins 0 .. kSize / 2 - 1: everything below half the sample rate.
    static constexpr int kBins = kSize / 2;

    StereoSpectrum();

    // Takes two rings of kSize samples each whose oldest sample sits at index oldest.
    void analyse (const float* leftRing, const float* rightRing, int oldest) noexcept;

    const float* leftMagnitudes() const noexcept { return left.data(); }
    const float* rightMagnitudes() const noexcept { return right.data(); }

private:
    juce::dsp::FFT fft { SpectrumBands::kFftOrder };
    std::array<float, kSize> window {};
    std::array<juce::dsp::Complex<float>, kSize> windowed {};
    std::array<juce::dsp::Complex<float>, kSize> bins {};
    std::array<float, kBins> left {};
    std::array<float, kBins> right {};
};
