// The oscillator view's model: wave shapes, partial slots, creep and the noise loop.
#include "editor/CompositeWave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
using CompositeWave::Oscillator;

constexpr double kTwoPi = 6.283185307179586;
// Shape numbers for the first argument of value; they have to follow the numbering the model uses.
constexpr int kOriginal = 0, kClassic = 1, kPulse = 8, kSync = 9;

// Turns an interval in cents into a frequency ratio: 1200 gives 2, and 30 gives about 1.0175.
double cents (double c)
{
    return std::exp2 (c / 1200.0);
}

TEST (CompositeWave, OriginalMorphsFromSineToSawToSquare)
{
    const auto& bank = WavetableBank::get();
    // The phases keep clear of 0.5, where the square jumps, so each shape has one definite value
    // at every phase.
    for (const double phase : { 0.1, 0.25, 0.4, 0.6, 0.9 })
    {
        EXPECT_NEAR (CompositeWave::value (kOriginal, 0.0f, phase, bank), std::sin (kTwoPi * phase), 1.0e-12) << phase;
        // The saw rises from -1 to 1 over the cycle, so phase 0.25 gives -0.5. The square below is
        // low in the first half and high in the second.
        EXPECT_NEAR (CompositeWave::value (kOriginal, 0.5f, phase, bank), 2.0 * phase - 1.0, 1.0e-12) << phase;
        EXPECT_EQ (CompositeWave::value (kOriginal, 1.0f, phase, bank), phase < 0.5 ? -1.0 : 1.0) << phase;
    }
}

TEST (CompositeWave, PulseNarrowsWithoutDcAndSyncStartsAsASaw)
{
    const auto& bank = WavetableBank::get();
    // Width 0.04, the mean removed, the gain held at 1 / 0.96.
    EXPECT_NEAR (CompositeWave::value (kPulse, 1.0f, 0.02, bank), (2.0 - 0.08) / 0.96, 1.0e-9);
    // Phase 0.02 lies inside the pulse and 0.5 outside it. A wave of 1 for 0.04 of the cycle and
    // -1 for the rest has the mean 0.04 - 0.96 = -0.92; taking that away leaves 1.92 and -0.08,
    // and the gain makes them 2.0 and about -0.083.
    EXPECT_NEAR (CompositeWave::value (kPulse, 1.0f, 0.5, bank), -0.08 / 0.96, 1.0e-9);

    // A rising saw begins at minus its gain, so the gain is read from the wave itself instead of
    // being fixed here. It must be above zero, or a silent wave would pass the loop below.
    const double gain = -CompositeWave::value (kSync, 0.0f, 0.0, bank);
    EXPECT_GT (gain, 0.0);
    for (const double phase : { 0.3, 0.5, 0.8, 0.999 })
        EXPECT_NEAR (CompositeWave::value (kSync, 0.0f, phase, bank), gain * (2.0 * phase - 1.0), 1.0e-9) << phase;
}

TEST (CompositeWave, WavetablesReadTheBanksDisplayFrames)
{
    const auto& bank = WavetableBank::get();
    // Position 0 reads the first frame of the slot and position 1 the frame 16 further on.
    const float* first = bank.displayFrame (bank.familySlot[0] * WavetableBank::kFramesPerSlot);
    const float* last = bank.displayFrame (bank.familySlot[0] * WavetableBank::kFramesPerSlot + 16);
    // 100 / 2048 is exact in binary and falls right on sample 100, so no blend with a neighbouring
    // sample enters the comparison.
    EXPECT_FLOAT_EQ ((float) CompositeWave::value (kClassic, 0.0f, 100.0 / 2048.0, bank), first[100]);
    EXPECT_FLOAT_EQ ((float) CompositeWave::value (kClassic, 1.0f, 100.0 / 2048.0, bank), last[100]);
    EXPECT_FLOAT_EQ ((float) CompositeWave::value (kClassic, 2.0f, 100.0 / 2048.0, bank), last[100]) << "position held at 1";
}

TEST (CompositeWave, UnisonAddsCompanionsThirtyCentsAwayFromHalfAPercentOn)
{
    // The fields are level, pitch ratio and fat. Default oscillators do not sound, so the results
    // come from the first one alone.
    const std::array<Oscillator, 3> one { Oscillator { 1.0f, 1.0, 0.0f }, Oscillator {}, Oscillator {} };

    // At 0.04 the companions are still off, and the main partial keeps the whole amplitude instead
    // of sharing it.
    const auto below = CompositeWave::partials (one, 0.04f)[0];
    EXPECT_TRUE (below[0].active);
    EXPECT_FALSE (below[1].active);
    EXPECT_FALSE (below[2].active);
    EXPECT_DOUBLE_EQ (below[0].amplitude, 1.0);

    const auto full = CompositeWave::partials (one, 1.0f)[0];
    EXPECT_NEAR (full[1].multiple, cents (30.0), 1.0e-12);
    EXPECT_NEAR (full[2].multiple, 1.0 / cents (30.0), 1.0e-12);
    // The three partials share the power equally: 3 x (1 / sqrt (3))^2 = 1, so the loudness does
    // not grow with their number.
    for (const int slot : { 0, 1, 2 })
        EXPECT_NEAR (full[(size_t) slot].amplitude, 1.0 / std::sqrt (3.0), 1.0e-12) << slot;
}

