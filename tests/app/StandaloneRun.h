#pragma once

// One start of the built standalone application as a user starts it: under a virtual display, with
// a private home and working directory and the environment it reads.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>

namespace test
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

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

inline juce::StringArray pictureNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}
} // namespace test
