/*
 * Checks how the theme is chosen, announced, stored and turned into component colours. A
 * ThemeManager reads the settings file when it is built, setTheme changes the state in memory and
 * calls the listeners, and saveSettings writes the file, so the storage tests build a second
 * manager or a PropertiesFile to see what reached the disk. The settings tests share one real path
 * below the home directory and clear it around each test. The colour tests work on the
 * process-wide manager instead, as ThemeColors takes no manager as argument.
 */
#include "editor/ThemeManager.h"

#include "support/DamagedUserBank.h"
#include "support/EditorDefaults.h"

#include <gtest/gtest.h>

namespace
{
struct CountingListener : ThemeManager::Listener
{
    void themeChanged() override { ++calls; }
    int calls = 0;
};

// Spelled out here rather than taken from getStorageOptions, so that comparing the two later
// checks the real location.
juce::File settingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("VantrelAudio/Morvala.ui.props");
}

// Each test starts and ends without a settings file, so a manager built here (standing for a
// program start) and the process-wide one both start from theme 3.
class ThemeSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { removeSettings(); }
    void TearDown() override { removeSettings(); }

    // Deletes the folder too, but only once it is empty, so other files in it survive. A missing
    // file or folder is fine, which lets SetUp, TearDown and the loops call this whether or not
    // anything was saved.
    static void removeSettings()
    {
        settingsFile().deleteFile();
        const auto folder = settingsFile().getParentDirectory();
        if (folder.isDirectory() && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
            folder.deleteFile();
    }

    // Takes text so that values which are no number can be stored. A failed ASSERT returns from
    // this helper only, and the calling test carries on.
    static void writeSettings (const juce::String& theme)
    {
        juce::PropertiesFile settings (ThemeManager::getStorageOptions());
        settings.setValue ("theme", theme);
        ASSERT_TRUE (settings.save());
    }
};
} // namespace

TEST_F (ThemeSettingsTest, SetThemeChoosesTheRecordAndTellsTheListenersOnlyOfAChange)
{
    struct Case
    {
        int start, requested;
        int expectedId;
        const char* expectedName;
        int expectedCalls;
    };
    // Ids outside 1 to 3 end up as 3. Whether anything changed is judged by the requested id: 3 to
    // 3 makes no call, while 3 to 7 makes one although the theme is 3 before and after. Going from
    // 1 to 3 also calls, even though both use the same record.
    const Case cases[] = {
        { 3, 3, 3, "Vode Rovov", 0 }, { 3, 2, 2, "Light", 1 },      { 3, 0, 3, "Vode Rovov", 1 },
        { 3, 7, 3, "Vode Rovov", 1 }, { 2, 7, 3, "Vode Rovov", 1 }, { 1, 3, 3, "Vode Rovov", 1 },
        { 2, 1, 1, "Vode Rovov", 1 }, { 1, 2, 2, "Light", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " -> " + juce::String (c.requested));
        ThemeManager manager;
        manager.setTheme (c.start);
        // A copy, not a reference, so it still holds the old record after the next setTheme.
        const auto before = manager.activeTheme;

        // Added after the first setTheme, so that call is not counted. The listener dies before
        // the manager, being declared later, and is therefore removed at the end of the round.
        CountingListener listener;
        manager.addListener (&listener);
        manager.setTheme (c.requested);

        EXPECT_EQ (manager.currentTheme, c.expectedId);
        EXPECT_EQ (manager.activeTheme.name, c.expectedName);
        EXPECT_EQ (manager.activeTheme, juce::String (c.expectedName) == "Light" ? createLightTheme() : createDarkJuiceTheme());
        EXPECT_EQ (listener.calls, c.expectedCalls);
        if (c.start == ThemeManager::dark && c.requested == ThemeManager::redMetal)
        {
            EXPECT_EQ (manager.activeTheme, before); // the two dark ids share one record
        }
        manager.removeListener (&listener);
    }
}

TEST_F (ThemeSettingsTest, ListenersAreCalledOnceEachAndNullIsIgnored)
{
    ThemeManager manager;
    CountingListener first, second;
    manager.addListener (nullptr);
    manager.addListener (&first);
    // A second registration adds no second call, and the single removeListener further down is
    // enough to end the calls.
    manager.addListener (&first);
    manager.addListener (&second);

    manager.setTheme (ThemeManager::light);
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);

    manager.removeListener (&first);
    manager.setTheme (ThemeManager::dark);
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 2);
    manager.removeListener (&second);
}

