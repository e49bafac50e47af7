/*
 * Drives the save and edit dialog for presets through its own buttons, name field and keys, and
 * records what it hands to its owner. An accepted action travels from a button or key through the
 * dialog to onConfirm, whose answer decides whether the dialog closes. The fixture keeps the list
 * of confirmations and the owner's answer, so a test sets the answer first, calls show, acts, lets
 * the message queue run and then compares. The last three tests repeat the focus, key and mouse
 * paths in a real window and are skipped where there is no display.
 */
#include "editor/SavePresetDialog.h"

#include "editor/ThemeManager.h"
#include "support/ComponentSearch.h"
#include "support/DesktopWindow.h"
#include "support/EditorDefaults.h"
#include "support/PixelChecks.h"

#include <gtest/gtest.h>

namespace
{
// One call of onConfirm. The action numbers seen in these tests are 1 for Save As, 2 for Overwrite
// and 3 for Delete.
struct Confirmation
{
    int action;
    juce::String name;
    bool operator== (const Confirmation& other) const { return action == other.action && name == other.name; }
};

// GoogleTest prints a failed comparison through this operator. It has to stay in the namespace of
// Confirmation, where argument-dependent lookup finds it.
std::ostream& operator<< (std::ostream& out, const Confirmation& c)
{
    return out << "(" << c.action << ", \"" << c.name << "\")";
}

// A white canvas of the editor's design size with a control on it and the dialog over it, as the
// editor holds it; the owner's answer to each confirmation is set by the test.
class SavePresetDialogTest : public testing::Test
{
protected:
    // A plain white ground gives the half-transparent veil a known colour to blend with, so the
    // painting test can calculate the expected pixel.
    struct WhiteCanvas : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    };

    SavePresetDialogTest()
    {
        canvas.setBounds (0, 0, 897, 520);
        canvas.setVisible (true);
        controlBeneath.setBounds (20, 20, 100, 30);
        canvas.addAndMakeVisible (controlBeneath);
        // Added after the control, so the dialog lies in front of it, and without being made
        // visible, so that a test sees whether show does that.
        canvas.addChildComponent (dialog);
        dialog.setBounds (canvas.getLocalBounds());
        dialog.onConfirm = [this] (int action, const juce::String& name)
        {
            // The call is recorded before the answer is given, so a refused action appears in the
            // list as well.
            confirmations.push_back ({ action, name });
            return ownerSucceeds;
        };
    }

    juce::Label& title() { return *test::findChild<juce::Label> (dialog); }
    juce::TextEditor& nameField() { return *test::findChild<juce::TextEditor> (dialog); }
    juce::TextButton& button (const char* caption) { return test::buttonWithText (dialog, caption); }

    // triggerClick posts the click as a message instead of running it at once. Without the wait,
    // the checks that follow would look at the dialog before the button had acted.
    void click (const char* caption)
    {
        button (caption).triggerClick();
        test::DesktopWindow::waitForEvents (5);
    }

    // The captions come back in this fixed order, not in the order of their positions. isVisible
    // reads the button's own flag, so the list tells which buttons the current state offers.
    std::vector<const char*> visibleButtons()
    {
        std::vector<const char*> shown;
        for (const char* caption : { "Save As", "Overwrite", "Delete", "Cancel" })
            if (button (caption).isVisible())
                shown.push_back (caption);
        return shown;
    }

    // Members are destroyed in reverse order. This one therefore outlives the components, and the
    // canvas outlives the control and the dialog, which can still leave their parent in an orderly
    // way.
    test::ScopedEditorDefaults restoreTheme;
    WhiteCanvas canvas;
    juce::TextButton controlBeneath { "beneath" };
    SavePresetDialog dialog;
    std::vector<Confirmation> confirmations;
    // What onConfirm returns. A test sets it to false to play an owner that could not carry out
    // the action.
    bool ownerSucceeds = true;
};

using Confirmations = std::vector<Confirmation>;
using Captions = std::vector<const char*>;
} // namespace

