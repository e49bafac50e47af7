/*
 * Drives a drop-down panel from the outside and checks its rows, placement, painting and the ids
 * it reports. The fixture opens a panel on a plain canvas and records its callbacks; tests then
 * call it, send keys or mouse events, and compare the records and snapshot pixels with what the
 * layout and theme code gives. The records belong to the fixture, so they keep growing when one
 * test opens several panels. The later tests put the canvas in a desktop window, because keyboard
 * focus and event routing need one, and are skipped without a display.
 */
#include "editor/DropdownPanel.h"

#include "editor/DropdownLayout.h"
#include "editor/ThemeManager.h"
#include "support/ComponentSearch.h"
#include "support/DesktopWindow.h"
#include "support/EditorDefaults.h"
#include "support/PixelChecks.h"

#include <gtest/gtest.h>

namespace
{
using Entry = DropdownPanel::Entry;

// Ids are the row index plus 1, so id 3 is row 2. The last field marks a row that starts a group;
// rows 1 and 3 are painted with a separator above them.
std::vector<Entry> targetRows()
{
    return { { "Off", 1, false }, { "Osc 1 - Fat", 2, true }, { "Osc 1 - Mix", 3, false }, { "Osc 2 - Position", 4, true } };
}

// Ids start at 0 here and run on into userPresets(), so one id names one preset across both
// sections: id 4 is row 1 of the user section.
std::vector<Entry> systemPresets()
{
    return { { "Init", 0 }, { "Glass Pad", 1 }, { "Acid Bass", 2 } };
}

std::vector<Entry> userPresets()
{
    return { { "My Lead", 3 }, { "My Pad", 4 } };
}

// Row i has id i + 1, so selecting id 21 selects row 20.
std::vector<Entry> numberedRows (int count)
{
    std::vector<Entry> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back ({ "Row " + juce::String (i), i + 1 });
    return rows;
}

// A canvas of the editor's design size with a control under where the panel does not reach, and a
// panel on it that records what it reports.
class DropdownPanelTest : public testing::Test
{
protected:
    DropdownPanelTest()
    {
        canvas.setBounds (0, 0, 897, 520);
        canvas.setVisible (true);
        // The centre is (650, 415), well to the right of and below the default anchor, which ends
        // at x 320 and y 85. Tests use this point as a press outside the panel.
        controlBeneath.setBounds (600, 400, 100, 30);
        canvas.addAndMakeVisible (controlBeneath);
    }

    // Replaces any panel that is still open; destroying the old one also takes it off the canvas.
    // The recorded ids, sections and dismissals are not reset, so a test that opens twice must
    // clear them or count on.
    DropdownPanel& open (std::vector<Entry> system, std::vector<Entry> user, int selectedId, bool startInUser, bool withSections,
                         juce::Rectangle<int> anchor = { 100, 60, 220, 25 })
    {
        panel = std::make_unique<DropdownPanel> (std::move (system), std::move (user), selectedId, startInUser, withSections);
        // The callbacks are attached before the panel is shown and anchored, so a report made
        // during those two steps would be recorded and would upset the exact lists the tests
        // expect.
        panel->onHighlight = [this] (int id) { highlighted.push_back (id); };
        panel->onChoose = [this] (int id) { chosen.push_back (id); };
        panel->onDismiss = [this] { ++dismissals; };
        panel->onSection = [this] (bool toUser) { sectionsShown.push_back (toUser); };
        canvas.addAndMakeVisible (*panel);
        // 8 and 472 are the upper and lower limits between which the panel may lie on the 520
        // pixel high canvas.
        panel->setAnchor (anchor, 8, 472);
        return *panel;
    }

    // Needs an open panel: after closeFromCallback() the pointer is null and this must not be
    // called.
    juce::ListBox& list() { return *test::findChild<juce::ListBox> (*panel); }

    juce::TextButton& sectionButton (const char* caption) { return test::buttonWithText (*panel, caption); }

    // The canvas paints no background of its own, so pixels that the panel and the control leave
    // alone stay fully transparent.
    juce::Image snapshot() { return canvas.createComponentSnapshot (canvas.getLocalBounds()); }

