// What the musician is told when the user preset file stands in the way: in the browser's User
// section, in the message strip when the browser opens, and after a refused save, overwrite or
// delete; and that the file is left exactly as it was.
#include "editor/EditorFixture.h"
#include "support/ComponentSearch.h"
#include "support/DamagedUserBank.h"
#include "support/UserBankFiles.h"
#include "support/UserBankWorker.h"

#include <gtest/gtest.h>

namespace
{
const juce::String kNoUserPresets = "No user presets yet";
const juce::String kUnreadableSection = "User preset file unreadable";

class PresetFileTest : public test::UserBankEditorTest
{
protected:
    void click (const juce::String& id)
    {
        part<juce::Button> (id).triggerClick();
        dispatch (20);
    }

    SavePresetDialog& dialog() { return part<SavePresetDialog> ("saveDialog"); }
    juce::TextEditor& nameField() { return *test::findChild<juce::TextEditor> (dialog()); }

    void clickInDialog (const juce::String& caption)
    {
        test::buttonWithText (dialog(), caption).triggerClick();
        dispatch (20);
    }

    DropdownPanel& openBrowser()
    {
        part<PanelComboBox> ("presetSelector").showPopup();
        return part<DropdownPanel> ("presetPanel");
    }

    void closeBrowser()
    {
        part<DropdownPanel> ("presetPanel").keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        dispatch();
    }

    juce::String unreadableReport()
    {
        return "Can't read " + userBankFile().getFullPathName() + " - left as is; move or repair it to save.";
    }

    juce::String notWrittenReport() { return "Could not write the user preset file " + userBankFile().getFullPathName(); }
};

class UnreadableFileTest : public PresetFileTest, public ::testing::WithParamInterface<test::BankDamage>
{
};

std::string damageName (const ::testing::TestParamInfo<test::BankDamage>& info)
{
    return juce::String (test::describe (info.param)).replaceCharacter (' ', '_').toStdString();
}
} // namespace

