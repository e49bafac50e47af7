#pragma once

// Running the message loop until something has happened, for changes that reach the editor a
// little later: a change made on another thread is shown at the editor's next poll (thirty a
// second), a posted message at the next turn of the loop.

#include <juce_events/juce_events.h>

namespace test
{
// Generous, for a busy machine or a sanitiser; a passing test waits only as long as it must.
constexpr int kLongestMessageWaitMs = 1000;

template <typename Condition>
bool runMessageLoopUntil (Condition done, int longestMs = kLongestMessageWaitMs)
{
    for (int waited = 0; waited < longestMs && ! done(); waited += 5)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}
} // namespace test
