#include "dsp/RandomLfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct HashCase
{
    unsigned seed;
    long long index;
    float value;
    float drift;
};

// Worked out by hand from the hash, independently of this code base.
constexpr HashCase kHashCases[] = {
    { 0, 0, -0.9844697713851929f, -0.18511424958705902f },
    { 0, 1, 0.288804292678833f, -0.12424740940332413f },
    { 0, -1, -0.5790439248085022f, -0.08762115985155106f },
    { 0, 12345, -0.129783034324646f, 0.007770046591758728f },
    { 0, 8589934597LL, -0.8785539865493774f, -0.1511172503232956f }, // only the low 32 bits count
    { 1, 0, -0.9611566066741943f, 0.057717032730579376f },
    { 1, -1, 0.44412481784820557f, 0.14152660965919495f },
    { 3, 1, -0.320068895816803f, 0.014328080229461193f },
    { 3, 12345, 0.7471132278442383f, 0.004083809442818165f },
};

struct CurveCase
{
    int wave;
    double position;
    unsigned seed;
    float expected;
};

constexpr CurveCase kCurveCases[] = {
    { RandomLfo::kSampleAndHold, 0.25, 0, -0.9844697713851929f },
    { RandomLfo::kSampleAndHold, 3.6, 2, 0.742892861366272f },
    { RandomLfo::kSampleAndHold, -1.3, 1, -0.22706663608551025f },
    { RandomLfo::kRandomRamp, 0.25, 0, -0.6661512851715088f },
    { RandomLfo::kRandomRamp, 3.6, 2, -0.14011245965957642f },
    { RandomLfo::kRandomRamp, -1.3, 1, 0.2427673637866974f },
    { RandomLfo::kDrift, 0.25, 0, -0.12424740940332413f },
    { RandomLfo::kDrift, 3.6, 2, 0.02571386843919754f },
    { RandomLfo::kDrift, -1.3, 1, 0.07797858119010925f },
    { RandomLfo::kSmoothRandom, 0.25, 0, -0.725531816482544f },
    { RandomLfo::kSmoothRandom, 3.6, 2, -0.17158907651901245f },
    { RandomLfo::kSmoothRandom, -1.3, 1, 0.36658138036727905f },
    { RandomLfo::kSmoothRandom, 7.0, 3, 0.536186695098877f },
};

constexpr int kRandomWaves[] = { RandomLfo::kSampleAndHold, RandomLfo::kRandomRamp, RandomLfo::kDrift,
                                 RandomLfo::kSmoothRandom };
} // namespace

TEST (RandomLfo, PointsReproduceTheHashForGivenSeeds)
{
    for (const auto& c : kHashCases)
    {
        EXPECT_FLOAT_EQ (RandomLfo::point (RandomLfo::kRandomRamp, c.index, c.seed), c.value)
            << "seed " << c.seed << " index " << c.index;
        EXPECT_FLOAT_EQ (RandomLfo::point (RandomLfo::kDrift, c.index, c.seed), c.drift)
            << "seed " << c.seed << " index " << c.index;
    }
}

TEST (RandomLfo, CurvesReproduceTheirShapeForGivenSeeds)
{
    for (const auto& c : kCurveCases)
    {
        RandomLfo::Curve curve;
        EXPECT_NEAR (curve.evaluate (c.wave, c.position, c.seed), c.expected, 1.0e-6)
            << "wave " << c.wave << " position " << c.position << " seed " << c.seed;
    }
}

// The display and the voices keep their own caches and visit positions in different orders; the
// value at a position must not depend on what the cache held before.
TEST (RandomLfo, ACurveGivesTheSameValueWhateverItCachedBefore)
{
    for (const int wave : kRandomWaves)
    {
        RandomLfo::Curve reused;
        for (int i = 0; i < 200; ++i)
        {
            const double position = std::fmod (i * 7.31, 23.0) - 5.0;
            const unsigned seed = static_cast<unsigned> (i % 3);
            RandomLfo::Curve fresh;
            const float expected = fresh.evaluate (wave, position, seed);
            EXPECT_EQ (reused.evaluate (wave, position, seed), expected) << "wave " << wave << " at " << position;
        }
    }
}

// A voice's curve keeps one segment from sample to sample, and its wave or seed may change at any
// sample: the first sample after a segment boundary, exactly on it or just past it, and the first
// after a change of wave or seed within a segment read the new values, never those cached before.
TEST (RandomLfo, ACurveFollowsANewSegmentWaveOrSeedAtOnce)
{
    constexpr double kJustBefore = 1.0 / (1 << 30);
    RandomLfo::Curve reused;
    int step = 0;
    for (int eighth = -24; eighth < 400; ++eighth)
    {
        // Eighths of a cycle land exactly on every boundary of Drift's quarter-cycle segments and
        // of the other waves' whole-cycle ones.
        for (const double position : { eighth / 8.0 - kJustBefore, eighth / 8.0 })
        {
            // Another seed every fifth step and another wave every seventh, mostly inside a segment.
            const int wave = kRandomWaves[(step / 7) % 4];
            const auto seed = static_cast<unsigned> ((step / 5) % 2);
            ++step;
            RandomLfo::Curve fresh;
            EXPECT_EQ (reused.evaluate (wave, position, seed), fresh.evaluate (wave, position, seed))
                << "wave " << wave << " at " << position << " seed " << seed;
        }
    }
}

TEST (RandomLfo, WavesKeepTheirCharacter)
{
    RandomLfo::Curve curve;
    float driftPeak = 0.0f;
    float smoothPeak = 0.0f;
    for (int cycle = 0; cycle < 400; ++cycle)
    {
        const float held = curve.evaluate (RandomLfo::kSampleAndHold, cycle, 1);
        for (int step = 0; step < 16; ++step)
        {
            const double position = cycle + step / 16.0;
            EXPECT_EQ (curve.evaluate (RandomLfo::kSampleAndHold, position, 1), held) << position;
            driftPeak = std::max (driftPeak, std::abs (curve.evaluate (RandomLfo::kDrift, position, 2)));
            smoothPeak = std::max (smoothPeak, std::abs (curve.evaluate (RandomLfo::kSmoothRandom, position, 3)));
        }
    }
    EXPECT_LE (driftPeak, 0.4f);
    EXPECT_GT (driftPeak, 0.1f);
    EXPECT_LE (smoothPeak, 1.0f);
    EXPECT_GT (smoothPeak, 0.8f);
}

// Ramps, drift and smooth random glide: no jump where one segment hands over to the next.
TEST (RandomLfo, GlidingWavesAreContinuousAcrossSegments)
{
    for (const int wave : { RandomLfo::kRandomRamp, RandomLfo::kDrift, RandomLfo::kSmoothRandom })
    {
        RandomLfo::Curve curve;
        const double segmentLength = wave == RandomLfo::kDrift ? 0.25 : 1.0;
        for (int segment = 1; segment < 50; ++segment)
        {
            const double boundary = segment * segmentLength;
            const float before = curve.evaluate (wave, boundary - 1.0e-7, 0);
            const float after = curve.evaluate (wave, boundary, 0);
            EXPECT_NEAR (before, after, 1.0e-4) << "wave " << wave << " at " << boundary;
        }
    }
}

TEST (RandomLfo, SeedsGiveDifferentSequences)
{
    int differing = 0;
    for (long long i = 0; i < 32; ++i)
        differing += RandomLfo::point (RandomLfo::kRandomRamp, i, 0) != RandomLfo::point (RandomLfo::kRandomRamp, i, 1);
    EXPECT_GT (differing, 30);
}
