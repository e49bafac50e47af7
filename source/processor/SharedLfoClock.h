#pragma once

// The clock of the Shared-mode LFOs: one per processor, advanced once per block, so that every
// voice, the effects and the display see the same LFO position and stay in step with the tempo.
struct SharedLfoClock
{
    double phase[4] {};        // cycles at the start of the block; grows without wrapping
    double increment[4] {};    // cycles per sample, set before the voices render
    double displayPhase[4] {}; // copy of phase after each advance, for the editor's LFO view
};
