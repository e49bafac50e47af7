// The look's colours, fonts, combo-popup marks and popup parents.
#include "editor/CustomLookAndFeel.h"
#include "editor/LookTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Pairs a JUCE colour id with a function that fetches the expected colour, not with the colour
// itself. One table can therefore be built once and checked again after every theme switch.
struct ColourSlot
{
    int id;
    const char* name;
    std::function<juce::Colour()> expected;
};

// Builds the expected mapping from control colours to theme fields. The two popup texts go through
// ThemeColors::dropdownText instead of a Theme member, because that colour is chosen by theme: red
// metal gives amber.
std::vector<ColourSlot> colourSlots()
{
    // Turns a pointer to a Theme member into a closure that reads activeTheme when it is called.
    // Capturing the colour here instead would freeze the table at whatever theme was current while
    // it was built.
    const auto slot = [] (juce::Colour Theme::*member)
    { return [member] { return ThemeManager::getInstance().activeTheme.*member; }; };
    return {
        { juce::ComboBox::backgroundColourId, "ComboBox background", slot (&Theme::controlFill) },
        { juce::ComboBox::outlineColourId, "ComboBox outline", slot (&Theme::outline) },
        { juce::ComboBox::textColourId, "ComboBox text", slot (&Theme::text) },
        { juce::ComboBox::arrowColourId, "ComboBox arrow", slot (&Theme::arrow) },
        { juce::TextButton::buttonColourId, "TextButton button", slot (&Theme::controlFill) },
        { juce::TextButton::buttonOnColourId, "TextButton buttonOn", slot (&Theme::accent) },
        { juce::TextButton::textColourOffId, "TextButton textOff", slot (&Theme::text) },
        { juce::TextButton::textColourOnId, "TextButton textOn", slot (&Theme::text) },
        { juce::Label::textColourId, "Label text", slot (&Theme::text) },
        { juce::Slider::thumbColourId, "Slider thumb", slot (&Theme::accent) },
        { juce::Slider::trackColourId, "Slider track", slot (&Theme::trackFill) },
        { juce::Slider::rotarySliderFillColourId, "Slider rotaryFill", slot (&Theme::rotaryFill) },
        { juce::Slider::rotarySliderOutlineColourId, "Slider rotaryOutline", slot (&Theme::trackFill) },
        { juce::PopupMenu::textColourId, "PopupMenu text", ThemeColors::dropdownText },
        { juce::PopupMenu::highlightedBackgroundColourId, "PopupMenu highlightedBackground", slot (&Theme::highlight) },
        { juce::PopupMenu::highlightedTextColourId, "PopupMenu highlightedText", ThemeColors::dropdownText },
    };
}
} // namespace

// Both sides of the loop's comparison depend on the active theme, so the loop alone would also
// pass if switching themes changed nothing. The literal colours after it close that gap.
TEST (CustomLookAndFeel, UpdateColoursCopiesTheCurrentThemeOntoAllSixteenIds)
{
    CustomLookAndFeel look;
    const auto slots = colourSlots();
    // Guards the table as well as the look: a row dropped from colourSlots would otherwise shrink
    // the coverage unnoticed.
    ASSERT_EQ (slots.size(), 16u);

    for (int id : { ThemeManager::light, ThemeManager::dark, ThemeManager::redMetal })
    {
        looktest::ScopedTheme theme (id);
        // Has to follow the theme switch, since the look takes over the colours that are current
        // at the time of this call.
        look.updateColours();
        for (const auto& s : slots)
            EXPECT_EQ (look.findColour (s.id), s.expected()) << "theme " << id << ": " << s.name;
    }

    // Menus turn amber in theme 3 only: the ids really follow the theme, not one fixed record.
    {
        looktest::ScopedTheme theme (ThemeManager::redMetal);
        look.updateColours();
        EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), juce::Colour (0xfff2ab52));
    }
    // Going back from red metal to light shows that a second update overwrites what the first one
    // left behind.
    looktest::ScopedTheme theme (ThemeManager::light);
    look.updateColours();
    EXPECT_EQ (look.findColour (juce::Label::textColourId), juce::Colour (0xff1f3a5c));
}

// JUCE looks for a colour set on the component before it asks the look, so refreshing the look
// must leave the orange alone. The check before setColour proves that the label does read from
// this look at first.
TEST (CustomLookAndFeel, AControlsOwnColourWins)
{
    looktest::ScopedTheme theme (ThemeManager::dark);
    CustomLookAndFeel look;
    juce::Label label;
    label.setLookAndFeel (&look);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), ThemeManager::getInstance().activeTheme.text);

    label.setColour (juce::Label::textColourId, juce::Colours::orange);
    look.updateColours();
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::orange);
    label.setLookAndFeel (nullptr);
}

// The heights lie below, near and far above the font's own 15 pixels. A font scaled to its button
// would fail at 10, where it could not stay at 15.
TEST (CustomLookAndFeel, ControlTextsAreFifteenPixelsPlain)
{
    CustomLookAndFeel look;
    juce::TextButton button ("OK");
    juce::ComboBox box;
    for (int height : { 10, 24, 60 })
    {
        const auto font = look.getTextButtonFont (button, height);
        EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
    }
    EXPECT_FLOAT_EQ (look.getComboBoxFont (box).getHeight(), 15.0f);
    EXPECT_EQ (look.getComboBoxFont (box).getStyleFlags(), juce::Font::plain);
}