    // Members are destroyed in reverse order: the panel goes before the canvas it sits on, and
    // this object goes last, when no component is left to react to a theme change.
    test::ScopedEditorDefaults restoreTheme;
    juce::Component canvas;
    juce::TextButton controlBeneath { "beneath" };
    std::unique_ptr<DropdownPanel> panel;
    std::vector<int> highlighted, chosen;
    std::vector<bool> sectionsShown;
    int dismissals = 0;
};
} // namespace

TEST_F (DropdownPanelTest, CoversItsParentOnTopAndTakesEveryPressInIt)
{
    open (targetRows(), {}, 1, false, false);

    EXPECT_EQ (panel->getBounds(), canvas.getLocalBounds());
    EXPECT_TRUE (panel->isAlwaysOnTop());
    EXPECT_TRUE (panel->getWantsKeyboardFocus());
    EXPECT_FALSE (panel->getPanelBounds().contains (controlBeneath.getBounds().getCentre()));
    // The panel fills the whole canvas, so a hit test over the control finds the panel and not the
    // control.
    EXPECT_EQ (canvas.getComponentAt (controlBeneath.getBounds().getCentre()), panel.get());

    EXPECT_EQ (list().getName(), "presets");
    EXPECT_EQ (list().getRowHeight(), 24);
    EXPECT_EQ (list().getOutlineThickness(), 0);

    // A later parent size is taken when the panel moves to another parent.
    juce::Component other;
    // This size differs from the canvas in both directions (520 by 900 against 897 by 520), so
    // bounds kept from the old parent would fail. The local parent dies before the panel, which is
    // fine because a JUCE component detaches its children without deleting them.
    other.setBounds (0, 0, 520, 900);
    other.addAndMakeVisible (*panel);
    EXPECT_EQ (panel->getBounds(), other.getLocalBounds());
}

TEST_F (DropdownPanelTest, SectionButtonsAreFlatTakeNoFocusAndShowOnlyWithSections)
{
    // The captions are looked up in both rounds, so the buttons must exist even without sections
    // and merely be hidden.
    for (const bool withSections : { false, true })
    {
        open (systemPresets(), userPresets(), 0, false, withSections);
        for (const char* caption : { "System", "User" })
        {
            auto& button = sectionButton (caption);
            // A property that was never set converts to false, so a missing flag fails here too.
            EXPECT_TRUE ((bool) button.getProperties()["flatPresetControl"]) << caption;
            EXPECT_FALSE (button.getWantsKeyboardFocus()) << caption;
            EXPECT_EQ (button.isVisible(), withSections) << caption;
        }
    }
}

// The expected rectangles come from the layout code itself, so this checks what the panel passes
// to it: its own row count, the anchor and the limits. Switching from three system rows to two
// user rows must lay everything out again.
TEST_F (DropdownPanelTest, PlacementFollowsTheAnchorAndTheShownSection)
{
    open (systemPresets(), userPresets(), 0, false, true, { 300, 10, 160, 25 });

    auto expectPlacedFor = [this] (int rows)
    {
        const auto expected = DropdownLayout::place (rows, true, { 300, 10, 160, 25 }, 8, 472);
        EXPECT_EQ (panel->getPanelBounds(), expected.panel);
        EXPECT_EQ (sectionButton ("System").getBounds(), expected.systemButton);
        EXPECT_EQ (sectionButton ("User").getBounds(), expected.userButton);
        EXPECT_EQ (list().getBounds(), expected.list);
    };
    expectPlacedFor (3);
    panel->showSection (true);
    expectPlacedFor (2);
}

// Id 4 exists only in the user section. Showing that section selects row 1 and reports 4; going
// back finds no such row, so the selection is cleared and nothing is added to the highlights. The
// section change is reported both times.
TEST_F (DropdownPanelTest, ShowingASectionSelectsTheCurrentRowAndReportsItAndTheSection)
{
    open (systemPresets(), userPresets(), 4, false, true);
    EXPECT_EQ (list().getNumSelectedRows(), 0); // the current preset is a user one
    EXPECT_TRUE (highlighted.empty());

    panel->showSection (true);
    EXPECT_EQ (panel->entries().size(), 2u);
    EXPECT_EQ (list().getSelectedRow(), 1);
    EXPECT_EQ (highlighted, std::vector<int> ({ 4 }));
    EXPECT_EQ (sectionsShown, std::vector<bool> ({ true }));

    panel->showSection (false);
    EXPECT_EQ (list().getNumSelectedRows(), 0);
    EXPECT_EQ (highlighted, std::vector<int> ({ 4 }));
    EXPECT_EQ (sectionsShown, std::vector<bool> ({ true, false }));
}