TEST (CompositeWave, FatAddsLayersThirtyCentsApart)
{
    // Collects the active slots of the first oscillator in rising order, with unison at 0 so that
    // its companions in slots 1 and 2 stay out of the list.
    const auto activeSlots = [] (float fat)
    {
        const std::array<Oscillator, 3> one { Oscillator { 1.0f, 1.0, fat }, Oscillator {}, Oscillator {} };
        std::vector<int> slots;
        const auto p = CompositeWave::partials (one, 0.0f)[0];
        for (int s = 0; s < CompositeWave::kSlots; ++s)
            if (p[(size_t) s].active)
                slots.push_back (s);
        return slots;
    };
    // Each layer is a pair three slots apart, one above and one below the pitch. A quarter of full
    // fat brings in the first pair, 3 and 6; full fat brings in four pairs, ending with 21 and 24.
    EXPECT_EQ (activeSlots (0.25f), (std::vector<int> { 0, 3, 6 }));
    EXPECT_EQ (activeSlots (1.0f), (std::vector<int> { 0, 3, 6, 9, 12, 15, 18, 21, 24 }));

    const std::array<Oscillator, 3> full { Oscillator { 1.0f, 1.0, 1.0f }, Oscillator {}, Oscillator {} };
    const auto p = CompositeWave::partials (full, 0.0f)[0];
    // The fourth layer is 4 x 30 = 120 cents away, upwards in slot 21 and downwards in slot 24.
    EXPECT_NEAR (p[21].multiple, cents (120.0), 1.0e-12);
    EXPECT_NEAR (p[24].multiple, 1.0 / cents (120.0), 1.0e-12);
    EXPECT_NEAR (p[0].amplitude, 1.0 / 3.0, 1.0e-12) << "four full layers: 1 / sqrt (1 + 2 x 4)";
}

TEST (CompositeWave, LowestSoundingOscillatorIsTheBase)
{
    const std::array<Oscillator, 3> octave { Oscillator { 0.0f, 0.5, 0.0f }, // silent, so not the base
                                             Oscillator { 0.5f, 1.0, 0.0f },
                                             Oscillator { 0.5f, CompositeWave::pitchRatio (12.0f, 0.0f), 0.0f } };
    // Multiples are counted from the base. Were the silent oscillator at 0.5 taken as the base,
    // the one an octave up would come out at 4 instead of 2.
    EXPECT_DOUBLE_EQ (CompositeWave::baseRatio (octave), 1.0);
    const auto p = CompositeWave::partials (octave, 0.0f);
    EXPECT_FALSE (p[0][0].active);
    EXPECT_DOUBLE_EQ (p[2][0].multiple, 2.0);

    // Sixty semitones are a ratio of 32, yet a lone oscillator still has the multiple 1, because
    // the base follows it up.
    const std::array<Oscillator, 3> high { Oscillator { 1.0f, CompositeWave::pitchRatio (60.0f, 0.0f), 0.0f }, Oscillator {}, Oscillator {} };
    EXPECT_DOUBLE_EQ (CompositeWave::partials (high, 0.0f)[0][0].multiple, 1.0);
    EXPECT_DOUBLE_EQ (CompositeWave::baseRatio ({}), 1.0) << "nothing sounds";
}

TEST (CompositeWave, DetunedPartialsCreepAtTwelveTimesTheirDistance)
{
    // Fine 5 shows as 15 cents: about a tenth of a cycle per second.
    const double m = CompositeWave::pitchRatio (0.0f, 5.0f);
    // Fifteen cents are a ratio of 1.0087, and 12 x 0.0087 x 1 second gives 0.1044.
    EXPECT_NEAR (CompositeWave::creep (0.0, m, 1.0, 1.0), 0.1044, 0.0001);
    EXPECT_DOUBLE_EQ (CompositeWave::creep (0.25, 3.0, 1.0, 0.1), 0.25) << "a whole multiple stands still";
    // The distance is taken from 1, not from 0: 12 x (0.5 - 1) x 0.1 = -0.6. The result is not
    // wrapped into 0 to 1.
    EXPECT_NEAR (CompositeWave::creep (0.0, 0.5, 1.0, 0.1), -0.6, 1.0e-12) << "below the fundamental it rolls backwards";
}

TEST (CompositeWave, NoiseLoopIsFixedAndScaledToItsPeak)
{
    const auto loop = CompositeWave::noiseLoop (0.0f, 0.0f);
    // Two calls have to agree sample for sample, so the loop cannot depend on random state carried
    // over between calls.
    EXPECT_EQ (loop, CompositeWave::noiseLoop (0.0f, 0.0f));
    float peak = 0.0f;
    for (const float s : loop)
        peak = std::max (peak, std::abs (s));
    EXPECT_FLOAT_EQ (peak, 1.0f);

    // Dark noise drifts; the high-pass takes the drift out.
    const auto mean = [] (const auto& l) { return std::abs (std::accumulate (l.begin(), l.end(), 0.0) / (double) l.size()); };
    // Both loops are equally dark and differ only in the high-pass, the second argument. The mean
    // serves as the measure of drift.
    EXPECT_LT (mean (CompositeWave::noiseLoop (1.0f, 1.0f)), mean (CompositeWave::noiseLoop (1.0f, 0.0f)));
}
} // namespace
