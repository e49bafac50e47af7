// The EQ picture's curve: the product of the output EQ's designs.
#include "editor/EqResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
EqProcessor::Params lowBandOnly (float hpFreq)
{
    EqProcessor::Params p;
    p.eqLowEnable = true;
    p.eqHpFreq = hpFreq;
    return p;
}

TEST (EqResponse, LowCutAppearsOnlyAboveItsBypass)
{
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
    EXPECT_LT (EqResponse::levels (p, 48000.0).back(), -20.0f);
}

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
        ASSERT_TRUE (std::isfinite (atTheTop[(size_t) i])) << "point " << i;
        EXPECT_NEAR (atTheTop[(size_t) i], atTheLimit[(size_t) i], 0.01f) << "point " << i;
    }
}

TEST (EqResponse, PointsStayBelowNyquistAndLevelsAboveTheFloor)
{
    EXPECT_DOUBLE_EQ (EqResponse::pointFrequency (0, 48000.0), 20.0);
    EXPECT_DOUBLE_EQ (EqResponse::pointFrequency (EqResponse::kPoints - 1, 32000.0), 0.49 * 32000.0);

    EqProcessor::Params p;
    p.eqMidEnable = true;
    p.eqMidGain = -120.0f; // a silent peak: a zero gain factor
    p.eqMidQ = 6.0f;
    const auto levels = EqResponse::levels (p, 48000.0);
    EXPECT_FLOAT_EQ (*std::min_element (levels.begin(), levels.end()), EqResponse::kFloorDb);
}

TEST (EqResponse, AnUnusableRateDrawsAsFortyEightKilohertz)
{
    auto p = lowBandOnly (200.0f);
    EXPECT_EQ (EqResponse::levels (p, 0.0), EqResponse::levels (p, 48000.0));
}
} // namespace
