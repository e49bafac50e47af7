#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// Hands the final output samples to the centre display without locks: the audio thread writes,
// the display reads, through one single-producer single-consumer FIFO.
class OutputSpectrumTap
{
public:
    static constexpr int kCapacity = 16384;

    // Written only by the display. Before switching on, it stores false and drains the FIFO.
    std::atomic<bool> enabled { false };
    juce::AbstractFifo fifo { kCapacity };
    // Row 0 takes output channel 0, row 1 the second channel (or channel 0 again for mono).
    float samples[2][kCapacity] {};

    void push (const juce::AudioBuffer<float>& buffer);
};
