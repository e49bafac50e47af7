#include "editor/OffThreadChange.h"

#include <utility>

OffThreadChange::OffThreadChange (std::function<void()> handleOnMessageThread) : handle (std::move (handleOnMessageThread))
{
    startTimerHz (kPollHz);
}

OffThreadChange::~OffThreadChange()
{
    stopTimer();
}

void OffThreadChange::pausePolling()
{
    stopTimer();
}

void OffThreadChange::resumePolling()
{
    if (! isTimerRunning())
        startTimerHz (kPollHz);
}

void OffThreadChange::timerCallback()
{
    // Acquire pairs with the reporter's release, so the handler sees what was changed before the flag.
    if (raised.exchange (false, std::memory_order_acq_rel))
        handle();
}
