#include "editor/CurveThinning.h"

#include <cmath>

namespace CurveThinning
{
namespace
{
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
} // namespace CurveThinning
