// The filter models' small-signal responses that the filter picture draws.
#include "editor/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

struct LevelAtCutoff
{
    // The number passed to filterDb. The table leaves out 6 and 7; the comb, 7, has its own test
    // at 0 Hz.
    int model;
    const char* name;
    double expectedDb;
};

// Resonance, feedback and drive 0, the frequency on the 1 kHz cutoff.
const LevelAtCutoff kLevelsAtCutoff[] = {
    { 0, "6 dB Lowpass", -3.01 },   { 1, "12 dB Lowpass", 0.0 },  { 2, "24 dB Lowpass", -3.01 },
    { 3, "36 dB Lowpass", -6.02 },  { 4, "Bandpass", 0.0 },       { 5, "Highpass", 0.0 },
    { 8, "Ladder 12 dB", -6.03 },   { 9, "Ladder 24 dB", -12.06 }, { 10, "Diode 18 dB", -9.04 },
    { 11, "TPT 12 dB", 0.0 },
};

TEST (FilterResponse, EachModelAtItsCutoff)
{
    // filterDb takes model, cutoff, resonance, frequency, rate, feedback and drive in that order,
    // so the first 1000 is the cutoff and the second the frequency looked at.
    for (const auto& c : kLevelsAtCutoff)
        EXPECT_NEAR (filterDb (c.model, 1000.0, 0.0, 1000.0, kRate, 0.0, 0.0), c.expectedDb, 0.01) << c.name;
}

TEST (FilterResponse, CombPassesDirectCurrentWhateverItsSettings)
{
    for (const double resonance : { 0.0, 0.7, 1.5 })
        for (const double feedback : { 0.0, 1.0 })
            EXPECT_NEAR (filterDb (7, 1000.0, resonance, 0.0, kRate, feedback, 0.0), 0.0, 0.01)
                << "resonance " << resonance << ", feedback " << feedback;
}

TEST (FilterResponse, DriveLiftsTheLadderAndResonancePeaksTheStateVariable)
{
    // Read at 1 Hz, far below the cutoff, so the figure is the passband level: full drive
    // multiplies the power by 5, which is 6.99 dB.
    EXPECT_NEAR (filterDb (9, 1000.0, 0.0, 1.0, kRate, 0.0, 1.0), 10.0 * std::log10 (5.0), 0.01);
    // Damping 0.1: a peak of ten times the level at the cutoff.
    EXPECT_NEAR (filterDb (1, 1000.0, 0.9, 1000.0, kRate, 0.0, 0.0), 20.0, 0.01);
}

TEST (FilterResponse, ZeroResponseReadsTheFloor)
{
    // A bandpass lets nothing through at 0 Hz. The logarithm of that zero would be minus infinity,
    // so the result stops at -120 dB.
    EXPECT_DOUBLE_EQ (filterDb (4, 1000.0, 0.0, 0.0, kRate, 0.0, 0.0), -120.0);
}

TEST (FilterResponse, CutoffIsHeldWithinTheAudibleRange)
{
    // 10 Hz has to act as 20 Hz and 30 kHz as 20 kHz. The results can be compared exactly because
    // both calls should compute with the same held cutoff.
    for (const int model : { 1, 7, 9, 11 })
    {
        for (const double f : { 15.0, 100.0, 5000.0 })
        {
            EXPECT_DOUBLE_EQ (filterDb (model, 10.0, 0.5, f, kRate, 0.3, 0.0), filterDb (model, 20.0, 0.5, f, kRate, 0.3, 0.0));
            EXPECT_DOUBLE_EQ (filterDb (model, 30000.0, 0.5, f, kRate, 0.3, 0.0),
                              filterDb (model, 20000.0, 0.5, f, kRate, 0.3, 0.0));
        }
    }
}

TEST (FilterResponse, NonFiniteResponseReadsTheTop)
{
    // A sample rate of zero leaves nothing finite to evaluate.
    EXPECT_DOUBLE_EQ (filterDb (1, 1000.0, 0.0, 1000.0, 0.0, 0.0, 0.0), 60.0);
}
} // namespace
