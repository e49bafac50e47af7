// The preset bar as a user meets it: stepping through the bank, and saving, editing and deleting
// user presets through the save dialog, also when the user file changes behind the editor's back.
#include "editor/EditorFixture.h"
#include "support/ComponentSearch.h"
#include "support/MouseEvents.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// Works the real buttons and the real dialog, found by id or caption, and reads the outcome where
// a user would see it: in the selector, the save button's caption, the strip and the user file.
class PresetBarTest : public test::UserBankEditorTest
{
protected:
    void click (const juce::String& id)
    {
        // triggerClick() only posts a message, so nothing has happened until the message loop has
        // run. The tests can check results straight after click() because of the dispatch().
        part<juce::Button> (id).triggerClick();
        dispatch (20);
    }

    // A new editor on the same processor, which shows the presets saved behind the old one's back.
    void reopenEditor()
    {
        // The old editor goes first. Assigning the new one directly would build it while the old
        // one still exists, with two editors on the processor for a moment.
        editor.reset();
        editor = std::make_unique<SynthAudioProcessorEditor> (*processor);
    }

    SavePresetDialog& dialog() { return part<SavePresetDialog> ("saveDialog"); }
    juce::TextEditor& nameField() { return *test::findChild<juce::TextEditor> (dialog()); }
    // The title also carries the question before a deletion, so it shows which step the dialog is
    // in.
    juce::String dialogTitle() { return test::findChild<juce::Label> (dialog())->getText(); }

    void clickInDialog (const juce::String& caption)
    {
        test::buttonWithText (dialog(), caption).triggerClick();
        dispatch (20);
    }

    // Tells what kind of preset is current: "Edit" for a user preset, "Save" for a system preset
    // or none.
    juce::String saveCaption() { return part<juce::TextButton> ("saveButton").getButtonText(); }
    PanelComboBox& selector() { return part<PanelComboBox> ("presetSelector"); }

    static juce::String withHelp (const juce::String& text, const char* key) { return text + " - " + HelpText::lookup (key); }

    // The user file's presets as "id:name" pairs, in file order.
    juce::StringArray presetsInFile()
    {
        // Parses the file anew on each call, so the result is what lies on the disk and not what
        // the processor holds. A missing or unreadable file, or one without a list, gives an empty
        // array.
        juce::StringArray found;
        const auto bank = juce::JSON::parse (userBankFile());
        if (const auto* list = bank.getProperty ("presets", {}).getArray())
            for (const auto& preset : *list)
                found.add (preset["id"].toString() + ":" + preset["name"].toString());
        return found;
    }

    // The name's position picks the id, and of two equal names the first counts. Fetch the id
    // before a test renames or deletes the preset.
    juce::String idOf (const juce::String& name) { return presets().getIds()[presets().getNames().indexOf (name)]; }
};

// The preset bar follows the processor thirty times a second; a few of its refreshes, with room
// for a busy machine or a sanitiser.
constexpr int kFewRefreshesMs = 120;

using ThreadedPresetBar = PresetBarTest;
} // namespace

TEST_F (PresetBarTest, StepButtonsGoRoundTheBankAndSayWhatTheyLoaded)
{
    // Puts one user preset at the end of the bank, so that the last step also crosses from system
    // to user presets.
    ASSERT_GE (presets().saveUserPreset ("Mine"), 0);
    reopenEditor();
    const int count = presets().getNames().size();
    const int last = count - 1;

    struct Case
    {
        int start; // -1: no current preset
        const char* button;
        int loaded;
    };
    const Case cases[] = {
        { -1, "nextPresetButton", 0 },    { -1, "previousPresetButton", last },
        { 0, "nextPresetButton", 1 },     { 0, "previousPresetButton", last },
        { last, "nextPresetButton", 0 },  { last, "previousPresetButton", last - 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " " + c.button);
        // An empty id leaves no preset current. From there the next button starts at the first
        // preset and the previous button at the last.
        if (c.start < 0)
            presets().restoreCurrentId ({});
        else
            presets().loadPreset (c.start);

        click (c.button);
        EXPECT_EQ (presets().getCurrentIndex(), c.loaded);
        EXPECT_EQ (selector().getSelectedId(), c.loaded + 1);
        EXPECT_EQ (stripText(), withHelp ("Loaded preset: " + presets().getNames()[c.loaded], "action.preset"));
        // Only the last preset is the user's, so the caption and the flag must change there and
        // nowhere else.
        EXPECT_EQ (saveCaption(), c.loaded == last ? "Edit" : "Save");
        EXPECT_EQ (presets().currentIsUser.load(), c.loaded == last);
    }
}