TEST_F (DropdownPanelTest, TheSelectedSectionButtonTakesTheHighlightColour)
{
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        ThemeManager::getInstance().setTheme (theme);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        open (systemPresets(), userPresets(), 0, true, true);

        // The panel opens in the user section, so the first round shows a section that is already
        // shown and the second really switches. The colours must be right after both.
        for (const bool user : { true, false })
        {
            panel->showSection (user);
            auto& shown = sectionButton (user ? "User" : "System");
            auto& other = sectionButton (user ? "System" : "User");
            EXPECT_EQ (shown.findColour (juce::TextButton::buttonColourId), colours.highlight) << theme;
            EXPECT_EQ (other.findColour (juce::TextButton::buttonColourId), colours.panelFill) << theme;
            // The text colour is the same for both buttons and both toggle states; only the fill
            // tells which section is shown.
            for (auto* button : { &shown, &other })
                for (const auto id : { juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
                    EXPECT_EQ (button->findColour (id), ThemeColors::dropdownText()) << theme;
        }
    }
}

TEST_F (DropdownPanelTest, ClickingASectionButtonShowsThatSection)
{
    open (systemPresets(), userPresets(), 0, false, true);
    sectionButton ("User").triggerClick();
    // triggerClick() only posts a message, so the click has not happened until the message loop
    // has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (panel->entries().size(), 2u);
    EXPECT_EQ (sectionsShown, std::vector<bool> ({ true }));
}

TEST_F (DropdownPanelTest, ArrowsSwitchSectionsOnlyWhenSectionsAreShown)
{
    open (systemPresets(), userPresets(), 0, false, true);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (panel->entries().size(), 2u);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (panel->entries().size(), 3u);
    EXPECT_EQ (sectionsShown, std::vector<bool> ({ true, false }));
    // An unused key must come back as not handled, because JUCE then offers it to the parent
    // component.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a', {}, 'a')));

    sectionsShown.clear();
    // User rows are passed in although sections are off. An arrow that ignored the flag would
    // switch to them and leave 2 entries in place of 4.
    open (targetRows(), userPresets(), 1, false, false);
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (panel->entries().size(), 4u);
    EXPECT_TRUE (sectionsShown.empty());
}

TEST_F (DropdownPanelTest, EscapeDismissesAndIsConsumedEvenWithoutACallback)
{
    open (targetRows(), {}, 1, false, false);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (dismissals, 1);

    // Without a listener the key must still count as handled, otherwise it would travel on to the
    // components around the panel.
    panel->onDismiss = nullptr;
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

// Id 3 opens at row 2. Down goes to row 3 (id 4), up to row 2 (id 3), up again to row 1 (id 2),
// and return chooses that id. The list of highlights starts with 4, so the selection made on
// opening is not reported, unlike the one made by showSection().
TEST_F (DropdownPanelTest, ListKeysMoveTheHighlightAndReturnChoosesTheHighlightedRow)
{
    open (targetRows(), {}, 3, false, false);
    EXPECT_EQ (list().getSelectedRow(), 2);

    EXPECT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (highlighted, std::vector<int> ({ 4, 3, 2 }));

    EXPECT_TRUE (list().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (chosen, std::vector<int> ({ 2 }));
}

TEST_F (DropdownPanelTest, ChoosingARowOutsideTheShownEntriesDoesNothing)
{
    open (systemPresets(), userPresets(), 0, true, true);
    // The user section has rows 0 and 1. Row 2 would be valid in the system section with its three
    // rows, so it shows that the range is checked against the section on display.
    for (const int row : { -1, 2, 3 })
        panel->chooseRow (row);
    EXPECT_TRUE (chosen.empty());

    panel->chooseRow (1);
    EXPECT_EQ (chosen, std::vector<int> ({ 4 }));

    panel->onChoose = nullptr;
    // Passes if the call returns without invoking the empty callback, which would throw.
    panel->chooseRow (0); // nobody to tell
}

TEST_F (DropdownPanelTest, APressOutsideThePanelDismissesAndOneInsideDoesNot)
{
    open (targetRows(), {}, 1, false, false);
    int beneathClicks = 0;
    controlBeneath.onClick = [&] { ++beneathClicks; };

    // Hands the event straight to the panel, so no window is needed. The panel fills the canvas
    // from its origin, so canvas positions and panel positions are the same.
    auto pressAt = [this] (juce::Point<int> position)
    {
        const auto now = juce::Time::getCurrentTime();
        panel->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                            panel.get(), panel.get(), now, position.toFloat(), now, 1, false));
    };
    const auto inside = panel->getPanelBounds();
    // Three pixels in from the corner is inside the panel but beside the list, so the press
    // reaches the panel's own handler and must not dismiss it.
    pressAt ({ inside.getX() + 3, inside.getY() + 3 }); // the panel's margin
    EXPECT_EQ (dismissals, 0);
    pressAt (controlBeneath.getBounds().getCentre());
    EXPECT_EQ (dismissals, 1);
    EXPECT_EQ (beneathClicks, 0);
}

// 40 rows of 24 pixels make 960, of which 335 fit. Row 20 covers 480 to 504, so it is out of sight
// until the list scrolls. The last check keeps the comparison from passing with both positions at
// 0.
TEST_F (DropdownPanelTest, TheSelectedRowIsScrolledIntoTheMiddleOfALongList)
{
    // 40 rows between limits 8 and 472 below an anchor ending at 85: the list shows 335 pixels.
    open (numberedRows (40), {}, 21, false, false);
    auto& viewport = *list().getViewport();
    EXPECT_EQ (list().getSelectedRow(), 20);
    EXPECT_EQ (viewport.getViewPositionY(), DropdownLayout::centredScrollTop (20, 40, viewport.getViewHeight()));
    EXPECT_GT (viewport.getViewPositionY(), 0);
}

TEST_F (DropdownPanelTest, PaintsThePanelRowsSeparatorsAndTheCurrentRowInEveryTheme)
{
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        ThemeManager::getInstance().setTheme (theme);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        open (targetRows(), {}, 3, false, false);
        // Moves the highlight off the current row, so that the fill of one and the text colour of
        // the other can be checked apart.
        list().selectRow (1); // "Osc 1 - Fat" highlighted, "Osc 1 - Mix" current

        const auto image = snapshot();
        const auto area = panel->getPanelBounds();
        const auto rows = list().getBounds();
        // The area of a row in canvas coordinates for a list that is not scrolled: row 1 starts 24
        // pixels below the top of the list.
        auto row = [&] (int index) { return rows.withY (rows.getY() + 24 * index).withHeight (24); };

        // Just left of the panel nothing is painted: the component covers the canvas to catch
        // presses but does not dim it.
        EXPECT_EQ (image.getPixelAt (area.getX() - 3, area.getCentreY()).getAlpha(), 0) << theme;
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (area.getX() + 4, area.getCentreY()), colours.panelFill)) << theme;
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (area.getX() + 4, area.getBottom() - 1), colours.outline, 60)) << theme;

        // The highlighted row is filled below its separator; the separator spans the row less 8 at each end.
        const auto highlightedRow = row (1);
        // Sampled 3 pixels from the right edge, where no text reaches, and at half the row height,
        // so the colour is that of the fill alone.
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (highlightedRow.getRight() - 3, highlightedRow.getY() + 12), colours.highlight)) << theme;
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (highlightedRow.getCentreX(), highlightedRow.getY() + 2), colours.outline)) << theme;
        // The separator is inset by 8, so 4 pixels from the left edge the line has not begun. The
        // next check, 3 pixels down at the right edge, shows that the fill has not begun there
        // either.
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (highlightedRow.getX() + 4, highlightedRow.getY() + 2), colours.panelFill)) << theme;
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (highlightedRow.getRight() - 3, highlightedRow.getY() + 3), colours.panelFill)) << theme;
        // Rows without a separator have no line and, unselected, no fill.
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (row (2).getCentreX(), row (2).getY() + 2), colours.panelFill)) << theme;
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (row (2).getRight() - 3, row (2).getY() + 12), colours.panelFill)) << theme;

        // Texts: the current row in the theme's current-row colour, the others in the drop-down text colour.
        const auto currentColour = theme == ThemeManager::light ? colours.accent
                                 : theme == ThemeManager::dark  ? colours.accent.brighter (0.3f)
                                                                : ThemeColors::dropdownText();
        // Rows 0 and 2 are both free of the highlight, so their texts differ only by which of them
        // is current.
        EXPECT_TRUE (test::areaContains (image, row (2), currentColour)) << theme;
        EXPECT_TRUE (test::areaContains (image, row (0), ThemeColors::dropdownText())) << theme;
        // In the red metal theme both colours are the same, so looking for the absence of one
        // would contradict the checks above.
        if (currentColour != ThemeColors::dropdownText())
        {
            EXPECT_FALSE (test::areaContains (image, row (0), currentColour, 20)) << theme;
            EXPECT_FALSE (test::areaContains (image, row (2), ThemeColors::dropdownText(), 20)) << theme;
        }
    }
}

