#pragma once

#include <cstdint>
#include <limits>

// The waves of the Shared-mode LFOs at the samples of the block being rendered, one record per
// processor for all its voices. Every voice plays the same wave at the same clock position, so the
// first voice to reach a sample works the wave out and the others read it back. An entry names
// the exact clock position and wave settings it holds, so a stale entry, or one written for other
// settings, is never taken for the value asked for. Written and read on the audio thread only.
struct SharedLfoWaves
{
    static constexpr int kNumLfos = 4;
    static constexpr int kSamples = 1024; // a power of two; longer blocks wrap and recompute

    struct Entry
    {
        double position = std::numeric_limits<double>::quiet_NaN(); // cycles on the shared clock
        double startPhase = 0.0;                                     // radians
        int wave = -1;
        uint32_t seed = 0;
        float value = 0.0f;
    };

    Entry& at (int lfo, int sampleIndex) noexcept { return entries[lfo][sampleIndex & (kSamples - 1)]; }

    Entry entries[kNumLfos][kSamples];
};
