// Where the editor puts its canvas and the canvas's controls, in the flat and the metal theme, on
// the first tab and another, at the design size and at double size; and the portrait layout.
#include "editor/EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;
using R = juce::Rectangle<int>;

// One editor window to try and what must come of it. Only what differs between the landscape cases
// is held here; places that are the same in all of them are written out in the test body.
struct LandscapeCase
{
    int theme;
    int tab;
    int width, height;
    float scale, x, y; // the canvas transform
    R display;         // the centre display's bounds
};

// Must stay in the same namespace as LandscapeCase: testing::PrintToString finds it through its
// argument's type, and without it would print the raw bytes of the struct.
std::ostream& operator<< (std::ostream& out, const LandscapeCase& c)
{
    return out << "theme " << c.theme << ", tab " << c.tab << ", " << c.width << " x " << c.height;
}

// The seven top-bar controls, in the flat themes; the metal theme lifts them by 3 and the label by
// 6 more to the left.
struct TopBarControl
{
    const char* id;
    R flat;
};

const TopBarControl kTopBar[] = {
    { "randomizeButton", { 30, 17, 80, 22 } },     { "mutateButton", { 115, 17, 60, 22 } },
    { "presetLabel", { 498, 12, 52, 32 } },        { "previousPresetButton", { 550, 17, 23, 22 } },
    { "presetSelector", { 576, 17, 200, 22 } },    { "nextPresetButton", { 779, 17, 23, 22 } },
    { "saveButton", { 810, 17, 60, 22 } },
};
} // namespace

TEST_F (EditorTest, LandscapeLayoutPlacesEveryControlAtItsDesignPlace)
{
    // The display's bounds are in canvas units, so a double-size window leaves them alone. The
    // bezel's numbers, rounded: 191 x 0.82 = 157 tall, top at 98 + 191 x 0.065 = 110, and 191 x
    // 0.09 = 17 more on each side, so 353 - 17 = 336 and 191 + 34 = 225 wide.
    const LandscapeCase cases[] = {
        { 1, 0, 897, 520, 1.0f, 0.0f, 0.0f, { 353, 98, 191, 191 } },
        { 1, 4, 1794, 1040, 2.0f, 0.0f, 0.0f, { 353, 98, 191, 191 } },
        // The bezel's window: 82 % tall, 6.5 % lower, on the oscillators also 9 % wider each side.
        { 3, 0, 1794, 1040, 2.0f, 0.0f, 0.0f, { 336, 110, 225, 157 } },
        { 3, 4, 897, 520, 1.0f, 0.0f, 0.0f, { 353, 110, 191, 157 } },
        // A window of other proportions centres the canvas at the smaller ratio.
        { 1, 2, 1000, 520, 1.0f, 51.5f, 0.0f, { 353, 98, 191, 191 } },
        { 3, 2, 897, 1040, 1.0f, 0.0f, 260.0f, { 353, 110, 191, 157 } },
    };

    for (const auto& c : cases)
    {
        // One editor goes through all the cases, so theme, tab and size are each set again;
        // anything left out would carry over from the case before.
        SCOPED_TRACE (testing::PrintToString (c));
        ThemeManager::getInstance().setTheme (c.theme);
        selectTab (c.tab);
        editor->setSize (c.width, c.height);
        const bool metal = c.theme == ThemeManager::redMetal;

        // Scaled first, then moved, so x and y count in the editor's pixels: (1000 - 897) / 2 =
        // 51.5 and (1040 - 520) / 2 = 260.
        EXPECT_EQ (canvas().getTransform(), juce::AffineTransform::scale (c.scale).translated (c.x, c.y));
        EXPECT_EQ (canvas().getBounds(), R (0, 0, 897, 520));

        for (const auto& control : kTopBar)
        {
            auto expected = control.flat;
            // The id is a plain char pointer; wrapped in a juce::String, == compares the text and
            // not the addresses. The metal label lands at 492, 9.
            if (metal)
                expected = expected.translated (juce::String (control.id) == "presetLabel" ? -6 : 0, -3);
            EXPECT_EQ (part (control.id).getBounds(), expected) << control.id;
        }

        EXPECT_EQ (tabs().getBounds(), R (0, 48, 897, 472));
        EXPECT_EQ (tabs().getTabBarDepth(), 38);
        // The gap is passed as a named property of the button bar. A property that was not set
        // would convert to 0 and fail here.
        EXPECT_EQ (static_cast<int> (tabs().getTabbedButtonBar().getProperties()["panelGap"]), 5);

        auto& strip = part<MessageStrip> ("messageStrip");
        EXPECT_EQ (strip.getBounds(), R (15, 476, 870, 38));
        // Relative to the strip: 13 free at both ends (870 - 26 = 844). In the flat themes 6 + 26
        // + 6 fills the strip's height of 38.
        EXPECT_EQ (strip.getLabel().getBounds(), R (13, metal ? 10 : 6, 844, 26));

        EXPECT_EQ (part ("displayPanel").getBounds(), c.display);
        EXPECT_EQ (part ("saveDialog").getBounds(), R (0, 0, 897, 520));
    }
}