TEST_F (PresetBarTest, AfterAStateRestoreTheNextButtonLoadsThePresetAfterTheRestoredOne)
{
    presets().loadPreset (4);
    juce::MemoryBlock stateOnFour;
    processor->getStateInformation (stateOnFour);

    // Id 6 is preset 5. Going through the selector brings both the selector and the processor to 5
    // before the restore parts them.
    selector().setSelectedId (6, juce::sendNotificationSync);
    ASSERT_EQ (presets().getCurrentIndex(), 5);
    // The host restores its project: preset 4 is current again, the selector still shows 5.
    processor->setStateInformation (stateOnFour.getData(), (int) stateOnFour.getSize());
    ASSERT_EQ (presets().getCurrentIndex(), 4);

    // Counted from the restored preset 4 this loads 5; counted from the selector it would load 6.
    // The selector already shows 5, so the load can't depend on its selection changing.
    click ("nextPresetButton");
    EXPECT_EQ (presets().getCurrentIndex(), 5);
    EXPECT_EQ (stripText(), withHelp ("Loaded preset: " + presets().getNames()[5], "action.preset"));
}

// ThreadedPresetBar is the same fixture under a second suite name, so a test filter can pick out
// this test, which uses a thread, on its own.
TEST_F (ThreadedPresetBar, AStateRestoredWhileTheEditorIsOpenShowsItsPresetAndItsButton)
{
    ASSERT_GE (presets().saveUserPreset ("Mine"), 0);
    reopenEditor();
    const int mine = presets().indexOfId (idOf ("Mine"));
    // Loads the preset, or clears the current one, to record its state, and so changes what is
    // current. Call it before the preset shown at the start is selected.
    const auto stateOn = [this] (int index)
    {
        if (index < 0)
            presets().restoreCurrentId ({}); // a sound of its own, saved with no preset
        else
            presets().loadPreset (index);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state;
    };

    struct Case
    {
        int shownBefore;
        int restored; // -1: the state's own sound
        bool onHostThread;
    };
    const Case cases[] = {
        { 2, 7, false },  { 2, 7, true },  { 2, mine, false }, { 2, mine, true },
        { mine, 7, false }, { mine, 7, true }, { mine, -1, false }, { mine, -1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.shownBefore) + " then " + juce::String (c.restored) + (c.onHostThread ? " on the host's thread" : ""));
        const auto state = stateOn (c.restored);
        // Lets the bar catch up with the preset that stateOn() left behind, so that a late refresh
        // can't disturb the selection made next.
        dispatch (kFewRefreshesMs);
        selector().setSelectedId (c.shownBefore + 1, juce::sendNotificationSync);
        ASSERT_EQ (presets().getCurrentIndex(), c.shownBefore);
        ASSERT_EQ (saveCaption(), c.shownBefore == mine ? "Edit" : "Save");

        const auto restore = [&] { processor->setStateInformation (state.getData(), (int) state.getSize()); };
        // The restore runs on another thread but join() waits for its end, so the two threads
        // never work at the same time. What is tested is that the bar notices a change made away
        // from the message thread.
        if (c.onHostThread)
            std::thread (restore).join();
        else
            restore();
        dispatch (kFewRefreshesMs);

        EXPECT_EQ (presets().getCurrentIndex(), c.restored);
        // With no preset, -1 + 1 gives 0, the selector's "nothing selected", and its text is
        // empty.
        EXPECT_EQ (selector().getSelectedId(), c.restored + 1);
        EXPECT_EQ (selector().getText(), c.restored < 0 ? juce::String() : presets().getNames()[c.restored]);
        EXPECT_EQ (saveCaption(), c.restored == mine ? "Edit" : "Save");
    }
}

