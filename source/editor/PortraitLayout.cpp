/*
 * Moves a tab's controls from their landscape grid places into the portrait panels and draws the
 * frames around them. A reflow collects the controls with their bounds, sorts them by landscape
 * cell into five groups, derives row and dial sizes from the fullest groups, then places each
 * group cell by cell. The frames reach paint only through the tab's properties, so a tab has none
 * before its first reflow. Each reflow needs the controls back at their landscape bounds, since it
 * would otherwise sort them by their portrait places.
 */
#include "editor/PortraitLayout.h"

#include "editor/ColourContrast.h"
#include "editor/LayoutClass.h"
#include "editor/ThemeManager.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace PortraitLayout
{
namespace
{
constexpr int kPanelCount = 4;
// The index after the last panel: the centre group is placed like the others but gets no frame.
constexpr int kCentreGroup = 4;
const juce::Identifier kBaseFontProperty { "portraitBaseFont" };
constexpr float kLabelEnlargement = 1.25f;
constexpr int kCaptionHeight = 20; // the box of a caption under its control

juce::Identifier panelProperty (int panel)
{
    return juce::Identifier ("portraitPanel" + juce::String (panel));
}

// One control of the tab with its bounds, in tab coordinates, from before the reflow.
struct Item
{
    // Not owned; an item lives for one reflow only. The bounds are a copy, because placing the
    // controls overwrites the real ones.
    juce::Component* component;
    juce::Rectangle<int> bounds;
    bool isLabel;
};

// Cells keyed by (row, column); the controls of one cell (a dial and its label) move together.
using CellKey = std::pair<int, int>;
using Group = std::map<CellKey, std::vector<Item>>;

bool isControl (const juce::Component& c)
{
    return dynamic_cast<const juce::Label*> (&c) != nullptr || dynamic_cast<const juce::Slider*> (&c) != nullptr
        || dynamic_cast<const juce::ComboBox*> (&c) != nullptr || dynamic_cast<const juce::Button*> (&c) != nullptr;
}

bool isRotary (const juce::Component& c)
{
    const auto* slider = dynamic_cast<const juce::Slider*> (&c);
    return slider != nullptr && slider->isRotary();
}

// Depth first in child order; tab bars are not laid out, and a control is never walked into.
void collect (juce::Component& tab, juce::Component& parent, std::vector<Item>& items,
              std::vector<juce::TabbedComponent*>& tabbedComponents)
{
    for (auto* child : parent.getChildren())
    {
        if (dynamic_cast<juce::TabbedButtonBar*> (child) != nullptr)
            continue;

        if (isControl (*child))
        {
            const bool isLabel = dynamic_cast<juce::Label*> (child) != nullptr;
            items.push_back ({ child, tab.getLocalArea (&parent, child->getBounds()), isLabel });
            // Stopping here keeps a slider's text box, itself a Label, from being laid out as a
            // control of its own.
            continue;
        }

        if (auto* tabbed = dynamic_cast<juce::TabbedComponent*> (child))
            tabbedComponents.push_back (tabbed);
        collect (tab, *child, items, tabbedComponents);
    }
}

// The landscape cell of a control decides its group: 0 upper left, 1 upper right, 2 lower left,
// 3 lower right, 4 the centre column. A label counts by its own top, other controls by their
// centre, so a dial and the label under it land in the same cell.
void classify (const Item& item, const ScaledLayout& l, std::array<Group, 5>& groups)
{
    // The -0.5 makes rounding pick the column that holds the centre: with originX 10 and columns
    // of 80, a centre at x = 370 gives 360 / 80 - 0.5 = 4, the centre column.
    const auto b = item.bounds;
    const float column = (float) l.column, row = (float) l.row;
    const int c = juce::roundToInt ((float) (b.getX() + b.getWidth() / 2 - l.originX) / column - 0.5f);
    // With rows of 100, originY 20 and labelTop 80, a dial centred at y = 365 gives 3.2 - 0.2 = 3,
    // and a label with its top at 400 gives 3 as well.
    const int r = item.isLabel
                    ? juce::roundToInt ((float) (b.getY() - l.labelTop) / row - (float) l.originY / row)
                    : juce::roundToInt (((float) (b.getY() + b.getHeight() / 2) - 0.45f * row) / row
                                        - (float) l.originY / row);

    // Column 4 goes to the centre whatever its row. The group comes from the unclamped cell; the
    // clamp only makes controls beyond the grid join its edge cells. Everything from row 3 down
    // thus shares row key 3, and the lower panels are ordered by column alone.
    const int group = c == 4 ? kCentreGroup : (c >= 5 ? 1 : 0) + (r >= 3 ? 2 : 0);
    groups[(size_t) group][{ std::clamp (r, 0, 3), std::clamp (c, 0, 8) }].push_back (item);
}

// Moves the cell of each listed component ahead of every grid cell of its group, in list order.
void moveListedFirst (std::array<Group, 5>& groups, std::initializer_list<juce::Component*> first)
{
    // Row key -1 sorts before every cell from classify, whose rows start at 0, and n keeps the
    // list order. The whole cell moves, so a dial takes its label along. A listed component that
    // was not collected is passed over.
    int n = 0;
    for (auto* listed : first)
    {
        for (auto& group : groups)
        {
            const auto cell = std::find_if (group.begin(), group.end(), [listed] (const auto& entry) {
                return std::any_of (entry.second.begin(), entry.second.end(),
                                    [listed] (const Item& item) { return item.component == listed; });
            });
            if (cell == group.end())
                continue;

            auto items = std::move (cell->second);
            group.erase (cell);
            group[{ -1, n++ }] = std::move (items);
            break;
        }
    }
}

struct Metrics
{
    int topRows, bottomRows, halfWidth, rowHeight, dialSize;
};

Metrics metricsFor (const std::array<Group, 5>& groups, int width, int height)
{
    const auto cells = [&] (int g) { return (int) groups[(size_t) g].size(); };
    Metrics m;
    // Panels hold two cells to a line, and both sides take the row count of the fuller one so that
    // their frames line up: 5 and 3 cells give 3 rows. The minimum of 1 keeps an empty panel one
    // row high.
    m.topRows = std::max (1, (std::max (cells (0), cells (1)) + 1) / 2);
    m.bottomRows = std::max (1, (std::max (cells (2), cells (3)) + 1) / 2);
    const int centreRows = std::max (1, (cells (kCentreGroup) + 3) / 4);
    // The 30 is a margin of 10 at the left, between the panels and at the right.
    m.halfWidth = (width - 30) / 2;
    // The 98 is all the height outside the rows: the centre group starts 78 below the rows above
    // it, and 20 stay free at the foot.
    const int innerHeight = height - 98;
    m.rowHeight = std::min (innerHeight / (m.topRows + m.bottomRows + centreRows), 104);
    // Dividing by 7 whatever the row count gives pages with few rows the same dials. For 390 by
    // 698, the height allows 600 / 7 - 20 = 65 and the width 90 - 12 = 78, so dials are 65; at ten
    // rows of 60 the limit below cuts them to 40.
    m.dialSize = std::min (std::min (innerHeight / 7, 104) - 20, (width - 30) / 4 - 12);
    // A page of many rows gets smaller dials, so that each caption fits between its dial and the
    // dial of the row below.
    m.dialSize = std::min (m.dialSize, m.rowHeight - kCaptionHeight);
    return m;
}

// Odd panels are on the right, 2 and 3 below. Each frame is 24 higher than its rows, and the lower
// pair starts at 44: the upper frame's 10 + 24, and a gap of 10.
juce::Rectangle<int> panelBounds (int panel, const Metrics& m)
{
    const bool rightSide = panel % 2 == 1;
    const bool lower = panel >= 2;
    return { rightSide ? m.halfWidth + 20 : 10,
             lower ? m.topRows * m.rowHeight + 44 : 10,
             m.halfWidth,
             (lower ? m.bottomRows : m.topRows) * m.rowHeight + 24 };
}

// A control may sit in a nested component, so the area is converted to its parent's coordinates,
// the reverse of what collect did.
void setBoundsInTab (juce::Component& tab, juce::Component& c, juce::Rectangle<int> areaInTab)
{
    auto* parent = c.getParentComponent();
    c.setBounds (parent != nullptr ? parent->getLocalArea (&tab, areaInTab) : areaInTab);
}

void enlargeLabel (juce::Label& label)
{
    // The original height is stored once and each enlargement starts from it. A 16 high font thus
    // becomes 20 at every reflow; starting from the current font would give 25 the second time.
    auto& properties = label.getProperties();
    if (! properties.contains (kBaseFontProperty))
        properties.set (kBaseFontProperty, (double) label.getFont().getHeight());

    const auto base = (float) static_cast<double> (properties[kBaseFontProperty]);
    label.setFont (label.getFont().withHeight (kLabelEnlargement * base));
}

// A label sits under the first visible control of its cell, or near the cell's foot alone. Under
// a dial it starts at the dial's foot: its enlarged text would otherwise cover the ring.
int labelTop (const std::vector<Item>& cell, int cellY, const Metrics& m)
{
    // Hidden controls are skipped, so that the label follows the one on show when a cell holds
    // several.
    const auto control = std::find_if (cell.begin(), cell.end(), [] (const Item& item) {
        return ! item.isLabel && item.component->isVisible();
    });
    if (control == cell.end())
        return cellY + m.rowHeight - 28;
    // This equals the dial's foot in placeCell: in a row of 100 a dial of 65 starts at 7 and ends
    // at 72, where the label starts. Change the two formulas together.
    if (isRotary (*control->component))
        return cellY + m.dialSize + (m.rowHeight - 20 - m.dialSize) / 2;

    // Repeats the height from placeCell and puts the label 10 below the control's foot: in a row
    // of 100, a box 24 high becomes 26, ends at 53, and its label starts at 63.
    const int controlHeight = std::min (juce::roundToInt (control->bounds.getHeight() * 1.1), m.rowHeight - 20);
    return cellY + 10 + controlHeight + (m.rowHeight - 20 - controlHeight) / 2;
}

void placeCell (juce::Component& tab, const std::vector<Item>& cell, juce::Rectangle<int> cellArea, const Metrics& m)
{
    const int cellX = cellArea.getX(), cellY = cellArea.getY(), cellW = cellArea.getWidth();
    for (const auto& item : cell)
    {
        if (item.isLabel)
        {
            enlargeLabel (static_cast<juce::Label&> (*item.component));
            setBoundsInTab (tab, *item.component, { cellX + 2, labelTop (cell, cellY, m), cellW - 4, kCaptionHeight });
            continue;
        }

        const bool rotary = isRotary (*item.component);
        // Sizes come from the bounds saved before the reflow. Controls that share a cell are all
        // centred on the same spot.
        const int w = rotary ? m.dialSize : std::min (juce::roundToInt (item.bounds.getWidth() * 1.25), cellW - 8);
        const int h = rotary ? m.dialSize : std::min (juce::roundToInt (item.bounds.getHeight() * 1.1), m.rowHeight - 20);
        setBoundsInTab (tab, *item.component, { cellX + (cellW - w) / 2, cellY + (m.rowHeight - 20 - h) / 2, w, h });
    }
}

void placeGroup (juce::Component& tab, const Group& group, const CellArea& area, const Metrics& m)
{
    // The map's key order is the placing order: listed cells first, then row by row from left to
    // right.
    int k = 0;
    for (const auto& entry : group)
        placeCell (tab, entry.second, cellBounds (area, k++, (int) group.size(), m.rowHeight), m);
}

void restoreLabelFonts (juce::Component& parent)
{
    // Only labels that were enlarged carry the property. It stays after the restore, ready for the
    // next portrait reflow.
    for (auto* child : parent.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (label->getProperties().contains (kBaseFontProperty))
                label->setFont (label->getFont().withHeight (
                    (float) static_cast<double> (label->getProperties()[kBaseFontProperty])));
        restoreLabelFonts (*child);
    }
}

void reflowPortrait (juce::Component& tab, const ScaledLayout& layout, std::initializer_list<juce::Component*> first)
{
    std::vector<Item> items;
    std::vector<juce::TabbedComponent*> tabbedComponents;
    collect (tab, tab, items, tabbedComponents);

    std::array<Group, 5> groups;
    for (const auto& item : items)
        classify (item, layout, groups);
    moveListedFirst (groups, first);

    // The tabbed components take their new bounds after the controls' old places were read and
    // before any control is placed: resizing one can lay out its page again, and moving it would
    // carry placed controls along.
    for (auto* tabbed : tabbedComponents)
        setBoundsInTab (tab, *tabbed, tab.getLocalBounds());

    const auto m = metricsFor (groups, tab.getWidth(), tab.getHeight());
    for (int panel = 0; panel < kPanelCount; ++panel)
    {
        const auto bounds = panelBounds (panel, m);
        tab.getProperties().set (panelProperty (panel), bounds.toString());
        // The 12 is half of the frame's spare 24, which leaves equal room above and below the
        // cells.
        placeGroup (tab, groups[(size_t) panel], { bounds.getX(), bounds.getY() + 12, m.halfWidth, 2 }, m);
    }
    // The lower frames end 68 below the height of their rows, and 10 more separate the centre
    // group from them.
    const int centreY = (m.topRows + m.bottomRows) * m.rowHeight + 78;
    placeGroup (tab, groups[kCentreGroup], { 10, centreY, tab.getWidth() - 20, 4 }, m);
}
} // namespace

juce::Rectangle<int> cellBounds (const CellArea& area, int k, int count, int rowHeight)
{
    const int cellW = area.width / area.perRow;
    const int line = k / area.perRow;
    // Needs k below count. For 3 cells, two to a line, across 180 pixels from x = 10, the last
    // cell is alone on its line and starts at 10 + (180 - 90) / 2 = 55.
    const int inLine = std::min (count - line * area.perRow, area.perRow);
    return { (k % area.perRow) * cellW + area.x + (area.width - inLine * cellW) / 2,
             line * rowHeight + area.y,
             cellW,
             rowHeight };
}

juce::Colour background()
{
    const auto& themes = ThemeManager::getInstance();
    return themes.currentTheme == ThemeManager::redMetal ? juce::Colour (0xffa52529) : themes.activeTheme.background;
}

juce::Colour frameColour()
{
    constexpr double kLeastFrameContrast = 1.5;
    const juce::Colour white = juce::Colours::white;
    return ColourContrast::ratio (white, background()) >= kLeastFrameContrast
               ? white
               : ThemeManager::getInstance().activeTheme.dialRim;
}

bool paint (juce::Component& tab, juce::Graphics& g)
{
    if (! Layout::isPortrait())
        return false;

    g.fillAll (background());
    g.setColour (frameColour());
    for (int panel = 0; panel < kPanelCount; ++panel)
    {
        // Before the first reflow nothing is stored; the background is still painted and the
        // result is still true.
        const auto* stored = tab.getProperties().getVarPointer (panelProperty (panel));
        if (stored == nullptr)
            continue;
        const auto bounds = juce::Rectangle<int>::fromString (stored->toString());
        if (! bounds.isEmpty())
            g.drawRoundedRectangle (bounds.toFloat(), 8.0f, 1.0f);
    }
    return true;
}

void reflow (juce::Component& tab, const ScaledLayout& layout, std::initializer_list<juce::Component*> first)
{
    if (Layout::isPortrait())
        reflowPortrait (tab, layout, first);
    else
        restoreLabelFonts (tab);
}
} // namespace PortraitLayout