TEST_F (EditorTest, PortraitLayoutStacksTheBarsAndOffersEveryTabInTheSelector)
{
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    ThemeManager::getInstance().setTheme (ThemeManager::redMetal);
    // The view is chosen before open(), so this editor starts out in portrait.
    open();
    selectTab (5);
    editor->setSize (520, 900);

    EXPECT_EQ (canvas().getTransform(), juce::AffineTransform::scale (1.0f));
    EXPECT_EQ (canvas().getBounds(), R (0, 0, 520, 900));

    // Down the page, the tabs end at 84 + 746 = 830, and the strip runs from 840 to 890, which
    // leaves 10 below it.
    const std::pair<const char*, R> places[] = {
        { "randomizeButton", { 10, 8, 76, 30 } },       { "mutateButton", { 92, 8, 60, 30 } },
        { "previousPresetButton", { 158, 8, 24, 30 } }, { "presetSelector", { 188, 8, 230, 30 } },
        { "nextPresetButton", { 424, 8, 24, 30 } },     { "saveButton", { 454, 8, 56, 30 } },
        { "tabSelector", { 40, 48, 245, 30 } },         { "previousTabButton", { 10, 48, 24, 30 } },
        { "nextTabButton", { 291, 48, 24, 30 } },       { "tabs", { 0, 84, 520, 746 } },
        { "messageStrip", { 10, 840, 500, 50 } },       { "saveDialog", { 0, 0, 520, 900 } },
    };
    for (const auto& [id, bounds] : places)
        EXPECT_EQ (part (id).getBounds(), bounds) << id;

    EXPECT_TRUE (part ("presetLabel").getBounds().isEmpty());
    EXPECT_EQ (part<MessageStrip> ("messageStrip").getLabel().getY(), 6);
    // With no depth the tab bar takes no room; the selector and its two arrows stand in for it.
    EXPECT_EQ (tabs().getTabBarDepth(), 0);
    EXPECT_FALSE (part ("displayPanel").isVisible());
    for (const auto* id : { "tabSelector", "previousTabButton", "nextTabButton" })
        EXPECT_TRUE (part (id).isVisible()) << id;

    auto& selector = part<PanelComboBox> ("tabSelector");
    ASSERT_EQ (selector.getNumItems(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (selector.getItemText (i), tabs().getTabNames()[i]);
        EXPECT_EQ (selector.getItemId (i), i + 1);
    }
    // Item ids are the tab index plus 1, because a juce::ComboBox keeps 0 for "nothing selected".
    // Tab 5 was selected above.
    EXPECT_EQ (selector.getSelectedId(), 6);
}

TEST_F (EditorTest, PortraitKeyboardSpansTwoOctavesUnderTheStrip)
{
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    open (juce::AudioProcessor::wrapperType_Standalone);
    editor->setSize (520, 1060);

    EXPECT_EQ (canvas().getBounds(), R (0, 0, 520, 1060));
    auto& keyboard = part<HighlightKeyboard> ("keyboard");
    EXPECT_EQ (keyboard.getBounds(), R (10, 902, 500, 148));
    EXPECT_EQ (keyboard.getRangeStart(), 48);
    EXPECT_EQ (keyboard.getRangeEnd(), 72);
    // From 48 to 72 with both end notes there are 2 x 7 + 1 = 15 white keys, which share the 500
    // pixels.
    EXPECT_FLOAT_EQ (keyboard.getKeyWidth(), 500.0f / 15.0f);
}
