// A kept picture with its background painted in: on screen it looks as the framework's own kept
// picture of the component over its parent, at whole and fractional scales, and it is painted
// again only when the component asks.
#include "editor/BackedPicture.h"

#include <gtest/gtest.h>

namespace
{
// A parent with a gradient and a child that is partly see-through: a faint wash, a solid disc,
// an antialiased stroke, and clear corners.
struct Child : juce::Component
{
    int paints = 0;
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.setColour (juce::Colours::orange.withAlpha (0.3f));
        g.fillRect (getLocalBounds().reduced (10));
        g.setColour (juce::Colours::white);
        g.fillEllipse (30.0f, 20.0f, 40.0f, 40.0f);
        g.setColour (juce::Colours::cyan.withAlpha (0.6f));
        g.drawLine (5.0f, 70.0f, 110.0f, 8.3f, 2.0f);
    }
};

struct Parent : juce::Component
{
    Child child;
    Parent()
    {
        setBounds (0, 0, 160, 120);
        addAndMakeVisible (child);
        child.setBounds (17, 23, 120, 80);
    }
    void paint (juce::Graphics& g) override { paintBackground (g); }
    void paintBackground (juce::Graphics& g) const
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0.0f, 0.0f, juce::Colours::navy, 160.0f, 120.0f, false));
        g.fillAll();
    }
    void keepChildBacked()
    {
        child.setCachedComponentImage (new BackedPicture (child, [this] (juce::Graphics& g)
        {
            g.setOrigin (-child.getPosition());
            paintBackground (g);
        }));
    }
};

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}
} // namespace

TEST (BackedPicture, LooksAsTheFrameworksKeptPictureOverTheParentAtEveryScale)
{
    for (const float scale : { 1.0f, 2.0f, 1.37f })
    {
        Parent plain, backed;
        plain.child.setBufferedToImage (true);
        backed.keepChildBacked();
        const auto expected = plain.createComponentSnapshot (plain.getLocalBounds(), true, scale);
        // Twice: the second picture comes from what was kept.
        backed.createComponentSnapshot (backed.getLocalBounds(), true, scale);
        const auto shown = backed.createComponentSnapshot (backed.getLocalBounds(), true, scale);
        EXPECT_LE (largestDifference (expected, shown), 2) << scale;
        backed.child.setCachedComponentImage (nullptr);
    }
}

TEST (BackedPicture, PaintsTheComponentAgainOnlyWhenItAsks)
{
    Parent parent;
    parent.keepChildBacked();
    parent.createComponentSnapshot (parent.getLocalBounds());
    EXPECT_EQ (parent.child.paints, 1);

    parent.repaint(); // the parent alone: the child's picture is kept
    parent.createComponentSnapshot (parent.getLocalBounds());
    EXPECT_EQ (parent.child.paints, 1);

    parent.child.repaint (0, 0, 5, 5);
    parent.createComponentSnapshot (parent.getLocalBounds());
    EXPECT_EQ (parent.child.paints, 2);
    parent.child.setCachedComponentImage (nullptr);
}
