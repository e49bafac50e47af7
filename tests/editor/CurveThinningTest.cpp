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