TEST_F (ThemeSettingsTest, ASavedThemeIsWhereTheNextStartFindsIt)
{
    {
        ThemeManager manager;
        manager.setTheme (ThemeManager::light);
        manager.saveSettings();
    }

    const auto file = settingsFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file, ThemeManager::getStorageOptions().getDefaultFile());
    EXPECT_TRUE (file.isAChildOf (juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}))));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");

    juce::PropertiesFile stored (ThemeManager::getStorageOptions());
    // The defaults passed here differ from the expected values, so a missing key cannot pass as a
    // stored one.
    EXPECT_EQ (stored.getIntValue ("theme", -1), 2);
    ASSERT_TRUE (stored.containsKey ("developmentMode"));
    EXPECT_FALSE (stored.getBoolValue ("developmentMode", true));

    ThemeManager restarted;
    EXPECT_EQ (restarted.currentTheme, ThemeManager::light);
    EXPECT_EQ (restarted.activeTheme, createLightTheme());
    EXPECT_FALSE (restarted.developmentMode);
}

TEST_F (ThemeSettingsTest, AStoredThemeThatIsNoThemeStartsInTheme3)
{
    for (const auto* stored : { "abc", "0", "9" })
    {
        SCOPED_TRACE (stored);
        writeSettings (stored);
        ThemeManager manager;
        EXPECT_EQ (manager.currentTheme, ThemeManager::redMetal);
        EXPECT_EQ (manager.activeTheme, createDarkJuiceTheme());
    }
}