// The list of installed names is passed in, so the result does not depend on the fonts of the
// machine that runs the test. Arial is found at any place in the list, and an empty list is valid
// input.
TEST (CustomLookAndFeel, ArialIsAskedForOnlyWhereItIsInstalled)
{
    EXPECT_EQ (CustomLookAndFeel::chooseSansSerifName ({ "DejaVu Sans", "Arial" }), "Arial");
    EXPECT_EQ (CustomLookAndFeel::chooseSansSerifName ({ "DejaVu Sans", "DejaVu Serif" }), "");
    EXPECT_EQ (CustomLookAndFeel::chooseSansSerifName ({}), "");
}

// The label is given no look of its own and so falls back to the global default. This covers the
// path from the look's typeface choice to actual glyphs, where a font that cannot be resolved
// would leave the image blank.
TEST (CustomLookAndFeel, TextDrawnThroughTheDefaultLookIsVisible)
{
    looktest::ScopedTheme theme (ThemeManager::dark);
    CustomLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    juce::Label label ({}, "Hello");
    label.setFont (juce::Font (30.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::red);
    label.setBounds (0, 0, 160, 40);
    const auto image = looktest::paintToImage (label);

    // The default look is global while this one is a local, so it is withdrawn before the function
    // ends and before any check runs. Left in place, it would leave later tests with a dangling
    // default.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    const auto ink = looktest::summariseInk (image, image.getBounds(), juce::Colours::red);
    EXPECT_GT (ink.inked, 20);
    EXPECT_EQ (ink.offColour, 0);
}

// There is one mark for all boxes. Asking for the wrong box answers false and leaves the mark
// standing, which is why a still gets true after b was refused; that true clears it, so the second
// question for a fails.
TEST (CustomLookAndFeel, AComboPopupMarkIsConsumedOnceAndOnlyByItsBox)
{
    juce::ComboBox a, b;

    CustomLookAndFeel::markComboPopupInteraction (a);
    EXPECT_FALSE (CustomLookAndFeel::consumeComboPopupInteraction (b));
    EXPECT_TRUE (CustomLookAndFeel::consumeComboPopupInteraction (a));
    EXPECT_FALSE (CustomLookAndFeel::consumeComboPopupInteraction (a));

    // A later mark replaces an earlier one.
    CustomLookAndFeel::markComboPopupInteraction (a);
    CustomLookAndFeel::markComboPopupInteraction (b);
    EXPECT_FALSE (CustomLookAndFeel::consumeComboPopupInteraction (a));
    EXPECT_TRUE (CustomLookAndFeel::consumeComboPopupInteraction (b));
}

// The order is the point of the test: the marked box is freed before the next one is built, so the
// allocation can be reused. A mark kept as a bare address could then match a box that was never
// touched.
TEST (CustomLookAndFeel, AMarkDiesWithItsBox)
{
    auto box = std::make_unique<juce::ComboBox>();
    CustomLookAndFeel::markComboPopupInteraction (*box);
    box.reset();

    // A new box may well land at the dead one's address; it must not inherit the mark.
    juce::ComboBox next;
    EXPECT_FALSE (CustomLookAndFeel::consumeComboPopupInteraction (next));
}

// The sizes of box and label differ on purpose, to show where each option comes from: the minimum
// width is the box's 140 rather than the label's 120, and the item height is the label's 22 rather
// than the box's 26. Building the options also marks the box, so the call has a side effect.
TEST (CustomLookAndFeel, ComboPopupOptionsMarkTheBoxAndFitIt)
{
    CustomLookAndFeel look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.addItemList ({ "One", "Two", "Three" }, 1);
    box.setSelectedId (2, juce::dontSendNotification);
    box.setBounds (0, 0, 140, 26);
    juce::Label label;
    label.setBounds (0, 0, 120, 22);

    const auto options = look.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 2);
    // The selected id 2 is only the initial highlight. JUCE reserves id 0 for no item, so nothing
    // is forced into view.
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
    EXPECT_EQ (options.getMinimumWidth(), 140);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 22);
    EXPECT_TRUE (CustomLookAndFeel::consumeComboPopupInteraction (box));
    box.setLookAndFeel (nullptr);
}

// The box's text label is its only child and is placed by the look: 140 less 8 on each side leaves
// 124. The full height is kept.
TEST (CustomLookAndFeel, ComboTextSitsEightPixelsInFromBothSides)
{
    CustomLookAndFeel look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setBounds (0, 0, 140, 26);
    ASSERT_EQ (box.getNumChildComponents(), 1);
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (8, 0, 124, 26));
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 15.0f);

    // Ten pixels cannot hold two insets of 8, as 10 - 16 is negative. The label must end at width
    // 0.
    box.setBounds (0, 0, 10, 26);
    EXPECT_EQ (label->getWidth(), 0);
    box.setLookAndFeel (nullptr);
}

// The parent is the topmost component above the target, here two levels up, not the panel that
// holds the box. Without a target the answer is null, with which JUCE opens the menu as a window
// of its own.
TEST (CustomLookAndFeel, PopupMenusOpenInsideTheirTargetsWindow)
{
    CustomLookAndFeel look;
    juce::Component window, panel;
    auto box = std::make_unique<juce::ComboBox>();
    window.addAndMakeVisible (panel);
    panel.addAndMakeVisible (*box);

    const auto options = juce::PopupMenu::Options().withTargetComponent (box.get());
    EXPECT_EQ (look.getParentComponentForMenuOptions (options), &window);
    EXPECT_EQ (look.getParentComponentForMenuOptions (juce::PopupMenu::Options()), nullptr);

    // The options outlive their target here, as they can when an editor closes. The look must then
    // answer null and not walk up from a dead component.
    box.reset();
    EXPECT_EQ (look.getParentComponentForMenuOptions (options), nullptr);
}