TEST_F (PresetBarTest, EveryClickOfAStepButtonCountsAlsoBeforeItsPresetHasLoaded)
{
    const int count = presets().getNames().size();
    enum Loop
    {
        notBetweenClicks, // clicks faster than the message loop turns
        betweenClicks,    // each click's preset loads before the next click
        pollBeforeLoad,   // the preset bar's refresh runs while the clicks' preset still waits to load
    };
    struct Case
    {
        int start;
        const char* button;
        Loop loop;
    };
    // Twenty clicks from count - 5 pass the end of the bank, and from 3 backwards they pass its
    // start, so the wrap is tested in both directions.
    const Case cases[] = {
        { 5, "nextPresetButton", notBetweenClicks },         { count - 5, "nextPresetButton", notBetweenClicks },
        { 3, "previousPresetButton", notBetweenClicks },     { 5, "nextPresetButton", betweenClicks },
        { count - 5, "nextPresetButton", pollBeforeLoad },   { 3, "previousPresetButton", pollBeforeLoad },
    };
    constexpr int kClicks = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " " + c.button + " loop " + juce::String ((int) c.loop));
        presets().loadPreset (c.start);
        dispatch (50);
        auto& button = part<juce::Button> (c.button);

        for (int i = 0; i < kClicks; ++i)
        {
            // Here the clicks themselves wait in the message queue and run in the dispatch() after
            // the loop. The button is captured by reference and outlives them; first is copied, as
            // i has moved on by then.
            if (c.loop == pollBeforeLoad)
                juce::MessageManager::callAsync ([&button, first = i == 0]
                {
                    // Meanwhile the timers' message joins the queue behind the clicks, so the
                    // refresh runs after them and before the selector's change message.
                    if (first)
                        std::this_thread::sleep_for (std::chrono::milliseconds (60));
                    test::click (button);
                });
            else
                test::click (button);
            if (c.loop == betweenClicks)
                dispatch (5);
        }
        // All that the clicks have queued, refreshes and loads included, has to be done before the
        // result is read.
        dispatch (50);

        const int delta = juce::String (c.button) == "nextPresetButton" ? kClicks : -kClicks;
        // In C++ the remainder of a negative number is negative, hence the added count. In a bank
        // of 50, 3 - 20 = -17 stays -17, and adding 50 gives 33; 5 + 20 = 25 becomes 75 and the
        // second remainder brings it back to 25.
        const int expected = ((c.start + delta) % count + count) % count;
        EXPECT_EQ (presets().getCurrentIndex(), expected);
        EXPECT_EQ (selector().getSelectedId(), expected + 1);
        EXPECT_EQ (stripText(), withHelp ("Loaded preset: " + presets().getNames()[expected], "action.preset"));
    }
}

TEST_F (PresetBarTest, ASystemSoundIsSavedAsATrimmedNewUserPresetThatBecomesCurrent)
{
    ASSERT_EQ (saveCaption(), "Save");
    click ("saveButton");
    ASSERT_TRUE (dialog().isVisible());
    EXPECT_EQ (dialogTitle(), "Save Preset");
    EXPECT_EQ (nameField().getText(), "");
    EXPECT_FALSE (test::buttonWithText (dialog(), "Overwrite").isVisible());
    EXPECT_EQ (stripText(), withHelp ("Save a user preset", "action.presetSave"));

    nameField().setText ("  My Pad  ");
    clickInDialog ("Save As");
    EXPECT_FALSE (dialog().isVisible());
    EXPECT_EQ (stripText(), "Saved preset: My Pad");
    // The file holds the trimmed name too, so the spaces were not just hidden in the display.
    EXPECT_EQ (presetsInFile(), juce::StringArray (idOf ("My Pad") + ":My Pad"));
    EXPECT_EQ (selector().getText(), "My Pad");
    // User presets follow the system presets in the bank, so the first one's index equals the
    // number of system presets.
    EXPECT_EQ (presets().getCurrentIndex(), presets().getSystemCount());
    EXPECT_EQ (saveCaption(), "Edit");
    EXPECT_TRUE (presets().currentIsUser.load());
}

