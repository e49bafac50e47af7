/*
 * Turns a column and row of the page's grid into rectangles for a control and its label. Each
 * placement starts at cellOrigin and adds offsets that the layout already holds in page pixels;
 * only the lengths fixed here go through scaled. The metal look changes the result in two ways:
 * metalDial enlarges a dial about its centre, and the two drop helpers push things down, by
 * amounts that depend on the row.
 */
#include "tabs/TabCells.h"

namespace TabCells
{
namespace
{
constexpr float kMetalDialSize = 76.0f;
constexpr int kBottomRow = 3;

// The metal dials of the bottom row and all metal labels step down, clear of the larger dials.
int metalDialDrop (const ScaledLayout& l, Cell cell, bool redMetal)
{
    return redMetal && cell.row == kBottomRow ? scaled (l, 5.0f) : 0;
}

int metalLabelDrop (const ScaledLayout& l, Cell cell, bool redMetal)
{
    if (! redMetal)
        return 0;
    // At scale 2 a label drops 16 pixels in row 3 and 6 in the rows above, while a bottom-row dial
    // drops 10.
    return scaled (l, cell.row == kBottomRow ? 8.0f : 3.0f);
}
} // namespace

int scaled (const ScaledLayout& layout, float designPixels)
{
    return juce::roundToInt (designPixels * layout.scale);
}

juce::Point<int> cellOrigin (const ScaledLayout& l, Cell cell)
{
    return { l.originX + cell.column * l.column, l.originY + cell.row * l.row };
}

juce::Rectangle<int> metalDial (const ScaledLayout& l, juce::Rectangle<int> plainDial)
{
    const int size = scaled (l, kMetalDialSize);
    // The offset goes negative when the metal dial is the larger one: at scale 1 a 60-pixel dial
    // at x 100 moves to 100 + (60 - 76) / 2 = 92.
    return { plainDial.getX() + (plainDial.getWidth() - size) / 2, plainDial.getY() + (plainDial.getHeight() - size) / 2, size, size };
}

Placement dial (const ScaledLayout& l, Cell cell, bool redMetal)
{
    const auto origin = cellOrigin (l, cell);
    juce::Rectangle<int> control (origin.x + l.dialInset, origin.y + l.dialTop, l.dialSize, l.dialSize);
    if (redMetal)
        control = metalDial (l, control).translated (0, metalDialDrop (l, cell, redMetal));

    // Measured from the cell, not from the enlarged control, so the label keeps the plain dial's x
    // and width.
    const juce::Rectangle<int> label (origin.x + l.dialInset, origin.y + l.labelTop + metalLabelDrop (l, cell, redMetal),
                                      l.dialSize, l.labelHeight);
    return { control, label };
}

Placement toggle (const ScaledLayout& l, Cell cell, bool redMetal)
{
    const auto origin = cellOrigin (l, cell);
    // The toggle keeps its size in the metal look but takes the dial's drop, which keeps it level
    // with the dials beside it.
    const juce::Rectangle<int> control (origin.x + (l.column - l.toggleSize) / 2,
                                        origin.y + l.dialTop + (l.dialSize - l.toggleSize) / 2 + metalDialDrop (l, cell, redMetal),
                                        l.toggleSize, l.toggleSize);
    const juce::Rectangle<int> label (origin.x, origin.y + l.labelTop + metalLabelDrop (l, cell, redMetal), l.column, l.labelHeight);
    return { control, label };
}

Placement menu (const ScaledLayout& l, Cell cell)
{
    const auto origin = cellOrigin (l, cell);
    const int x = origin.x + (l.column - l.comboWidth) / 2;
    return { { x, origin.y + l.comboTop, l.comboWidth, l.comboHeight }, { x, origin.y + l.labelTop, l.comboWidth, l.labelHeight } };
}

Placement menu (const ScaledLayout& l, Cell cell, bool redMetal)
{
    auto placement = menu (l, cell);
    placement.label.translate (0, metalLabelDrop (l, cell, redMetal));
    return placement;
}
} // namespace TabCells
