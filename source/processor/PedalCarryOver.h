#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The sustain pedal's last position on each MIDI channel, noted from MIDI that a block does not
// play (while a preset change holds the output silent, lost from a queue that overflowed while one
// was being applied, or at a sample rate the processor does not play at) and handed to the next
// block that plays, so the synthesiser's pedal follows the player's foot however that ends.
// The notes need no such care: the change's reset, or the stop of every note when a restored state
// cancels it, ends them all. Audio thread only; never allocates.
class PedalCarryOver
{
public:
    PedalCarryOver() noexcept;

    // Notes every sustain-pedal message of midi, the last on each channel winning.
    void note (const juce::MidiBuffer& midi) noexcept;

    // Adds the noted positions at the first sample of midi, which must still be empty so they come
    // before the block's own events, and forgets them.
    void handOver (juce::MidiBuffer& midi);

private:
    static constexpr int kSustainPedal = 64;
    static constexpr int kNothingNoted = -1;

    std::array<int, 16> pedalValue {};
    bool anyNoted = false;
};
