// Which transform bins each band of the output spectrum reads, and how its level moves.
#include "editor/SpectrumBands.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
struct BandCase
{
    double sampleRate;
    int band;
    int lo, hi;
};

TEST (SpectrumBands, LowestBandsShareTheirBinAndNeverReadDirectCurrent)
{
    // A band's edge in Hz maps to bin hz * 4096 / rate, rounded: 20000 * 4096 / 48000 = 1706.7
    // gives 1707.
    const BandCase cases[] = {
        { 44100.0, 0, 2, 2 }, { 44100.0, 5, 2, 2 }, { 44100.0, 6, 2, 3 },
        { 96000.0, 0, 1, 1 }, // bin 0 rounds up to bin 1
        { 48000.0, 159, 1707, 1707 }, // the last band starts at 20 kHz
    };
    for (const auto& c : cases)
    {
        const auto bins = SpectrumBands::binsOfBand (c.band, c.sampleRate);
        EXPECT_TRUE (bins.audible);
        EXPECT_EQ (bins.lo, c.lo) << c.sampleRate << " Hz, band " << c.band;
        EXPECT_EQ (bins.hi, c.hi) << c.sampleRate << " Hz, band " << c.band;
    }
}

TEST (SpectrumBands, BandsFromHalfTheRateUpAreSilent)
{
    // Half of 32 kHz is 16 kHz, and band 154 is the first to start at or above it.
    for (int band = 0; band < SpectrumBands::kBands; ++band)
        EXPECT_EQ (SpectrumBands::binsOfBand (band, 32000.0).audible, band < 154) << "band " << band;

    std::array<float, SpectrumBands::kFftSize> loud {};
    loud.fill (1.0e6f);
    // A band marked inaudible gives the floor however loud the magnitudes are.
    EXPECT_EQ (SpectrumBands::bandLevel (loud.data(), loud.data(), SpectrumBands::binsOfBand (155, 32000.0)),
               SpectrumBands::kFloorDb);
}

TEST (SpectrumBands, LevelIsTheLoudestBinOfBothChannelsAgainstFullScale)
{
    std::array<float, SpectrumBands::kFftSize> left {}, right {};
    left[10] = 1024.0f; // a full-scale sine in both channels
    right[10] = 1024.0f;
    // The loudest bin counts, not the sum: adding this one would lift the level by about 0.02 dB,
    // well over the tolerance.
    left[11] = 100.0f;
    const SpectrumBands::BinRange bins { true, 9, 12 };
    EXPECT_NEAR (SpectrumBands::bandLevel (left.data(), right.data(), bins), 0.0f, 1.0e-4f);

    // The powers of both channels are averaged, so one silent channel halves the power: 10 * log10
    // (1 / 2) = -3.01 dB.
    right[10] = 0.0f; // then in the left one only
    EXPECT_NEAR (SpectrumBands::bandLevel (left.data(), right.data(), bins), -3.01f, 0.01f);

    std::array<float, SpectrumBands::kFftSize> silence {};
    EXPECT_EQ (SpectrumBands::bandLevel (silence.data(), silence.data(), bins), SpectrumBands::kFloorDb);
}

TEST (SpectrumBands, CurveRisesFastFallsSlowlyAndSinksWithoutSamples)
{
    // From the first argument towards a higher second one the step is 70 % of the gap, 0.7 * 90 =
    // 63 dB; towards a lower one it is 16 %, 0.16 * 50 = 8 dB.
    EXPECT_FLOAT_EQ (SpectrumBands::smoothed (-90.0f, 0.0f), -27.0f);
    EXPECT_FLOAT_EQ (SpectrumBands::smoothed (0.0f, -50.0f), -8.0f);
    EXPECT_FLOAT_EQ (SpectrumBands::decayed (-50.0f), -53.0f);
    // The fixed step of 3 dB would reach -92, so the result stops at the floor.
    EXPECT_FLOAT_EQ (SpectrumBands::decayed (-89.0f), -90.0f);
}
} // namespace
