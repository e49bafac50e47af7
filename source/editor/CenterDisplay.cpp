/*
 * Builds closed paths for a centre trapezoid and the blocks on either side of it from the grid
 * values of a ScaledLayout. Both public functions start from the same trapezoidOf result, so the
 * blocks' slanted edges follow the trapezoid when the layout changes.
 */
#include "editor/CenterDisplay.h"

#include <cmath>

namespace CenterDisplay
{
namespace
{
struct Trapezoid
{
    float centreX, halfTop, halfBottom, top, bottom;
};

Trapezoid trapezoidOf (const ScaledLayout& l)
{
    // The bottom width comes from rows, not columns. With column 100, row 60, gap 10 and the
    // origin at 0, halfBottom is 55 and halfTop 155, around a centre at x 450.
    const float halfBottom = (float) (2 * l.row - l.gap) * 0.5f;
    return { (float) l.originX + 4.5f * (float) l.column,
             (float) l.column + halfBottom,
             halfBottom,
             (float) (l.originY + l.gap),
             (float) (l.originY + 3 * l.row) };
}

void addQuad (juce::Path& p, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> d)
{
    p.startNewSubPath (a);
    p.lineTo (b);
    p.lineTo (c);
    p.lineTo (d);
    p.closeSubPath();
}
} // namespace

juce::Path trapezoidPath (const ScaledLayout& layout)
{
    const auto t = trapezoidOf (layout);
    juce::Path p;
    addQuad (p, { t.centreX - t.halfTop, t.top }, { t.centreX + t.halfTop, t.top },
             { t.centreX + t.halfBottom, t.bottom }, { t.centreX - t.halfBottom, t.bottom });
    return p;
}

juce::Path separatedBlockPath (const ScaledLayout& layout, bool right)
{
    const auto t = trapezoidOf (layout);
    const float side = right ? 1.0f : -1.0f; // outward from the centre
    const float s = layout.scale;

    const float outerX = (float) (right ? layout.originX + 9 * layout.column : layout.originX + layout.gap);

    // The separating edge runs parallel to the trapezoid's side, one gap further out.
    const float edgeTop = (float) (juce::roundToInt (t.centreX + side * t.halfTop) + (right ? layout.gap : -layout.gap));
    const float edgeBottom = (float) (juce::roundToInt (t.centreX + side * t.halfBottom) + (right ? layout.gap : -layout.gap));
    // Also used below t.bottom, where it extends the same line. With the numbers in trapezoidOf
    // the right edge goes from 615 to 515 over 170 pixels of height, so the lower part, from y 190
    // to 240, slants by about 29.
    const auto edgeAt = [&] (float y) { return edgeTop + (edgeBottom - edgeTop) * (y - t.top) / (t.bottom - t.top); };

    juce::Path p;
    addQuad (p, { outerX, t.top }, { edgeTop, t.top }, { edgeBottom, t.bottom }, { outerX, t.bottom });

    // The lower part on row 3 keeps the same slant; the two lower parts leave a gap of about
    // 24 + 20 scaled pixels between them at the bottom centre.
    const float lowerTop = (float) (layout.originY + 3 * layout.row + layout.gap);
    const float lowerBottom = (float) (layout.originY + 4 * layout.row);
    // Rounded before the integer halving, so both sides move by the same whole number: a scale of
    // 1.04 gives 25, then 12.
    const int halfNotch = juce::roundToInt (24.0f * s) / 2;
    const float innerBottomX = (float) (juce::roundToInt (t.centreX) + (right ? halfNotch : -halfNotch)) + side * 10.0f * s;
    const float slant = std::abs (edgeAt (lowerBottom) - edgeAt (lowerTop));
    addQuad (p, { outerX, lowerTop }, { innerBottomX + side * slant, lowerTop }, { innerBottomX, lowerBottom },
             { outerX, lowerBottom });
    return p;
}
} // namespace CenterDisplay
