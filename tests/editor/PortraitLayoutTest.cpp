#include "editor/PortraitLayout.h"

#include "editor/ColourContrast.h"
#include "support/EditorDefaults.h"

#include <gtest/gtest.h>

namespace
{
constexpr float kLabelFont = 14.0f;

// A small tab laid out on the landscape grid at the portrait scale (0.96525: 97-pixel cells
// from (11, -2)), with controls in every group: three cells upper left, two upper right (one
// inside a plain container), one lower left, a label alone lower right (inside an inner tabbed
// component), and two in the centre column (one on row 3).
class PortraitTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
        tab.setSize (402, 700);
        layout = ScaledLayout::forTab (tab);
        ASSERT_FLOAT_EQ (layout.scale, 0.96525f);

        for (auto* c : std::initializer_list<juce::Component*> { &dialA, &labelA, &dialB, &labelB, &toggleC, &labelC,
                                                                 &comboD, &labelD, &dialF, &labelF, &dialH, &labelH,
                                                                 &buttonI, &container, &tabbed })
            tab.addAndMakeVisible (c);
        container.addAndMakeVisible (dialE);
        for (auto* dial : { &dialA, &dialB, &dialE, &dialF, &dialH })
            dial->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        for (auto* label : { &labelA, &labelB, &labelC, &labelD, &labelF, &labelG, &labelH })
            label->setFont (juce::Font (kLabelFont));

        placeDial (dialA, labelA, 0, 0);
        placeDial (dialB, labelB, 1, 0);
        placeToggle (toggleC, labelC, 2, 1);
        placeCombo (comboD, labelD, 6, 0);
        container.setBounds (300, 0, 600, 400);
        dialE.setBounds (container.getLocalArea (&tab, dialArea (8, 2)));
        placeDial (dialF, labelF, 1, 3);
        placeDial (dialH, labelH, 4, 3);
        buttonI.setBounds (cell (4, 0).getX() + layout.comboInset, cell (4, 0).getY() + layout.comboTop,
                           layout.comboWidth, layout.comboHeight);

        tabbed.setBounds (0, 0, 897, 440);
        tabbed.addTab ("Page", juce::Colours::transparentBlack, &page, false);
        page.addAndMakeVisible (labelG);
        const auto g = cell (7, 3);
        labelG.setBounds (page.getLocalArea (&tab, juce::Rectangle<int> (g.getX() + layout.dialInset,
                                                                         g.getY() + layout.labelTop,
                                                                         layout.dialSize, layout.labelHeight)));
    }

    void TearDown() override { tabbed.clearTabs(); }

    juce::Rectangle<int> cell (int column, int row) const
    {
        return { layout.originX + column * layout.column, layout.originY + row * layout.row, layout.column, layout.row };
    }

    juce::Rectangle<int> dialArea (int column, int row) const
    {
        const auto c = cell (column, row);
        return { c.getX() + layout.dialInset, c.getY() + layout.dialTop, layout.dialSize, layout.dialSize };
    }

    void placeDial (juce::Slider& dial, juce::Label& label, int column, int row)
    {
        dial.setBounds (dialArea (column, row));
        const auto c = cell (column, row);
        label.setBounds (c.getX() + layout.dialInset, c.getY() + layout.labelTop, layout.dialSize, layout.labelHeight);
    }

    void placeToggle (juce::ToggleButton& toggle, juce::Label& label, int column, int row)
    {
        const auto c = cell (column, row);
        toggle.setBounds (c.getX() + layout.toggleInset, c.getY() + layout.dialTop + (layout.dialSize - layout.toggleSize) / 2,
                          layout.toggleSize, layout.toggleSize);
        label.setBounds (c.getX(), c.getY() + layout.labelTop, layout.column, layout.labelHeight);
    }

    void placeCombo (juce::ComboBox& box, juce::Label& label, int column, int row)
    {
        const auto c = cell (column, row);
        box.setBounds (c.getX() + layout.comboInset, c.getY() + layout.comboTop, layout.comboWidth, layout.comboHeight);
        label.setBounds (c.getX() + layout.dialInset, c.getY() + layout.labelTop, layout.dialSize, layout.labelHeight);
    }

    juce::Rectangle<int> inTab (const juce::Component& c) const
    {
        return tab.getLocalArea (c.getParentComponent(), c.getBounds());
    }

    void reflow() { PortraitLayout::reflow (tab, layout, { &dialB, &outsider, &dialH }); }

    test::ScopedEditorDefaults restore;
    juce::Component tab, container, page;
    juce::TabbedComponent tabbed { juce::TabbedButtonBar::TabsAtTop };
    juce::Slider dialA, dialB, dialE, dialF, dialH, outsider;
    juce::Label labelA, labelB, labelC, labelD, labelF, labelG, labelH;
    juce::ToggleButton toggleC;
    juce::ComboBox comboD;
    juce::TextButton buttonI;
    ScaledLayout layout;
};