TEST_F (ThemeSettingsTest, ASettingsFileTheFrameworkCannotOpenIsTreatedAsAbsentUntilAThemeIsChosen)
{
    const auto repeated = [] (const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // The file names theme 2 before the damage begins, so a manager that used a partly read file
    // would start in light instead of theme 3.
    const std::string start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"theme\" val=\"2\"/>";

    const std::pair<const char*, std::string> damaged[] {
        // 200 KB: the framework's reader recursed until the stack ran out, at start or as a host
        // opened the editor.
        { "nested 33 000 levels deep", start + repeated ("<a>", 33000) + repeated ("</a>", 33000) + "</PROPERTIES>" },
        // The framework's reader went round for ever.
        { "an instruction with text after it", start + "<?x?>y</PROPERTIES>" },
        // The reader takes a byte that is no UTF-8 with the bytes after it, and the close with them.
        { "levels behind a byte that is no UTF-8", start + "\xc1</PROPERTIES>" + repeated ("<b>", 40000) },
        // Saving parses every value as XML once more.
        { "a value holding 40 000 levels", start + "<VALUE name=\"x\" val=\"" + repeated ("<a>", 40000) + "\"/></PROPERTIES>" },
    };

    for (const auto& [what, text] : damaged)
    {
        SCOPED_TRACE (what);
        // removeSettings at the end of the previous round may have taken the folder away, and
        // replaceWithData does not create it.
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
        const juce::MemoryBlock written (text.data(), text.size());
        ASSERT_TRUE (settingsFile().replaceWithData (written.getData(), written.getSize()));
        const auto bytesNow = [] {
            juce::MemoryBlock bytes;
            settingsFile().loadFileAsData (bytes);
            return bytes;
        };

        {
            // Building the manager must not repair or rewrite the file: its bytes stay as they are
            // until a choice is saved.
            ThemeManager manager;
            EXPECT_EQ (manager.currentTheme, ThemeManager::redMetal);
            EXPECT_TRUE (bytesNow() == written);

            // A choice that cannot be written leaves the file as it was.
            test::ReadOnlyFolder readOnly (settingsFile().getParentDirectory());
            // Permission bits do not hold back every account, root on Linux for one, so this part
            // runs only where the folder really refuses writes.
            if (! readOnly.stillWritable())
            {
                manager.setTheme (ThemeManager::dark);
                manager.saveSettings();
                EXPECT_TRUE (bytesNow() == written);
            }
        }

        ThemeManager manager;
        manager.setTheme (ThemeManager::light);
        manager.saveSettings();
        EXPECT_EQ (ThemeManager().currentTheme, ThemeManager::light);
        // One file means the save left no temporary or backup copy beside it.
        EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
        removeSettings();
    }
}

TEST_F (ThemeSettingsTest, ASaveKeepsTheOtherValuesOfAReadableFile)
{
    {
        juce::PropertiesFile settings (ThemeManager::getStorageOptions());
        settings.setValue ("theme", ThemeManager::dark);
        // Stands for a value the theme has nothing to do with; the save must carry it over rather
        // than write a file with only its own keys.
        settings.setValue ("windowWidth", 1280);
        ASSERT_TRUE (settings.save());
    }

    ThemeManager manager;
    EXPECT_EQ (manager.currentTheme, ThemeManager::dark);
    manager.setTheme (ThemeManager::light);
    manager.saveSettings();

    juce::PropertiesFile stored (ThemeManager::getStorageOptions());
    EXPECT_EQ (stored.getIntValue ("theme", -1), ThemeManager::light);
    EXPECT_EQ (stored.getIntValue ("windowWidth", -1), 1280);
}

// Keys that differ only in case are different keys to the framework's properties file, and so to
// Morvala: in either order, "theme" is read and "THEME" kept.
TEST_F (ThemeSettingsTest, KeysAreReadWithTheirCaseAsTheFrameworkReadsThem)
{
    for (const bool upperFirst : { false, true })
    {
        SCOPED_TRACE (upperFirst ? "THEME first" : "theme first");
        {
            juce::PropertiesFile settings (ThemeManager::getStorageOptions());
            // Both orders are written, so neither taking the first match nor the last one
            // regardless of case would pass twice.
            if (upperFirst)
                settings.setValue ("THEME", ThemeManager::dark);
            settings.setValue ("theme", ThemeManager::light);
            if (! upperFirst)
                settings.setValue ("THEME", ThemeManager::dark);
            ASSERT_TRUE (settings.save());
        }

        ThemeManager manager;
        EXPECT_EQ (manager.currentTheme, ThemeManager::light);
        // Theme 3 differs from both stored ids, so a save into the wrong key would show below.
        manager.setTheme (ThemeManager::redMetal);
        manager.saveSettings();

        juce::PropertiesFile stored (ThemeManager::getStorageOptions());
        EXPECT_EQ (stored.getIntValue ("theme", -1), ThemeManager::redMetal);
        EXPECT_EQ (stored.getIntValue ("THEME", -1), ThemeManager::dark);
        removeSettings();
    }
}

TEST_F (ThemeSettingsTest, OnlySavingWritesTheSettingsFile)
{
    ThemeManager manager;
    EXPECT_EQ (manager.currentTheme, ThemeManager::redMetal);
    EXPECT_FALSE (manager.developmentMode);
    EXPECT_FALSE (settingsFile().exists());
    // Not even the folder may appear from building a manager; this relies on removeSettings having
    // deleted it when it was empty.
    EXPECT_FALSE (settingsFile().getParentDirectory().exists());

    manager.setTheme (ThemeManager::light);
    EXPECT_FALSE (settingsFile().exists());

    manager.saveSettings();
    EXPECT_TRUE (settingsFile().existsAsFile());
}

TEST (ThemeColorsTest, RefreshAllChildrenRecoloursTheDirectChildrenByKind)
{
    test::ScopedEditorDefaults restore;
    ThemeManager::getInstance().setTheme (ThemeManager::light);
    // A reference into the shared manager: the theme must stay as set until the checks are done,
    // or the expected colours move with it.
    const auto& theme = ThemeManager::getInstance().activeTheme;

    juce::Component parent, group;
    juce::Label label, grandchild;
    juce::ComboBox box;
    juce::TextButton button;
    juce::ToggleButton toggle;
    juce::Slider slider;
    // group is a plain component holding a label, there to show that the refresh goes one level
    // deep.
    for (auto* child : std::initializer_list<juce::Component*> { &label, &box, &button, &toggle, &slider, &group })
        parent.addChildComponent (child);
    group.addChildComponent (grandchild);

    // Red marks what the refresh must leave alone: the nested label and the slider, whose thumb
    // colour it does not set.
    const auto untouched = juce::Colours::red;
    grandchild.setColour (juce::Label::textColourId, untouched);
    slider.setColour (juce::Slider::thumbColourId, untouched);

    ThemeColors::refreshAllChildren (parent);

    EXPECT_EQ (label.findColour (juce::Label::textColourId), theme.text);
    EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId), theme.controlFill);
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), theme.text);
    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId), theme.outline);
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), theme.controlFill);
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), theme.text);
    EXPECT_EQ (toggle.findColour (juce::ToggleButton::textColourId), theme.text);
    EXPECT_EQ (toggle.findColour (juce::ToggleButton::tickColourId), theme.accent);

    EXPECT_EQ (grandchild.findColour (juce::Label::textColourId), untouched);
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), untouched);
}

TEST (ThemeColorsTest, DropdownTextIsAmberInTheme3AndTheThemeTextElsewhere)
{
    test::ScopedEditorDefaults restore;
    auto& themes = ThemeManager::getInstance();
    // Ids 3 and 1 share one theme record, yet their dropdown text differs, so the id decides and
    // not the record alone. The values are ARGB with the alpha byte first.
    const std::pair<int, juce::uint32> expected[] = { { 3, 0xfff2ab52 }, { 1, 0xffc8c8d8 }, { 2, 0xff1f3a5c } };
    for (const auto& [id, argb] : expected)
    {
        themes.setTheme (id);
        EXPECT_EQ (ThemeColors::dropdownText().getARGB(), argb) << "theme " << id;
    }
}
