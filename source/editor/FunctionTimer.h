#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// A timer that runs a function: a second timer for a component whose own runs at another rate.
class FunctionTimer : public juce::Timer
{
public:
    std::function<void()> callback;

    void timerCallback() override
    {
        if (callback)
            callback();
    }
};
