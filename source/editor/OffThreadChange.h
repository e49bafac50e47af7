#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// A change that any thread may report, the audio thread included, and that the editor handles on
// the message thread. The framework's own hand-over asks which thread runs under a mutex and posts
// a message into a locked queue; the audio thread (host automation, the MIDI-controller mapping)
// must wait for neither. So the reporter asks onMessageThread(), which compares thread ids, and
// handles the change at once there; any other thread only raises a flag, and one poll on the
// message thread, shared by every change of the process, runs the handlers of the raised flags
// thirty times a second.
//
// Built and destroyed on the message thread; onMessageThread() and raise() may be called on any
// thread and take no lock and allocate nothing.
class OffThreadChange
{
public:
    static constexpr int kPollHz = 30;

    explicit OffThreadChange (std::function<void()> handleOnMessageThread);
    ~OffThreadChange();

    bool onMessageThread() const noexcept { return juce::Thread::getCurrentThreadId() == messageThread; }
    void raise() noexcept;

    // Message thread. While something else refreshes anyway the poll may rest; a change raised
    // meanwhile waits for the poll to resume, unless forget() drops it as already handled.
    void pausePolling() noexcept { paused = true; }
    void resumePolling() noexcept;
    void forget() noexcept { raised.store (false, std::memory_order_relaxed); }

    class Poll;

private:
    friend class Poll;
    void handleIfRaised();

    const juce::Thread::ThreadID messageThread = juce::Thread::getCurrentThreadId();
    std::function<void()> handle;
    std::atomic<bool> raised { false };
    bool paused = false;
    juce::SharedResourcePointer<Poll> poll;

    JUCE_DECLARE_NON_COPYABLE (OffThreadChange)
};
