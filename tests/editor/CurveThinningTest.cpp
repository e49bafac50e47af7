// A finely sampled curve keeps what the screen can show: every slice's first, lowest, highest and
// last point, in order, so the stroke covers the same heights at every column.
#include "editor/CurveThinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
using Points = std::vector<juce::Point<float>>;

// A jagged curve: 4096 points across 150 pixels, a slow wave with fast noise on top.
Points denseCurve()
{
    Points points;
    juce::Random random (7);
    for (int i = 0; i < 4096; ++i)
    {
        const float x = 20.0f + 150.0f * (float) i / 4095.0f;
        points.push_back ({ x, 80.0f + 40.0f * std::sin ((float) i * 0.003f) + 10.0f * random.nextFloat() });
    }
    return points;
}

struct Extent
{
    float low = 1.0e9f, high = -1.0e9f;
};

std::map<long, Extent> extentsPerSlice (const Points& points, float slicesPerPixel)
{
    std::map<long, Extent> extents;
    for (const auto& p : points)
    {
        auto& e = extents[(long) std::floor (p.x * slicesPerPixel)];
        e.low = std::min (e.low, p.y);
        e.high = std::max (e.high, p.y);
    }
    return extents;
}
} // namespace

TEST (CurveThinning, KeepsEverySlicesHeightsAndEndsWithFewPoints)
{
    const auto dense = denseCurve();
    const auto thinned = CurveThinning::thin (dense);

    EXPECT_EQ (thinned.front(), dense.front());
    EXPECT_EQ (thinned.back(), dense.back());
    EXPECT_LE (thinned.size(), (size_t) (4 * 150 * CurveThinning::kSlicesPerPixel + 8));
    EXPECT_TRUE (std::is_sorted (thinned.begin(), thinned.end(), [] (auto a, auto b) { return a.x < b.x; }));

    const auto before = extentsPerSlice (dense, CurveThinning::kSlicesPerPixel);
    const auto after = extentsPerSlice (thinned, CurveThinning::kSlicesPerPixel);
    ASSERT_EQ (after.size(), before.size());
    for (const auto& [slice, extent] : before)
    {
        EXPECT_EQ (after.at (slice).low, extent.low) << slice;
        EXPECT_EQ (after.at (slice).high, extent.high) << slice;
    }
}

TEST (CurveThinning, LeavesACurveAlreadyAsCoarseAsTheScreen)
{
    const Points cases[] = {
        {},
        { { 0.0f, 1.0f } },
        { { 0.0f, 1.0f }, { 0.2f, 5.0f } },
        { { 0.0f, 1.0f }, { 1.0f, 5.0f }, { 2.0f, 3.0f }, { 3.0f, 9.0f } },
    };
    for (const auto& points : cases)
        EXPECT_EQ (CurveThinning::thin (points), points) << points.size();
}

TEST (CurveThinning, ASliceWhoseExtremesAreItsEndsKeepsJustThem)
{
    // Falling steadily within one slice: the first point is the highest on screen, the last the lowest.
    const Points falling { { 0.0f, 1.0f }, { 0.1f, 2.0f }, { 0.2f, 3.0f }, { 0.3f, 4.0f } };
    EXPECT_EQ (CurveThinning::thin (falling), (Points { { 0.0f, 1.0f }, { 0.3f, 4.0f } }));
}

namespace
{
float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b)
{
    juce::Point<float> nearest;
    return juce::Line<float> (a, b).getDistanceFromPoint (p, nearest);
}

// Every point of the original lies within the tolerance of the kept segment that spans its x.
void expectEveryPointNearTheKeptLine (const Points& original, const Points& kept, float tolerance)
{
    size_t segment = 0;
    for (const auto& p : original)
    {
        while (segment + 2 < kept.size() && kept[segment + 1].x <= p.x)
            ++segment;
        EXPECT_LE (distanceToSegment (p, kept[segment], kept[segment + 1]), tolerance + 1.0e-4f) << p.x << ", " << p.y;
    }
}
} // namespace

TEST (CurveThinning, StraighteningDropsOnlyPointsTheStrokeCannotShow)
{
    const auto thinned = CurveThinning::thin (denseCurve());
    Points smooth; // a slow sine, 900 points over 150 pixels, as a calm wave gives after thinning
    for (int i = 0; i < 900; ++i)
        smooth.push_back ({ 20.0f + (float) i / 6.0f, 80.0f + 40.0f * std::sin ((float) i * 0.01f) });

    for (const auto& curve : { thinned, smooth })
    {
        const auto kept = CurveThinning::straighten (curve);
        ASSERT_GE (kept.size(), (size_t) 2);
        EXPECT_EQ (kept.front(), curve.front());
        EXPECT_EQ (kept.back(), curve.back());
        EXPECT_TRUE (std::includes (curve.begin(), curve.end(), kept.begin(), kept.end(),
                                    [] (auto a, auto b) { return a.x < b.x; }));
        expectEveryPointNearTheKeptLine (curve, kept, CurveThinning::kStraightTolerance);
    }
    EXPECT_LT (CurveThinning::straighten (smooth).size(), smooth.size() / 4);
}

TEST (CurveThinning, StraighteningKeepsCornersAndShortCurves)
{
    // A saw's drop between two ramps: the corners stay, the points along each ramp go.
    const Points saw { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 2.0f, 2.0f }, { 3.0f, 3.0f },
                       { 3.1f, 0.0f }, { 4.0f, 1.0f }, { 5.0f, 2.0f } };
    EXPECT_EQ (CurveThinning::straighten (saw),
               (Points { { 0.0f, 0.0f }, { 3.0f, 3.0f }, { 3.1f, 0.0f }, { 5.0f, 2.0f } }));

    // A one-pixel spike is far beyond the tolerance and stays.
    const Points spike { { 0.0f, 5.0f }, { 1.0f, 5.0f }, { 2.0f, 4.0f }, { 3.0f, 5.0f }, { 4.0f, 5.0f } };
    EXPECT_EQ (CurveThinning::straighten (spike), spike);

    for (const auto& tiny : { Points {}, Points { { 1.0f, 2.0f } }, Points { { 1.0f, 2.0f }, { 3.0f, 4.0f } } })
        EXPECT_EQ (CurveThinning::straighten (tiny), tiny);
}