TEST_F (PresetFileTest, AMissingOrEmptyFileIsAnEmptyUserSectionAndNothingIsReported)
{
    for (const bool withEmptyFile : { false, true })
    {
        SCOPED_TRACE (withEmptyFile ? "empty file" : "no file");
        if (withEmptyFile)
        {
            ASSERT_TRUE (userBankFile().getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (userBankFile().replaceWithText ("{ \"presets\": [] }"));
        }
        editor->showMessage ("Before", {});

        auto& browser = openBrowser();
        browser.showSection (true);
        EXPECT_TRUE (browser.entries().empty());
        EXPECT_EQ (browser.emptyText, kNoUserPresets);
        EXPECT_EQ (stripText(), "Before");
        closeBrowser();
    }
}

TEST_P (UnreadableFileTest, TheBrowserAndEveryRefusedChangeSayWhereTheFileIsAndThatItWasLeftAlone)
{
    // A user preset is open in the edit dialog when the file goes bad behind the editor's back.
    ASSERT_GE (presets().saveUserPreset ("Mine"), 0);
    presets().currentIsUser = true;
    click ("saveButton");
    ASSERT_EQ (nameField().getText(), "Mine");
    if (! test::damageUserBank (userBankFile(), GetParam()))
        GTEST_SKIP() << "this user reads files without read permission";
    const auto before = test::fingerprint (userBankFile());

    nameField().setText ("Renamed");
    clickInDialog ("Overwrite");
    EXPECT_EQ (stripText(), unreadableReport());
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (nameField().getText(), "Renamed");

    clickInDialog ("Delete");
    editor->showMessage ("Before", {});
    clickInDialog ("Delete");
    EXPECT_EQ (stripText(), unreadableReport());
    EXPECT_TRUE (dialog().isVisible());
    clickInDialog ("Cancel");

    // The browser opens on the User section, where the preset was, and says why it is empty.
    editor->showMessage ("Before", {});
    auto& browser = openBrowser();
    EXPECT_TRUE (browser.entries().empty());
    EXPECT_EQ (browser.emptyText, kUnreadableSection);
    EXPECT_EQ (stripText(), unreadableReport());
    browser.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    editor->showMessage ("Before", {});
    browser.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (stripText(), unreadableReport());
    closeBrowser();

    // Saving the sound as a new preset is refused the same way, and the typed name stays.
    click ("saveButton");
    nameField().setText ("Keep me");
    clickInDialog ("Save As");
    EXPECT_EQ (stripText(), unreadableReport());
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (nameField().getText(), "Keep me");

    EXPECT_EQ (test::fingerprint (userBankFile()), before);
}

INSTANTIATE_TEST_SUITE_P (Damages, UnreadableFileTest, ::testing::ValuesIn (test::kAllBankDamages), damageName);

TEST_F (PresetFileTest, AReadOnlyFolderIsSaidToStopEveryChangeAndNamesTheFile)
{
    ASSERT_GE (presets().saveUserPreset ("Mine"), 0);
    presets().currentIsUser = true;
    const auto before = test::fingerprint (userBankFile());
    const test::ReadOnlyFolder readOnly (userBankFile().getParentDirectory());
    if (readOnly.stillWritable())
        GTEST_SKIP() << "this user may write into a read-only folder";

    click ("saveButton");
    for (const auto* caption : { "Save As", "Overwrite" })
    {
        editor->showMessage ("Before", {});
        clickInDialog (caption);
        EXPECT_EQ (stripText(), notWrittenReport()) << caption;
    }
    clickInDialog ("Delete");
    clickInDialog ("Delete");
    EXPECT_EQ (stripText(), notWrittenReport());
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (test::fingerprint (userBankFile()), before);

    // The file itself reads well, so the browser lists its preset and reports nothing.
    editor->showMessage ("Before", {});
    EXPECT_EQ (openBrowser().entries().size(), 1u);
    EXPECT_EQ (stripText(), "Before");
    closeBrowser();
}

TEST_F (PresetFileTest, AFolderThatCannotBeMadeIsSaidToStopTheSaveAndNamesTheFile)
{
    // A file where the preset folder should be, which even a user who may write anywhere cannot pass.
    const auto folder = userBankFile().getParentDirectory();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    click ("saveButton");
    nameField().setText ("Lost");
    clickInDialog ("Save As");
    EXPECT_EQ (stripText(), notWrittenReport());
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (folder.loadFileAsString(), "in the way");
}

TEST_F (PresetFileTest, APresetGoneFromTheFileAsksToTryAgainWhichThenSavesItAnew)
{
    ASSERT_GE (presets().saveUserPreset ("Mine"), 0);
    presets().currentIsUser = true;
    click ("saveButton");

    // Another instance deletes the preset while this dialog still edits it.
    ASSERT_TRUE (userBankFile().replaceWithText ("{ \"presets\": [] }"));
    clickInDialog ("Overwrite");
    EXPECT_EQ (stripText(), "Could not update the preset file. Please try again.");
    clickInDialog ("Cancel");

    // Opened again, the dialog knows the preset is gone and saves the sound as a new one.
    click ("saveButton");
    nameField().setText ("Mine");
    clickInDialog ("Save As");
    EXPECT_EQ (stripText(), "Saved preset: Mine");
    EXPECT_FALSE (dialog().isVisible());
}

TEST_F (PresetFileTest, ABankKeptBusyByAnotherProgramIsSaidSoAndChangesNothingUntilItIsFree)
{
    ASSERT_GE (presets().saveUserPreset ("Mine"), 0);
    presets().currentIsUser = true;
    const auto before = test::fileBytes (userBankFile());

    {
        const test::OtherProgramHoldingTheBank otherProgram (userBankFile());
        ASSERT_TRUE (otherProgram.isHolding());

        click ("saveButton");
        nameField().setText ("Renamed");
        for (const auto* caption : { "Save As", "Overwrite" })
        {
            editor->showMessage ("Before", {});
            clickInDialog (caption);
            EXPECT_EQ (stripText(), "The user preset file is busy in another program - nothing was changed. Please try again.")
                << caption;
            EXPECT_EQ (part<MessageStrip> ("messageStrip").laidOutText (stripText()), stripText()) << "reads whole";
            EXPECT_TRUE (dialog().isVisible()) << caption;
            EXPECT_EQ (nameField().getText(), "Renamed") << caption;
        }
        EXPECT_EQ (test::fileBytes (userBankFile()), before);
    }

    clickInDialog ("Overwrite");
    EXPECT_EQ (stripText(), "Updated preset: Renamed");
    EXPECT_FALSE (dialog().isVisible());
}