using Rect = juce::Rectangle<int>;
} // namespace

TEST_F (PortraitTab, ReflowStoresThePanelsSizedByTheirCells)
{
    reflow();
    // Two rows on top (three cells upper left), one below, one centre row; rows 104 high.
    const char* expected[] = { "10 10 186 232", "206 10 186 232", "10 252 186 128", "206 252 186 128" };
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_EQ (tab.getProperties()["portraitPanel" + juce::String (panel)].toString(), expected[panel]) << panel;
}

TEST_F (PortraitTab, ReflowPutsListedCellsFirstAndCentresShortLines)
{
    reflow();
    const std::pair<const juce::Component*, Rect> expected[] = {
        // Upper left: B (listed) then A on the first line, C centred alone on the second. A dial's
        // label starts at the dial's foot.
        { &dialB, { 23, 31, 66, 66 } },
        { &labelB, { 12, 97, 89, 20 } },
        { &dialA, { 116, 31, 66, 66 } },
        { &labelA, { 105, 97, 89, 20 } },
        { &toggleC, { 88, 155, 29, 25 } },
        { &labelC, { 58, 190, 89, 20 } },
        // Upper right: the menu grows within its cell; the dial inside the container counts too.
        { &comboD, { 210, 51, 85, 26 } },
        { &labelD, { 208, 87, 89, 20 } },
        { &dialE, { 312, 31, 66, 66 } },
        // Lower panels: one centred cell each; a label alone sits near the cell's foot.
        { &dialF, { 69, 273, 66, 66 } },
        { &labelF, { 58, 339, 89, 20 } },
        { &labelG, { 254, 340, 89, 20 } },
        // Centre row: the row-3 dial in column 4 belongs here, listed first; two cells centred.
        { &dialH, { 120, 399, 66, 66 } },
        { &labelH, { 108, 465, 91, 20 } },
        { &buttonI, { 205, 419, 87, 26 } },
    };
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (inTab (*expected[i].first), expected[i].second) << "entry " << i;
    EXPECT_EQ (dialE.getParentComponent(), &container);

    // The inner tabbed component covers the tab; the listed slider outside the tab moved nothing.
    EXPECT_EQ (tabbed.getBounds(), tab.getLocalBounds());
    EXPECT_TRUE (outsider.getBounds().isEmpty());
}

TEST_F (PortraitTab, LabelFontsGrowOnceAndALandscapeLayoutRestoresThem)
{
    reflow();
    reflow();
    for (auto* label : { &labelA, &labelC, &labelG, &labelH })
    {
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 1.25f * kLabelFont);
        EXPECT_DOUBLE_EQ (static_cast<double> (label->getProperties()["portraitBaseFont"]), kLabelFont);
    }

    Layout::setPreviewView (Layout::PreviewView::Desktop);
    const auto panelBefore = tab.getProperties()["portraitPanel0"].toString();
    const auto dialBefore = dialA.getBounds();
    reflow();
    for (auto* label : { &labelA, &labelC, &labelG, &labelH })
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), kLabelFont);
    // Outside the portrait view nothing moves and the panels keep their last values.
    EXPECT_EQ (dialA.getBounds(), dialBefore);
    EXPECT_EQ (tab.getProperties()["portraitPanel0"].toString(), panelBefore);
}

TEST (PortraitLayoutTest, AnEmptyTabStillGetsFourPanelsOfOneRow)
{
    test::ScopedEditorDefaults restore;
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    juce::Component tab;
    tab.setSize (402, 700);
    PortraitLayout::reflow (tab, ScaledLayout::forTab (tab), {});

    const char* expected[] = { "10 10 186 128", "206 10 186 128", "10 148 186 128", "206 148 186 128" };
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_EQ (tab.getProperties()["portraitPanel" + juce::String (panel)].toString(), expected[panel]) << panel;
}