TEST_F (DropdownPanelTest, AnEmptySectionSaysSoInFadedText)
{
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        ThemeManager::getInstance().setTheme (theme);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        // The colour that text at 60 percent opacity gives over the panel fill. A fill channel of
        // 0 under a text channel of 255 comes to about 153.
        const auto faded = colours.panelFill.interpolatedWith (ThemeColors::dropdownText(), 0.6f);

        // Opens straight into the empty user section although the system section has rows, so the
        // message must depend on the shown section alone.
        open (systemPresets(), {}, 0, true, true);
        EXPECT_TRUE (test::areaContains (snapshot(), list().getBounds(), faded)) << theme;

        // Any kind of panel says the same of an empty list.
        open ({}, {}, 0, false, false);
        EXPECT_TRUE (test::areaContains (snapshot(), list().getBounds(), faded)) << theme;
    }
}

TEST_F (DropdownPanelTest, LongRowTextsEndInAnEllipsisInsideTheRow)
{
    // 20 copies of a 22 character name make 440 characters, far more than the 220 pixel anchor can
    // hold. Id -1 matches no row, so the text is in the normal colour and not in the current-row
    // colour.
    open ({ { juce::String::repeatedString ("Very long preset name ", 20), 0 } }, {}, -1, false, false);
    const auto image = snapshot();
    const auto row = list().getBounds().withHeight (24);
    // The last 8 pixels of the row stay clear of text.
    EXPECT_FALSE (test::areaContains (image, row.withLeft (row.getRight() - 7), ThemeColors::dropdownText(), 40));
    // Shows that text was drawn at all; a blank row would pass the check above.
    EXPECT_TRUE (test::areaContains (image, row.withRight (row.getX() + 60), ThemeColors::dropdownText()));
}

