#pragma once

#include <atomic>

class SynthVoice;

// What the centre display shows of the sounding voice. Only the owner voice writes the display
// values, the scope ring and the fundamental; the processor writes the tempo and sample rate.
// The display reads every field on the message thread while the audio thread writes them, so each
// is a relaxed atomic: on the usual processors a plain move, and the display tolerates a mixture
// of two blocks' values.
struct SharedDisplayRecord
{
    static constexpr int scopeSize = 8192;

    std::atomic<float> envValue[4] {};
    std::atomic<float> envReleaseLevel[4] {};
    std::atomic<int> envStage[4] {};
    std::atomic<double> lfoCycles[4] {};
    std::atomic<float> lfoPhase[4] {};
    std::atomic<float> lfoGain[4] {};
    std::atomic<float> scope[scopeSize] {};
    std::atomic<int> writeIndex { 0 }; // samples written to scope; readers mask it with scopeSize - 1
    std::atomic<float> fundamental { 0.0f };
    std::atomic<double> bpm { 120.0 };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<SynthVoice*> owner { nullptr };
};
