#pragma once

#include <atomic>

// The clock of the Shared-mode LFOs: one per processor, advanced once per block, so that every
// voice, the effects and the display see the same LFO position and stay in step with the tempo.
struct SharedLfoClock
{
    double phase[4] {};        // cycles at the start of the block; grows without wrapping
    double increment[4] {};    // cycles per sample, set before the voices render
    // Copy of phase after each advance, for the editor's LFO view, which reads it on the message
    // thread while the audio thread writes it.
    std::atomic<double> displayPhase[4] {};

    void reset() noexcept
    {
        for (int k = 0; k < 4; ++k)
        {
            phase[k] = increment[k] = 0.0;
            displayPhase[k].store (0.0, std::memory_order_relaxed);
        }
    }
};