namespace
{
// The same canvas opened as a window, for input that needs keyboard focus and the framework's
// own routing of mouse events.
class DropdownPanelInWindowTest : public DropdownPanelTest
{
protected:
    void SetUp() override
    {
        // A skip in SetUp() also keeps the test body from running, so no body here has to ask for
        // the display again.
        if (! test::hasDisplay())
            GTEST_SKIP() << "needs a display";
    }

    // The middle of a row for a list that is not scrolled. Row 2 is at the top of the list plus 48
    // plus 12.
    juce::Point<int> rowCentre (int row)
    {
        const auto rows = list().getBounds();
        return { rows.getCentreX(), rows.getY() + 24 * row + 12 };
    }

    // Closes the panel the way its owner does from inside one of its callbacks: out of the
    // canvas at once, destroyed only after the message loop has come round.
    void closeFromCallback()
    {
        panel->setVisible (false);
        // Has to come before the move below, which leaves the member null.
        canvas.removeChildComponent (panel.get());
        // The callback is still running inside the panel, so deleting it here would pull it away
        // from under its own code. The queued lambda keeps it alive until the message is
        // delivered. A shared pointer is used because the lambda is stored in a std::function,
        // which must be copyable.
        std::shared_ptr<DropdownPanel> closing (std::move (panel));
        juce::MessageManager::callAsync ([closing] {});
    }
};
} // namespace

