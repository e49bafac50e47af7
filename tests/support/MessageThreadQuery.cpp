#include "support/MessageThreadQuery.h"

#include "support/AllocationCounter.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
// The framework keeps the mutex private. An explicit instantiation may name a private member, so
// this template hands out a pointer to it through a friend function.
struct QueryMutexTag
{
    using type = std::mutex juce::MessageManager::*;
    friend type memberOf (QueryMutexTag);
};

template <typename Tag, typename Tag::type member>
struct PrivateMember
{
    friend typename Tag::type memberOf (Tag) { return member; }
};

template struct PrivateMember<QueryMutexTag, &juce::MessageManager::messageThreadIdMutex>;
} // namespace

test::OffThreadCall test::callWhileMessageThreadQueryIsHeld (const std::function<void()>& call,
                                                             std::chrono::milliseconds longestHold)
{
    auto& queryMutex = juce::MessageManager::getInstance()->*memberOf (QueryMutexTag {});
    OffThreadCall result;
    std::atomic<bool> finished { false };

    std::unique_lock<std::mutex> hold (queryMutex);
    std::thread caller ([&]
    {
        const ScopedAllocationCount count;
        call();
        result.allocations = count.allocations();
        finished.store (true);
    });

    // Nothing here may ask the framework which thread runs: that would wait for the hold itself.
    const auto end = std::chrono::steady_clock::now() + longestHold;
    while (! finished.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    result.finishedDuringHold = finished.load();

    hold.unlock();
    caller.join();
    return result;
}