TEST_F (PresetBarTest, ANameBeyondTheBasicCharactersIsShownWholeBeforeAndAfterARestart)
{
    // The moon lies beyond U+FFFF: four bytes in UTF-8 and two units in UTF-16. Cutting or
    // counting the name in such units would split it.
    const auto name = juce::String::fromUTF8 (u8"Pad 🌙 Moon");
    click ("saveButton");
    nameField().setText (name);
    clickInDialog ("Save As");
    EXPECT_EQ (stripText(), "Saved preset: " + name);
    EXPECT_EQ (selector().getText(), name);

    open(); // a new processor reads the user file again, as after a restart
    const int index = presets().getSystemCount();
    ASSERT_EQ (presets().getNames()[index], name);
    selector().setSelectedId (index + 1, juce::sendNotificationSync);
    EXPECT_EQ (selector().getText(), name);
    EXPECT_EQ (stripText(), withHelp ("Loaded preset: " + name, "action.preset"));
    part<PanelComboBox> ("presetSelector").showPopup();
    const auto& browser = part<DropdownPanel> ("presetPanel");
    // The preset just loaded is a user preset, so the browser opens on that section, which holds
    // only this one.
    ASSERT_EQ (browser.entries().size(), 1u);
    EXPECT_EQ (browser.entries()[0].itemText, name);
}

TEST_F (PresetBarTest, ANameThatShowsNothingSavesNothingAndAControlCharacterShowsAsASpace)
{
    click ("saveButton");
    // Two wide spaces and two characters of no width. The last two do not count as white space in
    // Unicode, so trimming white space alone would leave a name that looks empty.
    nameField().setText (juce::String::fromUTF8 (u8"\u00a0\u3000\u200b\ufeff"));
    // A marker: if it is still in the strip after the click, the refused save reported nothing.
    editor->showMessage ("Before", {});
    clickInDialog ("Save As");
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (stripText(), "Before");
    EXPECT_FALSE (userBankFile().exists());

    nameField().selectAll(); // pasted over what was there
    nameField().insertTextAtCaret ("Warm\tPad");
    // The tab has become a space in the field already, before anything is saved.
    ASSERT_EQ (nameField().getText(), "Warm Pad");
    clickInDialog ("Save As");
    EXPECT_EQ (stripText(), "Saved preset: Warm Pad");
    EXPECT_EQ (selector().getText(), "Warm Pad");

    // A name that a hand edit gave a line break lists on one line.
    ASSERT_TRUE (userBankFile().replaceWithText (
        userBankFile().loadFileAsString().replace ("Warm Pad", "Warm\\nPad")));
    open(); // a new processor reads the user file again, as after a restart
    // The replacement wrote a backslash and an n, which JSON reads as a line break, so the loaded
    // name really contains one. Item positions in the selector are bank indices, so this is the
    // first user preset.
    EXPECT_EQ (selector().getItemText (presets().getSystemCount()), "Warm Pad");
}

TEST_F (PresetBarTest, AUserPresetIsOverwrittenAndRenamedThenDeletedOnTheSecondPress)
{
    ASSERT_GE (presets().saveUserPreset ("Mine"), 0);
    // Taken before the renaming, to show below that the id stays the same under the new name.
    const auto id = idOf ("Mine");

    click ("saveButton");
    EXPECT_EQ (dialogTitle(), "Edit Preset");
    EXPECT_EQ (nameField().getText(), "Mine");
    EXPECT_TRUE (test::buttonWithText (dialog(), "Overwrite").isVisible());
    EXPECT_TRUE (test::buttonWithText (dialog(), "Delete").isVisible());
    EXPECT_EQ (stripText(), withHelp ("Edit user preset", "action.presetSave"));

    // Changes the sound as well as the name, since "Overwrite" has to store both.
    test::setParameter (*processor, "f1Cutoff", 1234.0f);
    nameField().setText ("Renamed");
    clickInDialog ("Overwrite");
    EXPECT_FALSE (dialog().isVisible());
    EXPECT_EQ (stripText(), "Updated preset: Renamed");
    EXPECT_EQ (presetsInFile(), juce::StringArray (id + ":Renamed"));
    EXPECT_EQ (selector().getText(), "Renamed");
    const auto stored = juce::JSON::parse (userBankFile())["presets"][0]["parameters"]["f1Cutoff"];
    // The tolerance allows for rounding on the way through the parameter and the file's text.
    EXPECT_NEAR ((double) stored, 1234.0, 0.5);

    click ("saveButton");
    clickInDialog ("Delete");
    EXPECT_EQ (dialogTitle(), "Permanently delete this preset?");
    // The first press only asks: the preset is still in the file.
    EXPECT_EQ (presetsInFile().size(), 1);
    clickInDialog ("Delete");
    EXPECT_FALSE (dialog().isVisible());
    EXPECT_EQ (stripText(), "Deleted preset: Renamed");
    EXPECT_TRUE (presetsInFile().isEmpty());
    // No neighbour is selected in place of the deleted preset.
    EXPECT_EQ (selector().getSelectedId(), 0);
    EXPECT_EQ (saveCaption(), "Save");
}