// Starting at id 1, down reports 2. Right is passed up from the list to the panel and shows the
// user section, which has no current row, so nothing is reported. Down then takes its first row,
// id 3, and return chooses it.
TEST_F (DropdownPanelInWindowTest, TheListHoldsTheFocusAndKeysTravelUpFromIt)
{
    open (systemPresets(), userPresets(), 1, false, true);
    test::DesktopWindow window (canvas);
    panel->grabKeyboardFocus();
    // Focus is asked for on the panel but must land on the list; false excludes child components
    // from the answer.
    EXPECT_TRUE (list().hasKeyboardFocus (false));

    window.key (juce::KeyPress (juce::KeyPress::downKey));
    window.key (juce::KeyPress (juce::KeyPress::rightKey));
    window.key (juce::KeyPress (juce::KeyPress::downKey));
    window.key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (highlighted, std::vector<int> ({ 2, 3 }));
    EXPECT_EQ (sectionsShown, std::vector<bool> ({ true }));
    EXPECT_EQ (chosen, std::vector<int> ({ 3 }));

    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (dismissals, 1);
}

TEST_F (DropdownPanelInWindowTest, TheMouseHighlightsAndChoosesRowsAndAPressOutsideStopsAtThePanel)
{
    open (targetRows(), {}, 1, false, false);
    int beneathClicks = 0;
    controlBeneath.onClick = [&] { ++beneathClicks; };
    test::DesktopWindow window (canvas);

    window.move (rowCentre (2));
    EXPECT_EQ (highlighted, std::vector<int> ({ 3 }));
    EXPECT_TRUE (chosen.empty()); // moving alone chooses nothing

    window.click (rowCentre (3));
    // The press on row 3 highlights it before choosing it, and adds one entry only.
    EXPECT_EQ (highlighted, std::vector<int> ({ 3, 4 }));
    EXPECT_EQ (chosen, std::vector<int> ({ 4 }));

    window.click ({ panel->getPanelBounds().getX() + 3, panel->getPanelBounds().getY() + 3 });
    EXPECT_EQ (dismissals, 0);

    window.click (controlBeneath.getBounds().getCentre());
    EXPECT_EQ (dismissals, 1);
    // The press is routed by the framework here, so this shows that the control under the panel
    // really receives nothing.
    EXPECT_EQ (beneathClicks, 0);
}

// If the button kept the focus, the arrow and return keys would stop moving through the list after
// a click.
TEST_F (DropdownPanelInWindowTest, ASectionButtonClickLeavesTheFocusInTheList)
{
    open (systemPresets(), userPresets(), 0, false, true);
    test::DesktopWindow window (canvas);
    panel->grabKeyboardFocus();

    window.click (sectionButton ("User").getBounds().getCentre());
    EXPECT_EQ (panel->entries().size(), 2u);
    EXPECT_TRUE (list().hasKeyboardFocus (false));
}

// Closes a panel from a row click, from a press outside and from a key, since each leaves
// different framework code on the stack above the callback. All three must return without touching
// a panel that is already off the canvas.
TEST_F (DropdownPanelInWindowTest, ThePanelMayBeClosedFromInsideItsOwnCallbacks)
{
    test::DesktopWindow window (canvas);

    open (targetRows(), {}, 1, false, false);
    panel->onChoose = [this] (int id) { chosen.push_back (id); closeFromCallback(); };
    window.click (rowCentre (1));
    EXPECT_EQ (chosen, std::vector<int> ({ 2 }));
    // The member was emptied by the move, so open() can store a new panel while the old one may
    // still be waiting for its message.
    EXPECT_EQ (panel, nullptr);

    open (targetRows(), {}, 1, false, false);
    panel->onDismiss = [this] { ++dismissals; closeFromCallback(); };
    window.click (controlBeneath.getBounds().getCentre());
    EXPECT_EQ (dismissals, 1);

    open (targetRows(), {}, 1, false, false);
    panel->onDismiss = [this] { ++dismissals; closeFromCallback(); };
    panel->grabKeyboardFocus();
    window.key (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (dismissals, 2);
    EXPECT_EQ (canvas.getNumChildComponents(), 1); // only the control beneath is left
}
