#pragma once

#include <juce_core/juce_core.h>

// Other programs at the user bank: the test binary started again as a child process, either with
// its own processor and preset manager, changing the bank on a timetable shared with another
// child, or holding the bank's lock for a while, as a program busy with a long save would.
namespace test
{
// What each round of the timetable asks of the two workers: "save", "delete" or "overwrite".
struct BankPairing
{
    const char* first;
    const char* second;
};

constexpr BankPairing kBankPairings[] { { "save", "save" },
                                        { "delete", "save" },
                                        { "overwrite", "save" },
                                        { "delete", "overwrite" } };

// The id of the preset that a worker deletes or overwrites in a round: one of its own, put in the
// bank before the workers start, so no two changes ever aim at the same preset.
juce::String seededPresetId (int pairing, int round, int worker);

// The arguments that start a worker: its number (0 or 1), the shared home folder whose user bank
// it changes, the rounds of each pairing and the milliseconds between rounds. The worker says it
// is ready by a file "ready-<n>" in the home folder, starts the first round at the time (in the
// system's milliseconds) written into the file "go" there, and writes each change it reports done
// (or failed) as one line into "report-<n>".
juce::StringArray userBankWorkerArguments (int worker, const juce::File& home, int rounds, int periodMs);

// Another program holding the lock of the bank from its construction until its destruction.
class OtherProgramHoldingTheBank
{
public:
    explicit OtherProgramHoldingTheBank (const juce::File& bank);
    ~OtherProgramHoldingTheBank();

    // Whether the other program has taken the lock.
    bool isHolding() const { return holding; }

private:
    juce::ChildProcess process;
    bool holding = false;
};
} // namespace test
