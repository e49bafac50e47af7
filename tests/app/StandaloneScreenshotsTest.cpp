// The screenshot autorun of the built standalone application, started as a user starts it: under
// a virtual display, with a private home and working directory and the environment it reads.
#include "app/StandaloneRun.h"
#include "editor/ThemeManager.h"
#include "editor/Themes.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using test::bytesOf;
using test::kTimedOut;
using test::pictureNames;
using test::StandaloneRun;

juce::Image loadPicture (const juce::File& file)
{
    return juce::ImageFileFormat::loadFrom (file);
}

bool similar (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 && std::abs (a.getBlue() - b.getBlue()) <= 2;
}
} // namespace

TEST (StandaloneScreenshots, AFullRunPhotographsEveryTabThenTheFirstInDarkAtTwiceTheWindowsSize)
{
    StandaloneRun run;
    run.environment = { { "MVL_AUTORUN", "screenshots" }, { "MVL_SCREENSHOT_FIRST_ONLY", "true" } }; // only "1" stops early
    const auto outcome = run.start();
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

    const auto folder = run.work.getChildFile ("resources/Screenshots");
    juce::StringArray expected;
    for (const auto* tab : { "Oscillators", "Filters", "FX", "EQ", "LFOs", "Envelopes", "Settings" })
        expected.add (juce::String ("Screenshot_Desktop_") + tab + "_Dorav_Avazo.PNG");
    expected.add ("Screenshot_Desktop_Oscillators_Dark.PNG");
    expected.sort (false);
    ASSERT_EQ (pictureNames (folder), expected);

    // The standalone window shows the keyboard under the 897 x 520 canvas.
    for (const auto& name : expected)
        EXPECT_EQ (loadPicture (folder.getChildFile (name)).getBounds(), juce::Rectangle<int> (1794, 1240)) << name;

    // A corner of the canvas shows the theme's background, or the metal faceplate.
    const auto darkBackground = createDarkJuiceTheme().background;
    EXPECT_TRUE (similar (loadPicture (folder.getChildFile ("Screenshot_Desktop_Oscillators_Dark.PNG")).getPixelAt (4, 4), darkBackground));
    EXPECT_FALSE (similar (loadPicture (folder.getChildFile ("Screenshot_Desktop_Oscillators_Dorav_Avazo.PNG")).getPixelAt (4, 4), darkBackground));
}

TEST (StandaloneScreenshots, FirstOnlyRunsNameTheLayoutAndTakeTheScreensSizeTwice)
{
    // Every run here also checks a setting of the folder; the phone runs check that the autorun
    // leaves the user's theme choice in the settings file alone.
    struct Case
    {
        const char* layout;
        const char* screen;
        const char* folderSetting; // relative to the working directory, or absolute below the run's root
        bool absolute;
        const char* name;
        juce::Rectangle<int> size;
    };
    const Case cases[] = {
        { "tablet", "", "shots/tablet", false, "Screenshot_Desktop_Oscillators_Dorav_Avazo.PNG", { 1910, 1264 } },
        { "phone", "750x381", "landscape", true, "Screenshot_iPhone_Landscape_Oscillators_Dorav_Avazo.PNG", { 1500, 762 } },
        { "phone", "", "portrait/", true, "Screenshot_iPhone_Portrait_Oscillators_Dorav_Avazo.PNG", { 804, 1556 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.layout) + " " + c.screen);
        StandaloneRun run;
        const auto folderSetting = c.absolute ? run.root.getChildFile (c.folderSetting).getFullPathName() : juce::String (c.folderSetting);
        run.environment = { { "MVL_AUTORUN", "screenshots" }, { "MVL_SCREENSHOT_FIRST_ONLY", "1" }, { "MVL_LAYOUT", c.layout },
                            { "MVL_SCREENSHOT_DIR", folderSetting } };
        if (*c.screen != 0)
            run.environment["MVL_SCREEN"] = c.screen;

        const auto settingsFile = run.home.getChildFile (
            ThemeManager::getStorageOptions().getDefaultFile().getRelativePathFrom (juce::File ("~")));
        {
            juce::PropertiesFile settings (settingsFile, ThemeManager::getStorageOptions());
            settings.setValue ("theme", ThemeManager::light);
            ASSERT_TRUE (settings.save());
        }
        const auto settingsBefore = bytesOf (settingsFile);

        const auto outcome = run.start();
        ASSERT_EQ (outcome.exitCode, 0) << outcome.output;
        const auto folder = c.absolute ? juce::File (folderSetting) : run.work.getChildFile (c.folderSetting);
        ASSERT_EQ (pictureNames (folder), juce::StringArray (c.name));
        EXPECT_EQ (loadPicture (folder.getChildFile (c.name)).getBounds(), c.size);
        EXPECT_FALSE (run.work.getChildFile ("resources").exists());
        EXPECT_EQ (bytesOf (settingsFile), settingsBefore);
    }
}

