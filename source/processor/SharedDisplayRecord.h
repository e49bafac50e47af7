#pragma once

#include <atomic>

class SynthVoice;

// What the centre display shows of the sounding voice. Only the owner voice writes the display
// values, the scope ring and the fundamental; the processor writes the tempo and sample rate.
struct SharedDisplayRecord
{
    static constexpr int scopeSize = 8192;

    float envValue[4] {};
    float envReleaseLevel[4] {};
    int envStage[4] {};
    double lfoCycles[4] {};
    float lfoPhase[4] {};
    float lfoGain[4] {};
    float scope[scopeSize] {};
    int writeIndex = 0; // samples written to scope; readers mask it with scopeSize - 1
    float fundamental = 0.0f;
    double bpm = 120.0;
    double sampleRate = 44100.0;
    std::atomic<SynthVoice*> owner { nullptr };
};
