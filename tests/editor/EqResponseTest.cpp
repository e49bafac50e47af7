// The EQ picture's curve: the product of the output EQ's designs.
#include "editor/EqResponse.h"

#include "support/BufferMeasure.h"
#include "support/EqSettings.h"
#include "support/FilterMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace
{
// Leaves the other bands off and the low band's own settings at their defaults, so a test built on
// it varies nothing but the low cut's frequency.
EqProcessor::Params lowBandOnly (float hpFreq)
{
    EqProcessor::Params p;
    p.eqLowEnable = true;
    p.eqHpFreq = hpFreq;
    return p;
}

TEST (EqResponse, LowCutAppearsOnlyAboveItsBypass)
{
    // Point 0 lies at 20 Hz, exactly on this corner. An active second-order Butterworth would read
    // -3.01 dB there, so 0 dB shows the cut is bypassed. With the corner at 21 Hz the level is -10
    // log10 (1 + (21/20)^4) = -3.45 dB.
    EXPECT_NEAR (EqResponse::levels (lowBandOnly (20.0f), 48000.0)[0], 0.0f, 0.01f);
    // A second-order Butterworth just above the first point.
    EXPECT_NEAR (EqResponse::levels (lowBandOnly (21.0f), 48000.0)[0], -3.45f, 0.01f);
}

TEST (EqResponse, HighCutFollowsTheHighBandAndBypassesAtTheTop)
{
    EqProcessor::Params p;
    p.eqMidEnable = true; // flat at 0 dB gain: something is on
    p.eqLpFreq = 2000.0f;
    const auto withoutHighBand = EqResponse::levels (p, 48000.0);
    EXPECT_NEAR (withoutHighBand.back(), 0.0f, 0.01f) << "the high cut belongs to the high band";

    p.eqHighEnable = true;
    p.eqLpFreq = 20000.0f;
    EXPECT_NEAR (EqResponse::levels (p, 48000.0).back(), 0.0f, 0.01f) << "20 kHz bypasses the high cut";

    p.eqLpFreq = 2000.0f;
    // The bound is deliberately wide: the last point lies far above 2 kHz, and the test asks for a
    // clear cut there, not for an exact slope.
    EXPECT_LT (EqResponse::levels (p, 48000.0).back(), -20.0f);
}

// Both requested frequencies lie above the 11025 Hz Nyquist limit of this rate. The curve has to
// equal the one designed at 0.45 times the rate, point by point, and stay finite.
TEST (EqResponse, BandsAboveWhatTheRateAllowsAreDesignedWhereTheSoundPutsThem)
{
    EqProcessor::Params p;
    p.eqHighEnable = true;
    p.eqHighGain = 6.0f;
    p.eqHighFreq = 18000.0f;
    p.eqLpFreq = 15000.0f;
    const auto atTheTop = EqResponse::levels (p, 22050.0);

    p.eqHighFreq = p.eqLpFreq = 9922.5f; // 0.45 x 22050
    const auto atTheLimit = EqResponse::levels (p, 22050.0);

    for (int i = 0; i < EqResponse::kPoints; ++i)
    {
        // A fatal check, so the test ends at the first non-finite point instead of reporting each
        // one after it.
        ASSERT_TRUE (std::isfinite (atTheTop[(size_t) i])) << "point " << i;
        EXPECT_NEAR (atTheTop[(size_t) i], atTheLimit[(size_t) i], 0.01f) << "point " << i;
    }
}

TEST (EqResponse, PointsStayBelowNyquistAndLevelsAboveTheFloor)
{
    EXPECT_DOUBLE_EQ (EqResponse::pointFrequency (0, 48000.0), 20.0);
    // At 32 kHz the curve ends at 15680 Hz, just under the 16 kHz Nyquist limit.
    EXPECT_DOUBLE_EQ (EqResponse::pointFrequency (EqResponse::kPoints - 1, 32000.0), 0.49 * 32000.0);

    EqProcessor::Params p;
    p.eqMidEnable = true;
    p.eqMidGain = -120.0f; // a silent peak: a zero gain factor
    p.eqMidQ = 6.0f;
    const auto levels = EqResponse::levels (p, 48000.0);
    // The logarithm of a zero magnitude is minus infinity. A minimum equal to the floor shows both
    // that the curve gets down to it and that no point falls below it.
    EXPECT_FLOAT_EQ (*std::min_element (levels.begin(), levels.end()), EqResponse::kFloorDb);
}

TEST (EqResponse, AnUnusableRateDrawsAsFortyEightKilohertz)
{
    // A cut at 200 Hz bends the curve, so two equal curves say more than two flat lines would.
    auto p = lowBandOnly (200.0f);
    EXPECT_EQ (EqResponse::levels (p, 0.0), EqResponse::levels (p, 48000.0));
    // The comparison is exact, element by element. Since NaN is unequal to itself, one NaN level
    // would already fail it.
    EXPECT_EQ (EqResponse::levels (p, std::nan ("")), EqResponse::levels (p, 48000.0));
}

// The curve drawn is what the EQ does to a sine, at the frequencies of the curve's points.
struct HeardCurveCase
{
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    double sampleRate;
    EqProcessor::Params params;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// struct's raw bytes.
void PrintTo (const HeardCurveCase& c, std::ostream* out)
{
    *out << c.name;
}

// The corners at 40 Hz and 16 kHz keep both cuts out of their bypass positions, so each stage
// contributes to the curve.
EqProcessor::Params everyBand()
{
    EqProcessor::Params p;
    p.eqLowEnable = p.eqMidEnable = p.eqMid2Enable = p.eqHighEnable = true;
    p.eqHpFreq = 40.0f;
    p.eqLowFreq = 120.0f;
    p.eqLowGain = 3.0f;
    p.eqMidGain = -4.0f;
    p.eqMid2Gain = 2.0f;
    p.eqHighGain = 3.0f;
    p.eqLpFreq = 16000.0f;
    return p;
}

// Plays a sine of amplitude 0.1 through a fresh EQ for 0.8 s and compares the output's amplitude
// at that frequency with the input's. At 48 kHz that is 38400 samples, of which the first 14400
// are skipped.
double measuredLevelDb (const EqProcessor::Params& params, double hz, double sampleRate)
{
    using namespace buffermeasure;
    EqProcessor eq;
    // The block length given here has to cover the blocks that processInBlocks hands over below.
    eq.prepare (sampleRate, 4096, 1);
    auto buffer = sine (1, (int) (0.8 * sampleRate), hz, sampleRate, 0.1f);
    processInBlocks (buffer, 4096, [&] (auto& block) { eq.process (block, params); });
    // Skips the first 0.3 s, in which the filters still ring from the sine's start. The remaining
    // 0.5 s holds ten periods even at 20 Hz.
    const auto settled = (size_t) (0.3 * sampleRate);
    return toDb (filtermeasure::toneAmplitude (channel (buffer, 0), hz, sampleRate, settled) / 0.1);
}

class EqCurve : public testing::TestWithParam<HeardCurveCase>
{
};

TEST_P (EqCurve, IsTheLevelTheEqGivesASine)
{
    const auto& c = GetParam();
    const auto drawn = EqResponse::levels (c.params, c.sampleRate);
    // Each point costs a full render, 614400 samples at 768 kHz, so a selection including both
    // ends stands for the curve.
    for (const int point : { 0, 16, 40, 60, 80, 100, 120, 140, EqResponse::kPoints - 1 })
    {
        const double hz = EqResponse::pointFrequency (point, c.sampleRate);
        EXPECT_NEAR (drawn[(size_t) point], measuredLevelDb (c.params, hz, c.sampleRate), 0.05) << hz << " Hz";
    }
}

// The high rates are the hard cases: a 40 Hz corner at 705.6 kHz puts the poles very close to z =
// 1, where small coefficient errors shift the level noticeably.
const HeardCurveCase kHeardCurveCases[] = {
    { "EveryBand_48k", 48000.0, everyBand() },
    { "EveryBand_192k", 192000.0, everyBand() },
    { "LowCut21HzAndShelf_384k", 384000.0, test::eqLowRow (21.0f, 90.0f, 2.0f, 0.707f) },
    { "LowShelf40HzPlus15dBQ2_705k6", 705600.0, test::eqLowRow (20.0f, 40.0f, 15.0f, 2.0f) },
    { "EveryBand_768k", 768000.0, everyBand() },
};

INSTANTIATE_TEST_SUITE_P (Rates, EqCurve, testing::ValuesIn (kHeardCurveCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
