#include "editor/BackedPicture.h"

#include <cmath>

BackedPicture::BackedPicture (juce::Component& ownerToKeep, std::function<void (juce::Graphics&)> behind)
    : owner (ownerToKeep), paintBehind (std::move (behind))
{
}

bool BackedPicture::holdsBackground (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::abs (scale - std::round (scale)) < 0.001f;
}

void BackedPicture::paint (juce::Graphics& g)
{
    // Kept at the pixel size it lands on, as the framework's own kept pictures are.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;

    // At a fractional scale the picture is resampled onto the screen anyway, and what is behind
    // would land a fraction of a pixel off the same thing painted beside the component; there
    // the picture keeps its alpha and only the component is painted into it.
    const bool backed = holdsBackground (g);
    const auto format = backed ? juce::Image::RGB : juce::Image::ARGB;

    if (image.isNull() || image.getBounds() != imageBounds || image.getFormat() != format)
    {
        image = juce::Image (format, juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()), ! backed);
        validArea.clear();
    }

    if (! validArea.containsRectangle (bounds))
    {
        juce::Graphics imageGraphics (image);
        auto& context = imageGraphics.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));
        for (const auto& valid : validArea)
            context.excludeClipRectangle (valid);

        if (backed)
        {
            juce::Graphics::ScopedSaveState saved (imageGraphics);
            paintBehind (imageGraphics);
        }
        else
        {
            context.setFill (juce::Colours::transparentBlack);
            context.fillRect (bounds, true);
            context.setFill (juce::Colours::black);
        }
        owner.paintEntireComponent (imageGraphics, true);
    }
    validArea = bounds;

    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) imageBounds.getWidth(),
                                                                 (float) bounds.getHeight() / (float) imageBounds.getHeight()),
                            false);
}

bool BackedPicture::invalidateAll()
{
    validArea.clear();
    return true;
}

bool BackedPicture::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void BackedPicture::releaseResources()
{
    image = {};
}
