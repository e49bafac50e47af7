/*
 * Finds the window by walking back from the guard through at most one period until a sample below
 * zero is followed by one at or above it. Without such a crossing the window ends at the guard
 * itself. Counts stay unwrapped throughout and are masked only on reading.
 */
#include "editor/StrobeWindow.h"

#include <algorithm>
#include <cmath>

namespace StrobeWindow
{
namespace
{
// Masking wraps a count correctly only while scopeSize is a power of two.
constexpr int kRingMask = SharedDisplayRecord::scopeSize - 1;
constexpr float kSilence = 0.001f;

float ringAt (const SharedDisplayRecord& record, int count)
{
    return record.scope[count & kRingMask].load (std::memory_order_relaxed);
}
} // namespace

int period (double fundamental, double sampleRate)
{
    // 440 Hz at 48000 Hz gives 109.09, so 109 samples.
    return std::clamp ((int) std::lround (sampleRate / fundamental), kShortestPeriod, kLongestPeriod);
}

Window find (const SharedDisplayRecord& record)
{
    const double fundamental = record.fundamental.load (std::memory_order_relaxed);
    const double sampleRate = record.sampleRate.load (std::memory_order_relaxed);
    if (! (fundamental > 0.0 && sampleRate > 0.0))
        return {};

    const int p = period (fundamental, sampleRate);
    const int written = record.writeIndex.load (std::memory_order_relaxed);
    // The search may step back nearly one period and the window takes another, so two periods keep
    // start from going negative.
    if (written - kGuardSamples < 2 * p)
        return {};

    // The search stops where the window would reach back beyond the ring: with a long period
    // the oldest samples there have already been overwritten by the newest.
    int end = written - kGuardSamples;
    const int lastSearched = std::max (written - kGuardSamples - p, written - SharedDisplayRecord::scopeSize - 1 + p);
    for (int i = written - kGuardSamples - 1; i >= lastSearched; --i)
    {
        if (ringAt (record, i) < 0.0f && ringAt (record, i + 1) >= 0.0f)
        {
            end = i + 1;
            break;
        }
    }

    Window window;
    window.start = end - p;
    window.period = p;
    for (int j = window.start; j <= end; ++j)
        window.peak = std::max (window.peak, std::abs (ringAt (record, j)));
    window.valid = window.peak >= kSilence;
    return window;
}

float sampleAt (const SharedDisplayRecord& record, double position)
{
    // The cast rounds towards zero, so position must not be negative.
    const int j = (int) position;
    const float a = ringAt (record, j);
    const float b = ringAt (record, j + 1);
    return a + (b - a) * (float) (position - j);
}
} // namespace StrobeWindow