TEST (PortraitLayoutTest, CellsFillLinesAndCentreTheLastShortOne)
{
    struct Case
    {
        PortraitLayout::CellArea area;
        int k, count;
        Rect expected;
    };
    const PortraitLayout::CellArea panel { 10, 22, 186, 2 }, centre { 10, 390, 382, 4 };
    const Case cases[] = {
        { panel, 0, 3, { 10, 22, 93, 104 } },   { panel, 1, 3, { 103, 22, 93, 104 } },
        { panel, 2, 3, { 56, 126, 93, 104 } },  { panel, 2, 4, { 10, 126, 93, 104 } },
        { centre, 0, 5, { 11, 390, 95, 104 } }, { centre, 3, 5, { 296, 390, 95, 104 } },
        { centre, 4, 5, { 153, 494, 95, 104 } }, { centre, 0, 1, { 153, 390, 95, 104 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PortraitLayout::cellBounds (c.area, c.k, c.count, 104), c.expected) << c.k << " of " << c.count;
}

TEST (PortraitLayoutTest, PaintFillsTheBackgroundByThemeAndFramesThePanelsSoTheyShow)
{
    test::ScopedEditorDefaults restore;
    juce::Component tab;
    tab.setSize (402, 300);
    tab.getProperties().set ("portraitPanel0", "10 10 186 128");
    tab.getProperties().set ("portraitPanel2", "not a rectangle");
    tab.getProperties().set ("portraitPanel3", "206 148 186 128");
    const auto sentinel = juce::Colours::green;

    const auto paintTab = [&] {
        juce::Image image (juce::Image::ARGB, 402, 300, true);
        juce::Graphics g (image);
        g.fillAll (sentinel);
        const bool painted = PortraitLayout::paint (tab, g);
        return std::make_pair (painted, image);
    };

    const auto [paintedOnDesktop, desktop] = paintTab();
    EXPECT_FALSE (paintedOnDesktop);
    EXPECT_EQ (desktop.getPixelAt (200, 200), sentinel);

    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    // White frames, but on the white page of "Light" the blue of its dials' rims.
    struct Case
    {
        int theme;
        juce::uint32 argb, frame;
    };
    const Case cases[] = { { 3, 0xffa52529, 0xffffffff }, { 1, 0xff323e44, 0xffffffff }, { 2, 0xffffffff, 0xff7090b8 } };
    for (const auto& [theme, argb, frame] : cases)
    {
        SCOPED_TRACE (theme);
        ThemeManager::getInstance().setTheme (theme);
        EXPECT_EQ (PortraitLayout::background().getARGB(), argb);
        EXPECT_EQ (PortraitLayout::frameColour().getARGB(), frame);
        EXPECT_GE (ColourContrast::ratio (PortraitLayout::frameColour(), PortraitLayout::background()), 1.5);

        const auto [painted, image] = paintTab();
        EXPECT_TRUE (painted);
        EXPECT_EQ (image.getPixelAt (201, 200).getARGB(), argb); // between the panels
        EXPECT_EQ (image.getPixelAt (100, 80).getARGB(), argb);  // inside a panel
        // A frame's 1-pixel line straddles its top edge, so both rows it touches are half framed.
        const auto expectFrameAt = [&, frame = frame] (int x, int top, bool framed) {
            const auto expected = framed ? juce::Colour (argb).interpolatedWith (juce::Colour (frame), 0.5f) : juce::Colour (argb);
            for (const int y : { top - 1, top })
            {
                const auto pixel = image.getPixelAt (x, y);
                EXPECT_NEAR (pixel.getRed(), expected.getRed(), 3) << x << ", " << y;
                EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 3) << x << ", " << y;
                EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 3) << x << ", " << y;
            }
        };
        expectFrameAt (100, 10, true);
        expectFrameAt (300, 148, true);
        // Panel 1 has no property and panel 2 no rectangle: neither is framed.
        expectFrameAt (300, 10, false);
        expectFrameAt (100, 148, false);
    }
}
