#include "editor/OffThreadChange.h"

#include <algorithm>
#include <utility>
#include <vector>

// The one timer behind every change: a page binds well over a hundred parameters, and a timer
// each would wake the message thread for every one of them. Most ticks find nothing raised and
// end after one atomic exchange.
class OffThreadChange::Poll : private juce::Timer
{
public:
    Poll() { startTimerHz (kPollHz); }
    ~Poll() override { stopTimer(); }

    void add (OffThreadChange& change) { changes.push_back (&change); }

    void remove (OffThreadChange& change)
    {
        const auto found = std::find (changes.begin(), changes.end(), &change);
        if (found == changes.end())
            return;
        // A handler may destroy other changes while the walk below runs: leave a gap for it to skip.
        if (walking)
            *found = nullptr;
        else
            changes.erase (found);
    }

    void markRaised() noexcept { anyRaised.store (true, std::memory_order_release); }

private:
    void timerCallback() override
    {
        if (! anyRaised.exchange (false, std::memory_order_acq_rel))
            return;

        walking = true;
        for (size_t i = 0; i < changes.size(); ++i) // handlers may add changes, so no iterators
            if (auto* change = changes[i])
                change->handleIfRaised();
        walking = false;
        changes.erase (std::remove (changes.begin(), changes.end(), nullptr), changes.end());
    }

    std::vector<OffThreadChange*> changes;
    std::atomic<bool> anyRaised { false };
    bool walking = false;
};

OffThreadChange::OffThreadChange (std::function<void()> handleOnMessageThread) : handle (std::move (handleOnMessageThread))
{
    poll->add (*this);
}

OffThreadChange::~OffThreadChange()
{
    poll->remove (*this);
}

void OffThreadChange::raise() noexcept
{
    raised.store (true, std::memory_order_release);
    poll->markRaised();
}

void OffThreadChange::resumePolling() noexcept
{
    paused = false;
    if (raised.load (std::memory_order_relaxed))
        poll->markRaised(); // a report kept while paused is handled at the next tick
}

void OffThreadChange::handleIfRaised()
{
    if (paused)
        return; // resumePolling() looks again
    // Acquire pairs with the reporter's release, so the handler sees what was changed before the flag.
    if (raised.exchange (false, std::memory_order_acq_rel) && handle)
        handle();
}