TEST_F (SavePresetDialogTest, HiddenUntilShownWithABoldTitleAndFlatButtons)
{
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (dialog.getWantsKeyboardFocus());
    EXPECT_EQ (title().getFont().getHeight(), 17.0f);
    EXPECT_TRUE (title().getFont().isBold());
    EXPECT_EQ (title().getJustificationType(), juce::Justification::centredLeft);
    // Zero means that the field shows its text plainly instead of masking it.
    EXPECT_EQ (nameField().getPasswordCharacter(), 0);
    for (const char* caption : { "Save As", "Overwrite", "Delete", "Cancel" })
        EXPECT_TRUE ((bool) button (caption).getProperties()["flatPresetControl"]) << caption;
}

TEST_F (SavePresetDialogTest, ShowOpensTheSaveOrTheEditStateInTheThemesColours)
{
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        ThemeManager::getInstance().setTheme (theme);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        // The same dialog is shown again for both states in each theme, so colours or buttons left
        // over from the previous pass would fail here.
        for (const bool editing : { false, true })
        {
            const juce::String name = editing ? "My Lead" : "";
            dialog.show (name, editing);

            EXPECT_TRUE (dialog.isVisible());
            EXPECT_EQ (title().getText(), editing ? "Edit Preset" : "Save Preset");
            EXPECT_EQ (visibleButtons(), editing ? Captions ({ "Save As", "Overwrite", "Delete", "Cancel" }) : Captions ({ "Save As", "Cancel" }));
            EXPECT_EQ (nameField().getText(), name);
            // The whole name is selected, so the first typed character replaces it. For a new
            // preset the name is empty and the range is 0 to 0.
            EXPECT_EQ (nameField().getHighlightedRegion(), juce::Range<int> (0, name.length()));
            EXPECT_FALSE (nameField().isReadOnly());

            EXPECT_EQ (title().findColour (juce::Label::textColourId), colours.text);
            EXPECT_EQ (nameField().findColour (juce::TextEditor::backgroundColourId), colours.controlFill);
            EXPECT_EQ (nameField().findColour (juce::TextEditor::textColourId), colours.text);
            EXPECT_EQ (nameField().findColour (juce::TextEditor::outlineColourId), colours.outline);
            // All four buttons are checked in both states, so Overwrite and Delete must take the
            // theme's colours even while they are hidden.
            for (const char* caption : { "Save As", "Overwrite", "Delete", "Cancel" })
            {
                EXPECT_EQ (button (caption).findColour (juce::TextButton::buttonColourId), colours.controlFill);
                EXPECT_EQ (button (caption).findColour (juce::TextButton::textColourOffId), colours.text);
            }
        }
    }
}