TEST_F (PresetBarTest, AnUnreadableUserFileIsNeitherReplacedNorIsTheTypedNameLost)
{
    // The folder has to exist before the test can put its own file there.
    ASSERT_TRUE (userBankFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (userBankFile().replaceWithText ("{ \"presets\": [ this is no bank"));
    juce::MemoryBlock before;
    ASSERT_TRUE (userBankFile().loadFileAsData (before));

    click ("saveButton");
    nameField().setText ("Keep me");
    clickInDialog ("Save As");
    // Only the start is compared, up to the file's path; what follows it is left open.
    EXPECT_TRUE (stripText().startsWith ("Can't read " + userBankFile().getFullPathName()));
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (nameField().getText(), "Keep me");

    juce::MemoryBlock after;
    ASSERT_TRUE (userBankFile().loadFileAsData (after));
    // Compared byte by byte, so a rewrite with the same meaning would be noticed too.
    EXPECT_EQ (after, before);
}

TEST_F (PresetBarTest, OverwriteAndDeleteChangeOnlyTheEditedPresetThoughTheFileChangedBehindTheEditor)
{
    struct Case
    {
        const char* button;
        bool restoreInBetween;
        const char* report;
    };
    const Case cases[] = {
        { "Overwrite", false, "Updated preset: B2" },
        { "Overwrite", true, "Updated preset: B2" },
        { "Delete", false, "Deleted preset: B" },
        { "Delete", true, "Deleted preset: B" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.button) + (c.restoreInBetween ? " after a restore" : ""));
        // Each case starts with an empty user bank. The reload is needed as well, because the
        // processor still holds the presets of the case before.
        userBankFile().deleteFile();
        presets().reloadUserPresets();
        for (const auto* name : { "A", "B", "C" })
            ASSERT_GE (presets().saveUserPreset (name), 0);
        const auto a = idOf ("A"), b = idOf ("B"), cId = idOf ("C");
        // Saving C has made it the current preset, and the dialog edits the current one, so B is
        // loaded first.
        presets().loadPreset (presets().indexOfId (b));

        click ("saveButton");
        ASSERT_EQ (nameField().getText(), "B");

        // Another instance drops A and adds D in front while the dialog is open.
        auto bank = juce::JSON::parse (userBankFile());
        // Points into the array that bank itself refers to, so the changes below are in the text
        // written from bank.
        auto* list = bank["presets"].getArray();
        // The file goes from A, B, C to D, B, C while the processor still holds A, B, C. Writing
        // the processor's list back would revive A and lose D.
        list->remove (0);
        // Not leaked: a DynamicObject is reference counted, and the juce::var made from it below
        // keeps it alive and frees it.
        auto* d = new juce::DynamicObject();
        d->setProperty ("id", "0000000d");
        d->setProperty ("name", "D");
        list->insert (0, juce::var (d));
        ASSERT_TRUE (userBankFile().replaceWithText (juce::JSON::toString (bank)));
        // This makes C current while the dialog still shows B, so a dialog that went by the
        // current preset would change C.
        if (c.restoreInBetween)
            presets().restoreCurrentId (cId);

        if (juce::String (c.button) == "Overwrite")
        {
            nameField().setText ("B2");
            clickInDialog ("Overwrite");
            const juce::StringArray expected { juce::String ("0000000d:D"), b + ":B2", cId + ":C" };
            EXPECT_EQ (presetsInFile(), expected);
        }
        else
        {
            // The first press turns the title into the question, the second deletes.
            clickInDialog ("Delete");
            clickInDialog ("Delete");
            const juce::StringArray expected { juce::String ("0000000d:D"), cId + ":C" };
            EXPECT_EQ (presetsInFile(), expected);
        }
        EXPECT_EQ (stripText(), c.report);
        EXPECT_FALSE (presetsInFile().joinIntoString (" ").contains (a));
    }
}
