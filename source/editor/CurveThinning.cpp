#include "editor/CurveThinning.h"

#include <algorithm>
#include <cmath>

namespace CurveThinning
{
namespace
{
constexpr size_t kLongestRun = 64;

// Appends a slice's kept points in the order they occur, each once.
void keepSlice (std::vector<juce::Point<float>>& kept, const std::vector<juce::Point<float>>& points,
                size_t first, size_t last)
{
    size_t lowest = first, highest = first;
    for (size_t i = first + 1; i <= last; ++i)
    {
        if (points[i].y < points[lowest].y)
            lowest = i;
        if (points[i].y > points[highest].y)
            highest = i;
    }

    size_t order[] { first, std::min (lowest, highest), std::max (lowest, highest), last };
    size_t previous = points.size(); // none yet
    for (auto i : order)
        if (i != previous)
        {
            kept.push_back (points[i]);
            previous = i;
        }
}
} // namespace

std::vector<juce::Point<float>> thin (const std::vector<juce::Point<float>>& points, float slicesPerPixel)
{
    std::vector<juce::Point<float>> kept;
    if (points.size() < 3)
        return points;

    kept.reserve (points.size());
    const auto sliceOf = [slicesPerPixel] (float x) { return (long) std::floor (x * slicesPerPixel); };

    size_t first = 0;
    for (size_t i = 1; i <= points.size(); ++i)
        if (i == points.size() || sliceOf (points[i].x) != sliceOf (points[first].x))
        {
            keepSlice (kept, points, first, i - 1);
            first = i;
        }
    return kept;
}

std::vector<juce::Point<float>> straighten (const std::vector<juce::Point<float>>& points, float tolerance)
{
    if (points.size() < 3)
        return points;

    // Whether p lies within the tolerance of the segment from a to b (not just of its line: a
    // steep segment's line passes close to a peak that overshoots its end).
    const auto within = [tolerance] (juce::Point<float> a, juce::Point<float> b, juce::Point<float> p)
    {
        const auto d = b - a;
        const auto v = p - a;
        const float lengthSquared = d.x * d.x + d.y * d.y;
        const float along = lengthSquared > 0.0f ? std::clamp ((v.x * d.x + v.y * d.y) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        const auto offset = v - d * along;
        return offset.x * offset.x + offset.y * offset.y <= tolerance * tolerance;
    };

    std::vector<juce::Point<float>> kept;
    kept.reserve (points.size());
    kept.push_back (points.front());
    size_t anchor = 0;
    for (size_t end = 2; end < points.size(); ++end)
    {
        // A run is checked point by point, so its length is capped to keep long flat lines cheap.
        bool straight = end - anchor <= kLongestRun;
        for (size_t i = anchor + 1; i < end && straight; ++i)
            straight = within (points[anchor], points[end], points[i]);
        if (! straight)
        {
            anchor = end - 1;
            kept.push_back (points[anchor]);
        }
    }
    kept.push_back (points.back());
    return kept;
}
} // namespace CurveThinning
