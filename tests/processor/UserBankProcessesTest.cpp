// Two programs changing the user bank at the same moments, as a host and the standalone
// application do, or a host that runs each plug-in in a process of its own: every change either
// program reports as done is in the bank they leave behind.
#include <gtest/gtest.h>

#include "support/UserBankFiles.h"
#include "support/UserBankWorker.h"

#include <iterator>
#include <map>

namespace
{
// Of each pairing. A change in the sanitizer builds takes several times as long, so they run fewer
// rounds and stay quick; the normal build runs them all.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRounds = 12;
#else
constexpr int kRounds = 50;
#endif
constexpr int kPeriodMs = 25;  // between rounds: time for one change in a small bank
constexpr int kWorkers = 2;
constexpr int kStartDelayMs = 300;
constexpr int kLongestRunMs = 120000;

struct Change
{
    juce::String action, id, name;
};

juce::File bankIn (const juce::File& home)
{
    return home.getChildFile (".config/VantrelAudio/Morvala/synth_presets_user.json");
}

// The presets each worker deletes or overwrites, put in the bank before either starts.
bool seedBank (const juce::File& home)
{
    juce::Array<juce::var> presets;
    const int pairings = static_cast<int> (std::size (test::kBankPairings));

    for (int pairing = 0; pairing < pairings; ++pairing)
        for (int round = 0; round < kRounds; ++round)
            for (int worker = 0; worker < kWorkers; ++worker)
                presets.add (test::makeUserPreset (test::seededPresetId (pairing, round, worker), "seeded", { { "f1Cutoff", 900 } }));

    auto* root = new juce::DynamicObject();
    root->setProperty ("presets", presets);
    const auto bank = bankIn (home);
    return bank.getParentDirectory().createDirectory().wasOk() && bank.replaceWithText (juce::JSON::toString (juce::var (root)));
}

std::vector<Change> changesReported (const juce::File& report, juce::StringArray& failures)
{
    std::vector<Change> done;

    for (const auto& line : juce::StringArray::fromLines (report.loadFileAsString()))
    {
        const auto words = juce::StringArray::fromTokens (line, " ", {});

        if (words[0] == "failed")
            failures.add (line);
        else if (words.size() >= 2)
            done.push_back ({ words[0], words[1], words[2] });
    }

    return done;
}

// The bank's presets by id, with their names.
std::map<juce::String, juce::String> presetsByIdIn (const juce::File& bank)
{
    std::map<juce::String, juce::String> byId;
    const auto parsed = juce::JSON::parse (bank.loadFileAsString());

    if (const auto* list = parsed.getProperty ("presets", {}).getArray())
        for (const auto& preset : *list)
            byId[preset["id"].toString()] = preset["name"].toString();

    return byId;
}
} // namespace

TEST (UserBankProcesses, EveryChangeEitherProgramReportsDoneIsInTheBankTheyLeave)
{
    const auto home = juce::File::createTempFile ("").getSiblingFile ("morvala-two-programs-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    ASSERT_TRUE (home.createDirectory().wasOk());
    ASSERT_TRUE (seedBank (home));

    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    juce::OwnedArray<juce::ChildProcess> workers;

    for (int worker = 0; worker < kWorkers; ++worker)
    {
        auto arguments = test::userBankWorkerArguments (worker, home, kRounds, kPeriodMs);
        arguments.insert (0, executable);
        ASSERT_TRUE (workers.add (new juce::ChildProcess())->start (arguments, juce::ChildProcess::wantStdErr));
    }

    // Both have their processors built before the clock starts.
    for (int waited = 0; waited < kLongestRunMs; waited += 5)
    {
        if (home.getChildFile ("ready-0").exists() && home.getChildFile ("ready-1").exists())
            break;
        juce::Thread::sleep (5);
    }
    ASSERT_TRUE (home.getChildFile ("go").replaceWithText (juce::String (juce::Time::currentTimeMillis() + kStartDelayMs)));

    for (auto* worker : workers)
    {
        ASSERT_TRUE (worker->waitForProcessToFinish (kLongestRunMs));
        EXPECT_EQ (worker->getExitCode(), 0u) << worker->readAllProcessOutput();
    }

    const auto bank = presetsByIdIn (bankIn (home));
    juce::StringArray failures;
    int checked = 0;

    for (int worker = 0; worker < kWorkers; ++worker)
    {
        for (const auto& change : changesReported (home.getChildFile ("report-" + juce::String (worker)), failures))
        {
            ++checked;
            const auto found = bank.find (change.id);

            if (change.action == "delete")
                EXPECT_TRUE (found == bank.end()) << "deleted, but back again: " << change.id;
            else if (found == bank.end())
                ADD_FAILURE() << change.action << " reported done, but lost: " << change.id << " " << change.name;
            else
                EXPECT_EQ (found->second, change.name) << change.action << " reported done, but undone: " << change.id;
        }
    }

    // With the bank locked from each read to its write, waiting is short and nothing fails.
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("; ");
    EXPECT_EQ (checked + failures.size(), kWorkers * kRounds * static_cast<int> (std::size (test::kBankPairings)));

    home.deleteRecursively();
}
