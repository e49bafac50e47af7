#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A component's kept picture with what lies behind the component painted into it first, so every
// pixel is opaque. Such a picture needs no alpha channel, and at a whole-number scale it is copied
// row by row onto what is beneath instead of blended pixel by pixel. The component itself stays
// transparent to the framework: what is behind it is still painted first, so its edges blend as
// before. At a fractional scale the picture is an ordinary one, with alpha, of the component alone.
class BackedPicture : public juce::CachedComponentImage
{
public:
    // paintBehind paints, in the component's coordinates, what shows through it.
    BackedPicture (juce::Component& owner, std::function<void (juce::Graphics&)> paintBehind);

    // Whether a kept picture painted through g holds its background (a whole-number pixel scale),
    // so that whatever lies behind the component need not be painted there.
    static bool holdsBackground (juce::Graphics& g);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Component& owner;
    std::function<void (juce::Graphics&)> paintBehind;
    juce::Image image;
    juce::RectangleList<int> validArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackedPicture)
};
