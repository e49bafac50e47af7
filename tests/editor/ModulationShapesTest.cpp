// The LFO view's fixed waves and the envelope view's corners and marker.
#include "editor/EnvelopeShape.h"
#include "editor/LfoShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct WaveCase
{
    int wave;
    double phase;
    double expected;
};

TEST (LfoShape, FixedWavesOverOneCycle)
{
    const WaveCase cases[] = {
        { 0, 0.25, 1.0 },  { 0, 0.75, -1.0 },   // sine
        { 1, 0.0, 1.0 },   { 1, 0.5, -1.0 },    // triangle, starting at the top
        { 2, 0.25, -0.5 }, { 3, 0.25, 0.5 },    // ramps
        { 4, 0.49, 1.0 },  { 4, 0.5, -1.0 },    // square
        { 9, 0.0, 1.0 },   { 9, 0.5, 0.5 },     // impulse: a ringing burst dying away
        { 5, 0.3, 0.0 },   { 10, 0.3, 0.0 }, { -1, 0.3, 0.0 }, // random waves and unknown ones draw flat
    };
    for (const auto& c : cases)
        EXPECT_NEAR (LfoShape::value (c.wave, c.phase), c.expected, 1.0e-12) << "wave " << c.wave << " at " << c.phase;
}

TEST (EnvelopeShape, InstantStagesStillShowAsEqualSlopes)
{
    const auto c = EnvelopeShape::corners (0.0, 0.06, 0.5, 0.0);
    const double third = 0.78 / 3.0;
    EXPECT_NEAR (c.x[1], third, 1.0e-12);
    EXPECT_NEAR (c.x[2], 2.0 * third, 1.0e-12);
    EXPECT_NEAR (c.x[3], 2.0 * third + 0.22, 1.0e-12);
    EXPECT_DOUBLE_EQ (c.x[4], 1.0);
    EXPECT_DOUBLE_EQ (c.level[1], 1.0);
    EXPECT_DOUBLE_EQ (c.level[2], 0.5);
    EXPECT_DOUBLE_EQ (c.level[3], 0.5);

    // An attack-release envelope: no decay, a plateau at full level.
    const auto ar = EnvelopeShape::corners (0.0, 0.0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ (ar.x[1], ar.x[2]);
    EXPECT_NEAR (ar.x[1], 0.39, 1.0e-12);
    EXPECT_DOUBLE_EQ (ar.level[3], 1.0);
}

TEST (EnvelopeShape, MarkerFollowsTheStageAndItsProgress)
{
    const auto c = EnvelopeShape::corners (0.2, 0.3, 0.4, 0.5);
    struct Case
    {
        int stage;
        double value, releaseLevel;
        double expectedProgress;
    };
    const Case cases[] = {
        { 0, 0.25, 0.0, 0.25 },     // attack: as high as it has risen
        { 1, 0.7, 0.0, 0.5 },       // decay: halfway from 1 down to the sustain of 0.4
        { 2, 0.4, 0.0, 0.5 },       // sustain: the middle of the plateau
        { 3, 0.3, 0.4, 0.25 },      // release: a quarter down from where it started
        { 3, 0.9, 0.4, 0.0 },       // clamped to its segment
    };
    for (const auto& k : cases)
    {
        const auto m = EnvelopeShape::marker (c, k.stage, k.value, k.releaseLevel);
        ASSERT_TRUE (m.visible);
        const int s = k.stage;
        EXPECT_NEAR (m.x, c.x[s] + (c.x[s + 1] - c.x[s]) * k.expectedProgress, 1.0e-12) << "stage " << s;
        EXPECT_NEAR (m.level, c.level[s] + (c.level[s + 1] - c.level[s]) * k.expectedProgress, 1.0e-12) << "stage " << s;
    }
    EXPECT_FALSE (EnvelopeShape::marker (c, 4, 0.0, 0.0).visible);
    EXPECT_FALSE (EnvelopeShape::marker (c, -1, 0.0, 0.0).visible);
}
} // namespace
