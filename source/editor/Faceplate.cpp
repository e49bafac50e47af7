/*
 * Decodes the embedded faceplate picture and keeps two results in function statics, its corner
 * colour and one resampled copy.
 */
#include "editor/Faceplate.h"

#include "BinaryData.h"

namespace
{
juce::Image decode()
{
    return juce::ImageCache::getFromMemory (BinaryData::faceplate_png, BinaryData::faceplate_pngSize);
}
} // namespace

namespace Faceplate
{
juce::Colour edgeColour()
{
    static const juce::Colour colour = decode().getPixelAt (0, 0);
    return colour;
}

const juce::Image& scaledTo (int width, int height)
{
    static juce::Image scaled;
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    // A null image is 0 wide, so the first call resamples; a later size replaces the image behind
    // earlier references.
    if (scaled.getWidth() != width || scaled.getHeight() != height)
        scaled = decode().rescaled (width, height, juce::Graphics::highResamplingQuality);
    return scaled;
}
} // namespace Faceplate
