// The output spectrum's one-transform analysis of both channels against two plain real transforms.
#include "editor/StereoSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kSize = StereoSpectrum::kSize;
constexpr double kSampleRate = 48000.0;

struct Rings
{
    std::vector<float> left = std::vector<float> (kSize), right = std::vector<float> (kSize);
};

// Sample n of the stream lands at ring index (oldest + n) mod kSize, as the display's rings hold it.
template <typename Signal>
Rings ringsOf (Signal&& signal, int oldest)
{
    Rings rings;
    for (int n = 0; n < kSize; ++n)
    {
        const auto [l, r] = signal (n);
        rings.left[(size_t) ((oldest + n) % kSize)] = l;
        rings.right[(size_t) ((oldest + n) % kSize)] = r;
    }
    return rings;
}

// Each channel on its own: windowed oldest first and run through the real transform.
std::vector<float> magnitudesOneByOne (const std::vector<float>& ring, int oldest)
{
    static const juce::dsp::FFT fft (SpectrumBands::kFftOrder);
    static const juce::dsp::WindowingFunction<float> window ((size_t) kSize, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<float> work (2 * kSize, 0.0f);
    for (int i = 0; i < kSize; ++i)
        work[(size_t) i] = ring[(size_t) ((oldest + i) % kSize)];
    window.multiplyWithWindowingTable (work.data(), (size_t) kSize);
    fft.performFrequencyOnlyForwardTransform (work.data(), false);
    return work;
}

float sine (double hz, int n, double amplitude = 1.0, double phase = 0.0)
{
    return (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * n / kSampleRate + phase));
}

struct SignalCase
{
    const char* name;
    std::pair<float, float> (*sample) (int n);
    int oldest;
};

const SignalCase kCases[] = {
    { "different sines", [] (int n) { return std::pair (sine (1000.0, n), sine (3300.0, n, 0.25, 1.0)); }, 0 },
    { "different sines, ring wrapped", [] (int n) { return std::pair (sine (440.0, n, 0.5), sine (97.0, n, 0.8, 0.3)); }, 1234 },
    { "chord left, bass right, last sample newest", [] (int n) {
          return std::pair (sine (261.6, n, 0.3) + sine (329.6, n, 0.3) + sine (392.0, n, 0.3), sine (55.0, n, 0.9) + sine (15000.0, n, 0.01));
      }, kSize - 1 },
    { "noise against a quiet sine", [] (int n) {
          juce::Random random (n);
          return std::pair (random.nextFloat() * 2.0f - 1.0f, sine (7000.0, n, 0.001));
      }, 77 },
};

TEST (StereoSpectrum, BandLevelsMatchTwoSeparateTransforms)
{
    StereoSpectrum spectrum;
    for (const auto& c : kCases)
    {
        const auto rings = ringsOf (c.sample, c.oldest);
        spectrum.analyse (rings.left.data(), rings.right.data(), c.oldest);
        const auto left = magnitudesOneByOne (rings.left, c.oldest);
        const auto right = magnitudesOneByOne (rings.right, c.oldest);

        for (int band = 0; band < SpectrumBands::kBands; ++band)
        {
            const auto bins = SpectrumBands::binsOfBand (band, kSampleRate);
            const float expected = SpectrumBands::bandLevel (left.data(), right.data(), bins);
            const float actual = SpectrumBands::bandLevel (spectrum.leftMagnitudes(), spectrum.rightMagnitudes(), bins);
            EXPECT_NEAR (actual, expected, 0.005f) << c.name << ", band " << band;
        }
        for (int k = 1; k < StereoSpectrum::kBins; ++k)
        {
            // Within float rounding of full scale (a full-scale sine's bin reads about kSize / 4),
            // below -120 dB.
            EXPECT_NEAR (spectrum.leftMagnitudes()[k], left[(size_t) k], 5.0e-4f) << c.name << ", left bin " << k;
            EXPECT_NEAR (spectrum.rightMagnitudes()[k], right[(size_t) k], 5.0e-4f) << c.name << ", right bin " << k;
        }
    }
}

TEST (StereoSpectrum, EachChannelKeepsToItsOwnSide)
{
    // A full-scale sine on the left only leaves the right side at rounding noise, far below the
    // display's -90 dB floor, and the other way round.
    StereoSpectrum spectrum;
    for (const bool onLeft : { true, false })
    {
        const auto rings = ringsOf ([onLeft] (int n) {
            const float s = sine (1125.0, n); // bin 96 exactly
            return onLeft ? std::pair (s, 0.0f) : std::pair (0.0f, s);
        }, 100);
        spectrum.analyse (rings.left.data(), rings.right.data(), 100);
        const float* loud = onLeft ? spectrum.leftMagnitudes() : spectrum.rightMagnitudes();
        const float* quiet = onLeft ? spectrum.rightMagnitudes() : spectrum.leftMagnitudes();

        EXPECT_NEAR (loud[96], (kSize - 1) / 4.0f, 0.01f); // the symmetric window sums to (kSize - 1) / 2
        EXPECT_LT (*std::max_element (quiet, quiet + StereoSpectrum::kBins), kSize / 4.0f * 1.0e-5f)
            << (onLeft ? "left" : "right") << " leaks into the other side";
    }
}
} // namespace