TEST_F (SavePresetDialogTest, SaveAsAndOverwriteSendTheTrimmedTypedNameAndCloseOnSuccess)
{
    dialog.show ("My Lead", true);
    nameField().setText ("  Warm Pad  ");
    click ("Save As");
    EXPECT_EQ (confirmations, Confirmations ({ { 1, "Warm Pad" } }));
    EXPECT_FALSE (dialog.isVisible());

    dialog.show ("My Lead", true);
    nameField().setText ("My Lead 2");
    click ("Overwrite");
    // The list still holds the earlier Save As, so the newest entry is compared here instead of
    // the whole list.
    EXPECT_EQ (confirmations.back(), Confirmation ({ 2, "My Lead 2" }));
    EXPECT_FALSE (dialog.isVisible());

    // Return in the name field saves as new.
    dialog.show ("", false);
    nameField().setText ("Bright");
    EXPECT_TRUE (nameField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    test::DesktopWindow::waitForEvents (5); // the field reports its keys through the message queue
    EXPECT_EQ (confirmations.back(), Confirmation ({ 1, "Bright" }));
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (SavePresetDialogTest, ANameThatShowsNothingDoesNothing)
{
    // Spaces of every kind, zero-width characters, byte-order marks and control characters: each
    // would list as a row that looks empty.
    const char* const blanks[] { "", "   ", u8"\u00a0\u00a0", u8"\u3000", u8"\u2003 \u2009", u8"\u200b\u200b", u8"\ufeff",
                                 u8"\u200d\u2060\u00ad", u8"\ufe0f", "\t\n\r", u8" \u00a0\u200b\ufeff\u3000\t" };

    // The dialog is opened once for all the blanks: none of the attempts may close it, so it must
    // still be there for the next one.
    dialog.show ("My Lead", true);
    for (const char* blank : blanks)
    {
        nameField().setText (juce::String::fromUTF8 (blank));
        click ("Save As");
        click ("Overwrite");
        // Calling confirm directly leaves the buttons out, which shows that a blank name is also
        // refused on this path.
        dialog.confirm (SavePresetDialog::saveAsAction);
    }
    EXPECT_TRUE (confirmations.empty());
    EXPECT_TRUE (dialog.isVisible());
}

TEST_F (SavePresetDialogTest, ANameIsOneLineWithoutSpacesOfAnyKindAtItsEnds)
{
    // Control characters turn into one space each, so the line break and the final \r\n give "Line
    // Break" with two spaces after it. Invisible characters stay in the field and are taken off
    // the ends in the saved name. U+FE0F counts as blank when alone, but after the heart it
    // belongs to the name and is kept.
    const struct
    {
        const char* typed;
        const char* shown; // in the field, as typed or pasted
        const char* saved;
    } names[] {
        { "Warm\tPad", "Warm Pad", "Warm Pad" },
        { "Line\nBreak\r\n", "Line Break  ", "Line Break" },
        { "Bell\x07Ring", "Bell Ring", "Bell Ring" },
        { u8"\u00a0Pad\u3000", u8"\u00a0Pad\u3000", "Pad" },
        { u8"\u200bMoon\ufeff", u8"\u200bMoon\ufeff", "Moon" },
        { u8"Love \u2764\ufe0f", u8"Love \u2764\ufe0f", u8"Love \u2764\ufe0f" }, // the emoji keeps its selector
    };

    for (const auto& name : names)
    {
        dialog.show ("", false);
        // The text goes in at the caret, as typing or pasting would put it, into a field that show
        // has just emptied.
        nameField().insertTextAtCaret (juce::String::fromUTF8 (name.typed));
        EXPECT_EQ (nameField().getText(), juce::String::fromUTF8 (name.shown)) << name.typed;
        click ("Save As");
        EXPECT_EQ (confirmations.back(), Confirmation ({ 1, juce::String::fromUTF8 (name.saved) })) << name.typed;
    }
}

TEST_F (SavePresetDialogTest, AFailedActionKeepsTheDialogAndTheTypedName)
{
    ownerSucceeds = false;
    dialog.show ("", false);
    nameField().setText ("  Warm Pad  ");
    click ("Save As");
    EXPECT_EQ (confirmations, Confirmations ({ { 1, "Warm Pad" } }));
    EXPECT_TRUE (dialog.isVisible());
    // Trimming applies to the name that is sent, not to the field, so the spaces around the text
    // are still there after the refusal.
    EXPECT_EQ (nameField().getText(), "  Warm Pad  ");
}

TEST_F (SavePresetDialogTest, DeleteWaitsForASecondPressAndBlocksEverythingElse)
{
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        ThemeManager::getInstance().setTheme (theme);
        // The lists below are compared whole, so the entry from the previous theme has to go
        // first.
        confirmations.clear();
        dialog.show ("My Lead", true);
        nameField().setText ("Renamed");

        click ("Delete");
        EXPECT_TRUE (confirmations.empty());
        EXPECT_EQ (title().getText(), "Permanently delete this preset?");
        // The first press drops the typed "Renamed" and puts the opened name back, so the question
        // and the later confirmation both concern the preset that is stored under "My Lead".
        EXPECT_EQ (nameField().getText(), "My Lead");
        EXPECT_TRUE (nameField().isReadOnly());
        EXPECT_EQ (visibleButtons(), Captions ({ "Delete", "Cancel" }));
        EXPECT_EQ (button ("Delete").findColour (juce::TextButton::textColourOffId), ThemeManager::getInstance().activeTheme.negative);

        // While the question stands, the other two actions are tried directly and Return is tried
        // in the field. None of them may reach the owner, or a half-finished delete could turn
        // into a save.
        dialog.confirm (SavePresetDialog::saveAsAction);
        dialog.confirm (SavePresetDialog::overwriteAction);
        nameField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        test::DesktopWindow::waitForEvents (5);
        EXPECT_TRUE (confirmations.empty());

        click ("Delete");
        EXPECT_EQ (confirmations, Confirmations ({ { 3, "My Lead" } }));
        EXPECT_FALSE (dialog.isVisible());
    }
}

TEST_F (SavePresetDialogTest, AFailedDeleteStaysPending)
{
    ownerSucceeds = false;
    dialog.show ("My Lead", true);
    click ("Delete");
    // The first press asks and the second one sends. After the owner's refusal the question stays,
    // so the third press sends straight away: three presses, two confirmations.
    click ("Delete");
    EXPECT_EQ (confirmations, Confirmations ({ { 3, "My Lead" } }));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (title().getText(), "Permanently delete this preset?");

    click ("Delete"); // the next press tries again
    EXPECT_EQ (confirmations.size(), 2u);
}

TEST_F (SavePresetDialogTest, CancelClosesAndTheNextOpeningStartsAfresh)
{
    dialog.show ("My Lead", true);
    click ("Delete");
    click ("Cancel");
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (confirmations.empty());

    // Opening again must clear the pending delete completely: title, editable field, all four
    // buttons and the normal text colour. The save at the end shows that the other actions are no
    // longer blocked.
    dialog.show ("My Lead", true);
    const auto& colours = ThemeManager::getInstance().activeTheme;
    EXPECT_EQ (title().getText(), "Edit Preset");
    EXPECT_FALSE (nameField().isReadOnly());
    EXPECT_EQ (visibleButtons(), Captions ({ "Save As", "Overwrite", "Delete", "Cancel" }));
    EXPECT_EQ (button ("Delete").findColour (juce::TextButton::textColourOffId), colours.text);

    nameField().setText ("Other");
    click ("Save As");
    EXPECT_EQ (confirmations, Confirmations ({ { 1, "Other" } }));
}

TEST_F (SavePresetDialogTest, EscapeClosesFromTheDialogAndFromTheNameField)
{
    dialog.show ("", false);
    // False tells JUCE that the key was not used, so it can go on to a parent. The dialog itself
    // takes Escape but not Return, which saves from the name field.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a', {}, 'a')));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());

    dialog.show ("", false);
    EXPECT_TRUE (nameField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    test::DesktopWindow::waitForEvents (5);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (confirmations.empty());
}

TEST_F (SavePresetDialogTest, ThePanelIsCentredAndItsControlsSitInOneTable)
{
    struct GeometryCase
    {
        int width, height, panelX, panelY;
    };
    // The panel is 440 by 150 and halves are cut towards zero: (897 - 440) / 2 gives 228 and (621
    // - 150) / 2 gives 235. A dialog smaller than the panel puts it partly outside, as (401 - 440)
    // / 2 gives -19.
    for (const auto& c : { GeometryCase { 897, 520, 228, 185 }, GeometryCase { 520, 900, 40, 375 },
                           GeometryCase { 897, 621, 228, 235 }, GeometryCase { 401, 100, -19, -25 } })
    {
        dialog.setBounds (0, 0, c.width, c.height);
        const int x = c.panelX, y = c.panelY;
        EXPECT_EQ (title().getBounds(), juce::Rectangle<int> (x + 16, y + 16, 408, 24)) << c.width << "x" << c.height;
        EXPECT_EQ (nameField().getBounds(), juce::Rectangle<int> (x + 16, y + 48, 408, 28));
        // Four buttons of 96 with gaps of 8 fill 408, the width of the field, which leaves a
        // margin of 16 on both sides. The hidden buttons are placed too, since the dialog has not
        // been shown here.
        EXPECT_EQ (button ("Save As").getBounds(), juce::Rectangle<int> (x + 16, y + 106, 96, 28));
        EXPECT_EQ (button ("Overwrite").getBounds(), juce::Rectangle<int> (x + 120, y + 106, 96, 28));
        EXPECT_EQ (button ("Delete").getBounds(), juce::Rectangle<int> (x + 224, y + 106, 96, 28));
        EXPECT_EQ (button ("Cancel").getBounds(), juce::Rectangle<int> (x + 328, y + 106, 96, 28));
    }
}

TEST_F (SavePresetDialogTest, PaintsAVeilOverTheCanvasAndThePanelInTheThemesColours)
{
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        ThemeManager::getInstance().setTheme (theme);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        dialog.show ("My Lead", true);
        // The snapshot is taken of the canvas, not of the dialog, so the veil is blended with the
        // white beneath it.
        const auto image = canvas.createComponentSnapshot (canvas.getLocalBounds());

        // 60 % black over white leaves 255 * 0.4 = 102 in each channel.
        const auto veiledWhite = juce::Colours::white.interpolatedWith (juce::Colours::black, 0.6f);
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (5, 500), veiledWhite)) << theme;
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (227 + 440 + 2, 260), veiledWhite)) << theme;
        // Inside the panel (228, 185, 440, 150), between the name field and the buttons.
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (240, 185 + 90), colours.panelFill)) << theme;
        // The buttons end at x = 652 and y = 319, so this point lies in the bare margin by the
        // bottom right corner.
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (660, 185 + 145), colours.panelFill)) << theme;
        // The outline runs along the panel's top edge.
        EXPECT_FALSE (test::coloursMatch (image.getPixelAt (448, 185), colours.panelFill, 1)) << theme;
    }
}

