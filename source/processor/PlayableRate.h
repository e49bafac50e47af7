#pragma once

// The sample rates the processor plays at. A host may pass any number: at a rate outside this
// range the processor stays silent, and whatever sizes its memory from the rate (the reverb, the
// pre-delay, the shimmer loop, the delay line, the limiter's hold) is prepared at the nearest
// rate inside it, so no buffer comes out empty, negative or gigabytes long.
namespace playablerate
{
constexpr double kLowestHz = 8000.0;
constexpr double kHighestHz = 768000.0;

// False for a rate that is no number.
constexpr bool contains (double sampleRate) noexcept
{
    return sampleRate >= kLowestHz && sampleRate <= kHighestHz;
}

// The lowest rate for one that is no number.
constexpr double nearest (double sampleRate) noexcept
{
    return sampleRate > kHighestHz ? kHighestHz : (sampleRate >= kLowestHz ? sampleRate : kLowestHz);
}
} // namespace playablerate
