#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A curve sampled far more finely than the screen shows: within each thin slice of the width only
// its first, lowest, highest and last points can be seen, so those alone are kept, in their order.
// Stroking then costs a few points per pixel instead of dozens, and the picture stays the same.
namespace CurveThinning
{
// Slices per pixel of width: fine enough that no kept segment spans a visible distance.
constexpr float kSlicesPerPixel = 2.0f;

// Points of a curve whose x grows from point to point; returns them thinned as above.
std::vector<juce::Point<float>> thin (const std::vector<juce::Point<float>>& points,
                                      float slicesPerPixel = kSlicesPerPixel);

// How far, in pixels, a dropped point may lie from the straight line that replaces it: a small
// fraction of a pixel, which an antialiased stroke cannot show.
constexpr float kStraightTolerance = 0.05f;

// Drops the points that lie on a straight run within the tolerance, keeping the first and last:
// the smooth stretches of a wave become a few long segments, each one joint fewer to stroke.
std::vector<juce::Point<float>> straighten (const std::vector<juce::Point<float>>& points,
                                            float tolerance = kStraightTolerance);
} // namespace CurveThinning
