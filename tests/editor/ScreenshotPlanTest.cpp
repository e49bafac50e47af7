/*
 * Checks the decisions behind a screenshot run: which tab, theme and notes belong to a picture
 * number, when the run goes on, what a file is called and where it lands. For seven tabs the plan
 * has eight pictures, 0 to 6 for the tabs in order and 7 for the first tab again in the dark
 * theme. The last test changes the process environment and clears it again.
 */
#include "editor/ScreenshotPlan.h"

#include "editor/ThemeManager.h"

#include <gtest/gtest.h>

TEST (ScreenshotPlanTest, SevenTabsInTheMetalThemeThenTheFirstInDarkWithChordsOnTheSoundingPages)
{
    constexpr int tabs = 7;
    struct Case
    {
        int picture, tab, theme;
        std::array<int, 3> notes;
        bool another, anotherWhenFirstOnly;
    };
    constexpr int none = ScreenshotPlan::kNoNote;
    // The last column is the answer when only the first picture is wanted: false even after
    // picture 0.
    const Case cases[] = {
        { 0, 0, ThemeManager::redMetal, { none, none, none }, true, false },
        { 1, 1, ThemeManager::redMetal, { none, none, none }, true, false },
        { 2, 2, ThemeManager::redMetal, { 53, 60, 68 }, true, false },
        { 3, 3, ThemeManager::redMetal, { 55, 62, 70 }, true, false },
        { 4, 4, ThemeManager::redMetal, { 57, 60, 64 }, true, false },
        { 5, 5, ThemeManager::redMetal, { 58, 62, 65 }, true, false },
        { 6, 6, ThemeManager::redMetal, { none, none, none }, true, false },
        { 7, 0, ThemeManager::dark, { none, none, none }, false, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ScreenshotPlan::tabOf (c.picture, tabs), c.tab) << c.picture;
        EXPECT_EQ (ScreenshotPlan::themeOf (c.picture, tabs), c.theme) << c.picture;
        EXPECT_EQ (ScreenshotPlan::isDarkPicture (c.picture, tabs), c.theme == ThemeManager::dark) << c.picture;
        EXPECT_EQ (ScreenshotPlan::notesOf (c.picture), c.notes) << c.picture;
        // Picture 6 still has a successor although it shows the last tab, because the dark picture
        // follows; after 7 the run ends.
        EXPECT_EQ (ScreenshotPlan::continuesAfter (c.picture, tabs, false), c.another) << c.picture;
        EXPECT_EQ (ScreenshotPlan::continuesAfter (c.picture, tabs, true), c.anotherWhenFirstOnly) << c.picture;
    }
}

TEST (ScreenshotPlanTest, FileNamesNameTheLayoutTheTabAndTheTheme)
{
    struct Case
    {
        int layoutClass;
        bool portrait;
        const char* tab;
        bool dark;
        const char* name;
    };
    const Case cases[] = {
        { 0, false, "EQ", false, "Screenshot_Desktop_EQ_Dorav_Avazo.PNG" },
        { 1, false, "Oscillators", false, "Screenshot_Desktop_Oscillators_Dorav_Avazo.PNG" }, // a tablet counts as desktop
        { 2, false, "FX", false, "Screenshot_iPhone_Landscape_FX_Dorav_Avazo.PNG" },
        { 2, true, "Settings", false, "Screenshot_iPhone_Portrait_Settings_Dorav_Avazo.PNG" },
        { 0, false, "Oscillators", true, "Screenshot_Desktop_Oscillators_Dark.PNG" },
    };
    // The class number is turned into a layout name first: 0 and 1 give the same name, and in
    // class 2 the portrait flag picks between two.
    for (const auto& c : cases)
        EXPECT_EQ (ScreenshotPlan::fileName (ScreenshotPlan::layoutName (c.layoutClass, c.portrait), c.tab, c.dark), c.name);
}

TEST (ScreenshotPlanTest, TheFolderLiesBelowTheWorkingDirectoryUnlessGivenInFull)
{
    const auto workingDirectory = juce::File ("/work/place");
    struct Case
    {
        std::optional<juce::String> setting;
        std::optional<juce::String> folder;
    };
    // An unset variable and an empty one must stay apart: unset takes the default folder, empty
    // gives none.
    const Case cases[] = {
        { std::nullopt, juce::String ("/work/place/resources/Screenshots") },
        { juce::String ("shots"), juce::String ("/work/place/shots") },
        { juce::String ("out/shots/"), juce::String ("/work/place/out/shots") },
        { juce::String ("../elsewhere"), juce::String ("/work/elsewhere") },
        { juce::String ("/tmp/pictures"), juce::String ("/tmp/pictures") },
        { juce::String(), std::nullopt }, // set but empty: no folder, and the run fails
    };
    for (const auto& c : cases)
    {
        const auto folder = ScreenshotPlan::folder (c.setting, workingDirectory);
        // Stopping on a mismatch keeps the comparison below from dereferencing an expected folder
        // that is not there.
        ASSERT_EQ (folder.has_value(), c.folder.has_value()) << c.setting.value_or ("(unset)");
        if (folder.has_value())
        {
            EXPECT_EQ (folder->getFullPathName(), *c.folder);
        }
    }
}

TEST (ScreenshotPlanTest, TheAutorunAndItsSettingsAreReadFromTheEnvironmentOfTheStandaloneApplicationOnly)
{
    // The final check depends on this: the test program is no standalone application, so
    // requested() has to refuse even with the variable set.
    ASSERT_FALSE (juce::JUCEApplicationBase::isStandaloneApp());
    setenv ("MVL_TEST_SETTING", "", 1);
    EXPECT_EQ (ScreenshotPlan::environmentValue ("MVL_TEST_SETTING"), juce::String());
    unsetenv ("MVL_TEST_SETTING");
    EXPECT_EQ (ScreenshotPlan::environmentValue ("MVL_TEST_SETTING"), std::nullopt);

    setenv ("MVL_AUTORUN", "screenshots", 1);
    EXPECT_FALSE (ScreenshotPlan::requested());
    // The environment belongs to the whole process, so the variable must not stay behind for later
    // tests.
    unsetenv ("MVL_AUTORUN");
}
