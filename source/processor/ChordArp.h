#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

// The chord arpeggiator between the incoming MIDI and the voices. Until the arpeggiator itself is
// in place it passes every event through and remembers which keys are held.
class ChordArp
{
public:
    // Settings, published by the processor at the start of every block.
    std::atomic<bool> enabled { true };
    std::atomic<int> chord { 8 };
    std::atomic<int> mode { 1 };
    std::atomic<int> rhythm { 0 };
    std::atomic<int> rate { 4 };
    std::atomic<float> gate { 0.5f };
    std::atomic<int> octaves { 1 };
    std::atomic<bool> latch { true };

    // Release everything at the next call; raised by a state restore.
    std::atomic<bool> flushRequest { false };

    // Bit n % 64 of word n / 64 is set while the output holds note n on; read by the screen keyboard.
    std::atomic<std::uint64_t> soundingMask[2] {};

    void process (const juce::MidiBuffer& in, juce::MidiBuffer& out, int numSamples, double bpm, double sampleRate);

    // Forgets the running state (held keys, pool, sounding notes, step clock); sends no MIDI.
    void clearRunningState();

private:
    std::uint8_t heldVelocity[16][128] {};
};
