#pragma once

#include <juce_core/juce_core.h>


// Keeps other programs from changing the user bank while this one reads, changes and writes it
// back. A host and the standalone application, or a host that runs each plug-in in a process of
// its own, may save at the same moment; without the lock the later write wins and the other's
// change, already reported as done, is lost.
//
// The lock is a hidden file beside the bank's path, held for the lifetime of this object and
// released by the system when the program ends, however it ends. Within one program the message
// thread already orders the changes, and the system's file locks belong to the whole program, so
// the lock is for the others only.
class UserBankLock
{
public:
    enum class State
    {
        held,
        busy,       // another program held it for the whole wait
        unavailable // the lock file could not be made: the folder cannot be written
    };

    UserBankLock (const juce::File& bank, int waitMs);
    ~UserBankLock();

    State getState() const noexcept { return state; }

    // The lock file of a bank.
    static juce::File lockFileOf (const juce::File& bank);

private:
    State state = State::unavailable;
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (UserBankLock)
};
