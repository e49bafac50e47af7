#pragma once

#include <chrono>
#include <functional>

// juce::MessageManager answers "is this the message thread?" under a mutex of its own, so an
// audio-thread listener that asks may wait for whoever holds it. A test proves that a call never
// asks by running it on a second thread while the message thread holds that mutex: a call that
// asks could only finish after the hold ends.
namespace test
{
struct OffThreadCall
{
    bool finishedDuringHold = false;
    long allocations = 0; // heap allocations the call made on its thread
};

// Runs call on a new thread while the message manager's thread query is held (for at most
// longestHold), then lets go and waits for the thread. Call it on the message thread; call must
// not need the message thread.
OffThreadCall callWhileMessageThreadQueryIsHeld (const std::function<void()>& call,
                                                 std::chrono::milliseconds longestHold = std::chrono::seconds (5));
} // namespace test