TEST (StandaloneScreenshots, OnlyTheExactRequestStartsTheAutorun)
{
    StandaloneRun run;
    run.environment = { { "MVL_AUTORUN", "Screenshots" } };
    // Without the autorun the application stays open until it is stopped.
    const auto outcome = run.start (6);
    EXPECT_EQ (outcome.exitCode, kTimedOut) << outcome.output;
    EXPECT_FALSE (run.work.getChildFile ("resources").exists());
}

TEST (StandaloneScreenshots, APictureThatCannotBeWrittenEndsTheRunWithOne)
{
    struct Case
    {
        const char* name;
        bool folderSet;
        const char* folderSetting; // relative to the working directory
        bool limitFileSize;
    };
    const Case cases[] = {
        { "a folder that cannot be made", true, "blocker/shots", false },
        { "an empty folder setting", true, "", false },
        { "a file that cannot grow", false, "", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandaloneRun run;
        ASSERT_TRUE (run.work.getChildFile ("blocker").replaceWithText ("a file, not a folder"));
        run.environment = { { "MVL_AUTORUN", "screenshots" }, { "MVL_SCREENSHOT_FIRST_ONLY", "1" } };
        if (c.folderSet)
            run.environment["MVL_SCREENSHOT_DIR"] = c.folderSetting;
        run.limitFileSize = c.limitFileSize;

        const auto outcome = run.start();
        EXPECT_EQ (outcome.exitCode, 1) << outcome.output;
        EXPECT_FALSE (outcome.output.contains ("xvfb-run: error")) << outcome.output;
        if (c.limitFileSize)
        {
            // The picture was begun, and cut off at the limit.
            const auto picture = run.work.getChildFile ("resources/Screenshots/Screenshot_Desktop_Oscillators_Dorav_Avazo.PNG");
            EXPECT_TRUE (picture.existsAsFile());
            EXPECT_LE (picture.getSize(), 16 * 1024);
        }
    }
}

TEST (StandaloneScreenshots, AFailedRunKeepsItsExitCodeThroughASlowCleanUpOfTheVirtualDisplay)
{
    // On a loaded machine xvfb-run can still be removing its temporary folder when the virtual
    // display, left by the application, would signal it; an rm that takes its time stands in for
    // the load.
    StandaloneRun run;
    const auto slowTools = run.root.getChildFile ("slow-tools");
    ASSERT_TRUE (slowTools.createDirectory().wasOk());
    const auto slowRm = slowTools.getChildFile ("rm");
    ASSERT_TRUE (slowRm.replaceWithText ("#!/bin/sh\nsleep 3\nexec /bin/rm \"$@\"\n", false, false, "\n"));
    ASSERT_TRUE (slowRm.setExecutePermission (true));
    run.environment = { { "MVL_AUTORUN", "screenshots" }, { "MVL_SCREENSHOT_DIR", "" },
                        { "PATH", slowTools.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin") } };

    const auto outcome = run.start();
    EXPECT_EQ (outcome.exitCode, 1) << outcome.output;
}