namespace
{
class SavePresetDialogInWindowTest : public SavePresetDialogTest
{
protected:
    // SetUp runs before the test body, so a skip here keeps the body from opening its window.
    void SetUp() override
    {
        if (! test::hasDisplay())
            GTEST_SKIP() << "needs a display";
    }
};
} // namespace

TEST_F (SavePresetDialogInWindowTest, TypingReplacesTheSelectedNameAndReturnSaves)
{
    test::DesktopWindow window (canvas);
    // Shown after the window exists, because a component can take the keyboard focus only while it
    // is on screen.
    dialog.show ("My Lead", true);
    EXPECT_TRUE (nameField().hasKeyboardFocus (false));

    // The first character, a space, replaces the selected "My Lead" and the rest follow it. The
    // outer spaces stay in the field and are trimmed when Return saves.
    for (const auto character : juce::String (" Dusk "))
        window.key (juce::KeyPress (0, {}, character));
    EXPECT_EQ (nameField().getText(), " Dusk ");

    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (confirmations, Confirmations ({ { 1, "Dusk" } }));
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (SavePresetDialogInWindowTest, AfterTheFirstDeleteReturnDeletesNothingAndEscapeCloses)
{
    test::DesktopWindow window (canvas);
    dialog.show ("My Lead", true);

    // The dialog fills the canvas from (0, 0), so a button's centre within the dialog is also its
    // place on the canvas, here (500, 305).
    window.click (button ("Delete").getBounds().getCentre());
    // The focus matters for the next key: a focused JUCE button normally takes Return as a click,
    // which would be the second press and delete the preset.
    EXPECT_TRUE (button ("Delete").hasKeyboardFocus (false));
    window.key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (confirmations.empty());
    EXPECT_TRUE (dialog.isVisible());

    window.click (button ("Delete").getBounds().getCentre());
    EXPECT_EQ (confirmations, Confirmations ({ { 3, "My Lead" } }));

    dialog.show ("My Lead", true);
    window.click (button ("Delete").getBounds().getCentre());
    // The Delete button has the focus here, so Escape must close the dialog from there as well as
    // from the name field.
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (confirmations.size(), 1u);
}

TEST_F (SavePresetDialogInWindowTest, EscapeInTheNameFieldClosesAndTheVeilTakesClicks)
{
    int beneathClicks = 0;
    controlBeneath.onClick = [&] { ++beneathClicks; };
    test::DesktopWindow window (canvas);
    dialog.show ("", false);

    // The click lands on the veil in front of the control. It must neither reach the control nor
    // close the dialog.
    window.click (controlBeneath.getBounds().getCentre());
    EXPECT_EQ (beneathClicks, 0);
    EXPECT_TRUE (dialog.isVisible());

    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());
    // The same click gets through once the dialog is closed, which proves that the position was
    // right and that the dialog had held the first one back.
    window.click (controlBeneath.getBounds().getCentre());
    EXPECT_EQ (beneathClicks, 1);
}
