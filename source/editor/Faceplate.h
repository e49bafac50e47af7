#pragma once

#include <juce_graphics/juce_graphics.h>

// The red-metal faceplate behind the editor. The embedded picture is far larger than any window
// (5504 x 3072), so stretching it on every paint would cost the message thread a large share of a
// core; it is resampled once for the size the canvas shows it at, and its edge colour is kept.
// Message thread only.
namespace Faceplate
{
// The colour of the picture's corner pixel, which the bars beside the canvas continue.
juce::Colour edgeColour();

// The picture resampled to width x height pixels, made again only when the size changes.
const juce::Image& scaledTo (int width, int height);
} // namespace Faceplate
