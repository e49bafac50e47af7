// The hand-over of changes reported on other threads: the report takes no lock, the handler runs
// on the message thread at the next poll, once for any number of reports.
#include "editor/OffThreadChange.h"
#include "support/MessageThreadQuery.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Long enough for a few polls, also under a sanitiser.
constexpr int kSomePollsMs = 150;

void runMessageLoop (int milliseconds = kSomePollsMs)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

class ThreadedOffThreadChange : public ::testing::Test
{
protected:
    void reportFromAnotherThread (int reports = 1)
    {
        std::thread other ([&]
        {
            reportedOnMessageThread = change.onMessageThread();
            for (int i = 0; i < reports; ++i)
                change.raise();
        });
        other.join();
    }

    int handled = 0;
    bool handledOnMessageThread = false;
    bool reportedOnMessageThread = true;
    OffThreadChange change { [this]
    {
        ++handled;
        handledOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    } };
};
} // namespace

TEST_F (ThreadedOffThreadChange, ReportsFromAnotherThreadAreHandledOnceAtTheNextPoll)
{
    EXPECT_TRUE (change.onMessageThread());

    reportFromAnotherThread (3);
    EXPECT_FALSE (reportedOnMessageThread);
    EXPECT_EQ (handled, 0) << "the report itself handles nothing";

    runMessageLoop();
    EXPECT_EQ (handled, 1);
    EXPECT_TRUE (handledOnMessageThread);

    runMessageLoop();
    EXPECT_EQ (handled, 1) << "nothing new was reported";
}

TEST_F (ThreadedOffThreadChange, APausedPollKeepsAReportUntilItResumesAndForgetDropsIt)
{
    change.pausePolling();
    reportFromAnotherThread();
    runMessageLoop();
    EXPECT_EQ (handled, 0);
    change.resumePolling();
    runMessageLoop();
    EXPECT_EQ (handled, 1);

    change.pausePolling();
    reportFromAnotherThread();
    change.forget();
    change.resumePolling();
    runMessageLoop();
    EXPECT_EQ (handled, 1);
}

TEST (ThreadedMessageThreadQuery, TheFrameworksOwnAnswerWaitsWhileTheQueryIsHeld)
{
    // What the checks below rely on: asking the framework from another thread waits for the hold.
    const auto call = test::callWhileMessageThreadQueryIsHeld ([] { juce::MessageManager::existsAndIsCurrentThread(); },
                                                               std::chrono::milliseconds (200));
    EXPECT_FALSE (call.finishedDuringHold);
}

TEST_F (ThreadedOffThreadChange, AReportTakesNoLockAndAllocatesNothing)
{
    const auto call = test::callWhileMessageThreadQueryIsHeld ([this]
    {
        if (! change.onMessageThread())
            change.raise();
    });
    EXPECT_TRUE (call.finishedDuringHold);
    EXPECT_EQ (call.allocations, 0);

    runMessageLoop();
    EXPECT_EQ (handled, 1);
}
