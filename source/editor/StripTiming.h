#pragma once

#include <juce_core/juce_core.h>

// How long an explicit message keeps the message strip, and what the strip says when nothing
// is explained. Times are juce::Time::getMillisecondCounter values, which wrap every 49 days.
namespace StripTiming
{
constexpr juce::uint32 kHoldMs = 2000;

// The end of a hold that starts now. 0 stands for "no hold", so a hold never ends at 0.
inline juce::uint32 holdEnd (juce::uint32 now) noexcept
{
    const auto end = now + kHoldMs;
    return end != 0 ? end : 1;
}

// Whether the hold still runs. The difference is read as signed, so the comparison survives
// the counter's wrap.
inline bool isHeld (juce::uint32 holdUntil, juce::uint32 now) noexcept
{
    return holdUntil != 0 && (juce::int32) (holdUntil - now) > 0;
}

// The hint for a layout class (0 desktop, 1 tablet, 2 phone): mice hover, fingers touch.
inline const char* idleHint (int layoutClass) noexcept
{
    return layoutClass == 0 ? "Hover over a control to see what it does." : "Touch a control to see what it does.";
}
} // namespace StripTiming
