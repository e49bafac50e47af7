// The screenshot autorun of the built standalone application, started as a user starts it: under
// a virtual display, with a private home and working directory and the environment it reads.
#include "editor/ThemeManager.h"
#include "editor/Themes.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace
{
constexpr int kTimedOut = 124; // what `timeout` returns for an application it had to stop

struct Outcome
{
    int exitCode = -1;
    juce::String output;
};

// One start of the application in a folder of its own, removed afterwards.
class StandaloneRun
{
public:
    StandaloneRun()
    {
        EXPECT_TRUE (home.createDirectory().wasOk());
        EXPECT_TRUE (work.createDirectory().wasOk());
    }

    ~StandaloneRun() { root.deleteRecursively(); }

    StandaloneRun (const StandaloneRun&) = delete;
    StandaloneRun& operator= (const StandaloneRun&) = delete;

    // Starts the application and waits until it ends, or is stopped after the given time.
    Outcome start (int secondsAllowed = 40)
    {
        // Another virtual display may take the same number at the same moment; xvfb-run then
        // gives up before the application starts, and the start is simply tried again.
        Outcome outcome;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            outcome = startOnce (secondsAllowed);
            if (! outcome.output.contains ("Xvfb failed to start"))
                break;
        }
        return outcome;
    }

    std::map<juce::String, juce::String> environment;
    bool limitFileSize = false;

    const juce::File root = juce::File::createTempFile ("morvala-app");
    const juce::File home = root.getChildFile ("home");
    const juce::File work = root.getChildFile ("work");

private:
    Outcome startOnce (int secondsAllowed)
    {
        // env starts the application in the working directory with a clean set of the variables.
        juce::StringArray command { "env", "-C", work.getFullPathName() };
        for (const auto* name : { "MVL_AUTORUN", "MVL_LAYOUT", "MVL_SCREEN", "MVL_SCREENSHOT_DIR", "MVL_SCREENSHOT_FIRST_ONLY" })
            command.addArray ({ "-u", name });
        command.add ("HOME=" + home.getFullPathName());
        command.add ("XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName());
        command.add ("XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName());
        for (const auto& [name, value] : environment)
            command.add (name + "=" + value);

        // Without -noreset the virtual display resets when the application leaves and then
        // signals xvfb-run, which traps the signal; if that lands during xvfb-run's own clean-up,
        // its shell takes the application's exit code for that of the clean-up's rm, and a run
        // that rightly ended with 1 reports "problem while cleaning up" and 5 instead.
        command.addArray ({ MORVALA_XVFB_RUN, "-a", "-s", "-screen 0 1920x1200x24 -noreset" });
        command.addArray ({ "timeout", "-k", "5", juce::String (secondsAllowed) });
        if (limitFileSize)
            // The application may write 16 KB per file; past that a write fails instead of
            // ending the process.
            command.addArray ({ "sh", "-c", "trap '' XFSZ; ulimit -f 16; exec \"$0\"" });
        command.add (MORVALA_STANDALONE_APP);

        juce::ChildProcess process;
        Outcome outcome;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return outcome;
        outcome.output = process.readAllProcessOutput();
        // The output can close a moment before the process has ended, and asked too early the
        // framework reports 0 for a process still running: wait for the end first.
        process.waitForProcessToFinish ((secondsAllowed + 10) * 1000);
        outcome.exitCode = (int) process.getExitCode();
        return outcome;
    }
};

juce::StringArray pictureNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

juce::Image loadPicture (const juce::File& file)
{
    return juce::ImageFileFormat::loadFrom (file);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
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

TEST (StandaloneScreenshots, DamagedSettingsFilesNoLongerStopTheApplication)
{
    const auto repeated = [] (const char* piece, int times) {
        juce::MemoryOutputStream text;
        for (int i = 0; i < times; ++i)
            text << piece;
        return text.toString().toStdString();
    };
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>";

    // Each crashed the application at every start.
    const std::pair<const char*, std::string> damaged[] {
        // The framework's reader recursed through each level until the stack ran out.
        { "nested 50 000 levels deep", header + repeated ("<VALUE>", 50000) + "</PROPERTIES>" },
        // The reader takes a byte that is no UTF-8 with the bytes after it, the close among them.
        { "levels behind a byte that is no UTF-8", header + "\xc1</PROPERTIES>" + repeated ("<b>", 40000) },
        // The audio device's value is read as XML once more.
        { "a value holding 40 000 levels", header + "<VALUE name=\"audioSetup\" val=\"" + repeated ("<a>", 40000) + "\"/></PROPERTIES>" },
    };

    for (const auto& [what, text] : damaged)
    {
        SCOPED_TRACE (what);
        const juce::MemoryBlock written (text.data(), text.size());

        StandaloneRun run;
        run.environment = { { "MVL_AUTORUN", "screenshots" }, { "MVL_SCREENSHOT_FIRST_ONLY", "1" } };
        const auto applicationSettings = run.home.getChildFile (".config/Morvala.settings");
        const auto editorSettings = run.home.getChildFile (
            ThemeManager::getStorageOptions().getDefaultFile().getRelativePathFrom (juce::File ("~")));
        for (const auto& file : { applicationSettings, editorSettings })
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithData (written.getData(), written.getSize()));
        }

        const auto outcome = run.start();
        ASSERT_EQ (outcome.exitCode, 0) << outcome.output.substring (0, 2000);
        EXPECT_EQ (pictureNames (run.work.getChildFile ("resources/Screenshots")).size(), 1);

        // The application's own file is set aside whole, and said so; the editor's is left as it is.
        EXPECT_TRUE (outcome.output.contains ("set aside as Morvala.settings.unreadable")) << outcome.output.substring (0, 2000);
        EXPECT_TRUE (bytesOf (applicationSettings.getSiblingFile ("Morvala.settings.unreadable")) == written);
        EXPECT_TRUE (bytesOf (editorSettings) == written);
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
