/*
 * Lets the test binary act as another program at the user bank: a worker that changes the bank on
 * a shared timetable, or a holder that keeps its lock. Both roles are registered under their flags
 * during static initialisation. A worker gets its arguments from userBankWorkerArguments and then
 * talks to its parent through the ready, go and report files in the home folder. The holder is
 * started, awaited and killed by OtherProgramHoldingTheBank, which reads one word from its output.
 */
#include "support/UserBankWorker.h"

#include "support/ChildRoles.h"

#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"
#include "processor/UserBankLock.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace
{
// The first arguments that make the test binary a worker, or a holder of a bank's lock.
constexpr const char* kUserBankWorkerFlag = "--user-bank-worker";
constexpr const char* kHoldUserBankLockFlag = "--hold-user-bank-lock";

constexpr int kLongestWaitForGoMs = 60000;
constexpr int kLongestWaitForHolderMs = 20000;

juce::String doneLine (const char* action, const juce::String& id, const juce::String& name)
{
    return juce::String (action) + " " + id + " " + name + "\n";
}

// One change of the timetable, reported as done with its id, or as failed with the reason.
juce::String act (PresetManager& presets, const juce::String& action, int pairing, int round, int worker)
{
    const auto name = juce::String::formatted ("w%d-p%d-r%d", worker, pairing, round);
    const auto seeded = test::seededPresetId (pairing, round, worker);

    if (action == "save")
    {
        // A negative index means the save failed; otherwise it finds the new preset's id in
        // getIds().
        const int index = presets.saveUserPreset (name);
        if (index >= 0)
            return doneLine ("save", presets.getIds()[index], name);
    }
    else if (action == "delete")
    {
        if (presets.deleteUserPreset (seeded))
            return doneLine ("delete", seeded, {});
    }
    else if (presets.overwriteUserPreset (seeded, name))
        return doneLine ("overwrite", seeded, name);

    return "failed " + action + " " + juce::String (static_cast<int> (presets.getLastUpdateFailure())) + "\n";
}

int work (int worker, const juce::File& home, int rounds, int periodMs)
{
    SynthAudioProcessor processor;
    auto& presets = processor.getPresetManager();

    // Created only once the processor exists, so its start-up time does not eat into the
    // timetable.
    home.getChildFile ("ready-" + juce::String (worker)).create();

    const auto go = home.getChildFile ("go");
    for (int waited = 0; ! go.existsAsFile(); waited += 2)
    {
        if (waited > kLongestWaitForGoMs)
            return 3;
        juce::Thread::sleep (2);
    }

    const auto start = go.loadFileAsString().getLargeIntValue();
    const auto report = home.getChildFile ("report-" + juce::String (worker));
    const int pairings = static_cast<int> (std::size (test::kBankPairings));

    for (int step = 0; step < pairings * rounds; ++step)
    {
        // All rounds of one pairing run before the next pairing: with 10 rounds, step 23 is
        // pairing 2, round 3.
        const int pairing = step / rounds;
        const int round = step % rounds;

        // Both workers wait for the same moment, so their changes meet.
        const auto due = start + static_cast<juce::int64> (step) * periodMs;
        // The due time counts from the common start, so a slow step does not shift the later ones;
        // a worker that is behind goes on at once.
        while (juce::Time::currentTimeMillis() < due)
            juce::Thread::sleep (1);

        const auto& roles = test::kBankPairings[pairing];
        report.appendText (act (presets, worker == 0 ? roles.first : roles.second, pairing, round, worker));
    }

    return 0;
}

// Runs the worker the arguments name (see userBankWorkerArguments).
int runUserBankWorker (int argc, char** argv)
{
    if (argc < 6)
        return 2;

    const juce::File home (juce::String::fromUTF8 (argv[3]));
    // Set before JUCE and the processor start, so that their first look at the environment already
    // finds the shared home; the 1 replaces inherited values.
    setenv ("HOME", argv[3], 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juce;
    return work (std::atoi (argv[2]), home, std::atoi (argv[4]), std::atoi (argv[5]));
}

// Holds the lock of the bank the arguments name until the process is killed.
int holdUserBankLock (int argc, char** argv)
{
    if (argc < 3)
        return 2;

    const UserBankLock lock (juce::File (juce::String::fromUTF8 (argv[2])), 0);

    if (lock.getState() != UserBankLock::State::held)
        return 1;

    // The parent reads this line as the sign that the lock is taken.
    std::puts ("holding");
    // Output to a pipe is buffered and this process never exits by itself, so without the flush
    // the parent would not see the word.
    std::fflush (stdout);

    for (;;)
        juce::Thread::sleep (1000);
}

const bool rolesRegistered = test::registerChildRole (kUserBankWorkerFlag, runUserBankWorker)
                          && test::registerChildRole (kHoldUserBankLockFlag, holdUserBankLock);
} // namespace

// The worker is bit 0, the round starts at bit 1 and the pairing at bit 12, so ids stay distinct
// while rounds are below 2048. Pairing 2, round 3, worker 1 gives 0x2007, hence "5e002007".
juce::String test::seededPresetId (int pairing, int round, int worker)
{
    return "5e" + juce::String::toHexString ((pairing << 12) | (round << 1) | worker).paddedLeft ('0', 6);
}

juce::StringArray test::userBankWorkerArguments (int worker, const juce::File& home, int rounds, int periodMs)
{
    return { kUserBankWorkerFlag, juce::String (worker), home.getFullPathName(), juce::String (rounds), juce::String (periodMs) };
}

test::OtherProgramHoldingTheBank::OtherProgramHoldingTheBank (const juce::File& bank)
{
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    if (! process.start (juce::StringArray { executable, kHoldUserBankLockFlag, bank.getFullPathName() }, juce::ChildProcess::wantStdOut))
        return;

    // Zeroed and one byte longer than "holding", so the word stays terminated after 7 bytes, even
    // when they arrive in pieces.
    char word[8] {};
    const auto deadline = juce::Time::getMillisecondCounter() + kLongestWaitForHolderMs;
    int read = 0;

    while (read < 7 && process.isRunning() && juce::Time::getMillisecondCounter() < deadline)
        read += process.readProcessOutput (word + read, 7 - read);

    holding = juce::String (word) == "holding";
}

test::OtherProgramHoldingTheBank::~OtherProgramHoldingTheBank()
{
    // The holder loops for ever, so it must be killed first; the wait then lets the process end
    // before the test goes on.
    process.kill();
    process.waitForProcessToFinish (kLongestWaitForHolderMs);
}
