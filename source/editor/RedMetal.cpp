/*
 * Decides whether a component takes the metal look and paints its parts as layered fills and
 * strokes. Only the test reads the theme manager; the painters draw whatever they are given, so
 * the choice to call them lies with the caller. The centre panel is built from one outline drawn
 * at two insets, which leaves a rim between them. Its geometry comes from the tab's ScaledLayout,
 * so that must be filled in before painting.
 */
#include "editor/RedMetal.h"

#include "editor/ThemeManager.h"

#include <algorithm>

namespace RedMetal
{
bool active (const juce::Component& component)
{
    if (ThemeManager::getInstance().currentTheme != ThemeManager::redMetal)
        return false;

    // The walk starts at the component itself and stops at the first mark that is true. A mark set
    // to false does not shield a child: the search simply goes on to the parent.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (static_cast<bool> (c->getProperties().getWithDefault ("redMetalSurface", false)))
            return true;
    return false;
}

void glass (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (juce::Colour (0xff21140f));
    g.fillRoundedRectangle (r, 3.0f);

    // The first fill stays visible as a one-pixel rim around this inner area. The clamp keeps a
    // box narrower or lower than 2 pixels from giving a negative size.
    const juce::Rectangle<float> inner (r.getX() + 1.0f, r.getY() + 1.0f,
                                        std::max (r.getWidth() - 2.0f, 0.0f),
                                        std::max (r.getHeight() - 2.0f, 0.0f));
    // Both gradient points share the same x, so the colour changes from top to bottom only.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff391e12), inner.getX(), inner.getY(),
                                             juce::Colour (0xff643417), inner.getX(), inner.getBottom(),
                                             false));
    g.fillRoundedRectangle (inner, 2.0f);

    g.setColour (juce::Colour (0xffbd8548).withAlpha (0.4f));
    g.drawRoundedRectangle (inner, 2.0f, 0.6f);
}

void curveGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
{
    // Restores the caller's colour on return, so the curve can be stroked next with the colour set
    // before.
    juce::Graphics::ScopedSaveState saved (g);
    g.setColour (colour.withAlpha (0.05f));
    g.strokePath (path, juce::PathStrokeType (6.0f));
    // The narrower stroke lies over the wider one, so the glow is 5 % opaque at its edge and about
    // 16 % along the middle (1 - 0.95 * 0.88).
    g.setColour (colour.withAlpha (0.12f));
    g.strokePath (path, juce::PathStrokeType (3.5f));
}

namespace
{
// The display box's trapezoid with rounded corners, shrunk by inset on every side; its sides run
// parallel to the tab's centre trapezoid.
juce::Path bezelPath (const ScaledLayout& layout, float inset)
{
    const float s = layout.scale;
    // The middle of the nine columns; both sides are mirrored around it.
    const float cx = (float) layout.originX + 4.5f * (float) layout.column;
    const float hb = (float) (2 * layout.row - layout.gap) * 0.5f;
    const float ht = (float) layout.column + hb;
    const float yT = (float) (layout.originY + layout.gap);
    // How far a side moves inwards for each pixel down. At scale 1 this is 100 / 295, about 0.34.
    const float k = (float) layout.column / (float) (3 * layout.row - layout.gap);

    const int w = 2 * layout.row - layout.gap;
    // The offsets are rounded one by one to whole pixels. At scale 1, w is 195, so the box starts
    // 28 pixels below originY (5 + 13 + 10) and is 160 high.
    const float boxTop = (float) (layout.originY + layout.gap + juce::roundToInt (0.065f * (float) w)
                                  + juce::roundToInt (10.0f * s));
    const float boxHeight = (float) std::max (0, juce::roundToInt (0.82f * (float) w));

    // Half the outline's width at height y. At scale 1 with no inset it goes from about 172.7 at
    // the top edge to 116.4 at the bottom edge.
    const auto half = [&] (float y) { return ht - (y - yT) * k - 18.0f * s - inset; };
    const float yA = boxTop - 3.0f * s + inset;
    const float yZ = boxTop + boxHeight + 3.0f * s - inset;
    // The radii shrink with the inset so that the inner corners follow the outer ones, down to a
    // floor that keeps them round.
    const float rT = std::max (8.0f * s, 22.0f * s - inset);
    const float rB = std::max (5.0f * s, 10.0f * s - inset);
    const float xL = cx - half (yA), xR = cx + half (yA);
    const float xLb = cx - half (yZ), xRb = cx + half (yZ);

    // Clockwise from the top left. Each corner is a curve whose control point is the sharp corner;
    // its end on the slanted side is shifted by k times the radius, which keeps it on that side's
    // line.
    juce::Path p;
    p.startNewSubPath (xL + rT, yA);
    p.lineTo (xR - rT, yA);
    p.quadraticTo (xR, yA, xR - k * rT, yA + rT);
    p.lineTo (xRb + k * rB, yZ - rB);
    p.quadraticTo (xRb, yZ, xRb - rB, yZ);
    p.lineTo (xLb + rB, yZ);
    p.quadraticTo (xLb, yZ, xLb - k * rB, yZ - rB);
    p.lineTo (xL + k * rT, yA + rT);
    p.quadraticTo (xL, yA, xL + rT, yA);
    p.closeSubPath();
    return p;
}
} // namespace

void centrePanel (juce::Graphics& g, const ScaledLayout& layout)
{
    const float s = layout.scale;
    const auto outer = bezelPath (layout, 0.0f);
    // The face is painted over the outer shape, so what remains of the first gradient is a rim
    // about 3 scaled pixels wide.
    const auto face = bezelPath (layout, 3.0f * s);
    const auto b = outer.getBounds();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4c121c), b.getX(), b.getY(),
                                             juce::Colour (0xffd87f7b), b.getX(), b.getBottom(), false));
    g.fillPath (outer);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff21140d), b.getX(), b.getY(),
                                             juce::Colour (0xff593116), b.getX(), b.getBottom(), false));
    g.fillPath (face);

    const juce::Point<float> centre (b.getX() + 0.5f * b.getWidth(), b.getY() + 0.57f * b.getHeight());
    const juce::Colour glow (0xffd97719);
    // A radial glow: the second point sets the radius, 0.55 of the panel's width, where the colour
    // has faded to nothing. Filling the face rather than the outer shape keeps the glow off the
    // rim.
    g.setGradientFill (juce::ColourGradient (glow.withAlpha (0.32f), centre.x, centre.y,
                                             glow.withAlpha (0.0f), centre.x + 0.55f * b.getWidth(), centre.y,
                                             true));
    g.fillPath (face);

    g.setColour (juce::Colour (0xff100b08).withAlpha (0.8f));
    g.strokePath (face, juce::PathStrokeType (1.5f * s));
}
} // namespace RedMetal
