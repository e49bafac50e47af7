/*
 * Turns raw pedal bytes into one number per channel and back: note() stores them over successive
 * calls, and handOver() writes each stored channel once, then empties the store.
 */
#include "processor/PedalCarryOver.h"

namespace
{
constexpr int kController = 0xb0;
}

PedalCarryOver::PedalCarryOver() noexcept
{
    pedalValue.fill (kNothingNoted);
}

void PedalCarryOver::note (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        // Read from the raw bytes: a long message in the stream is never copied into a MidiMessage.
        const auto* data = metadata.data;
        if (metadata.numBytes != 3 || (data[0] & 0xf0) != kController || data[1] != kSustainPedal)
            continue;
        // The bytes 0xb3, 64, 127 put 127 into entry 3. A value of 0, pedal up, is stored too,
        // which is why the empty mark is -1.
        pedalValue[(size_t) (data[0] & 0x0f)] = data[2] & 0x7f;
        anyNoted = true;
    }
}

void PedalCarryOver::handOver (juce::MidiBuffer& midi)
{
    if (! anyNoted)
        return;

    jassert (midi.isEmpty());
    for (size_t channel = 0; channel < pedalValue.size(); ++channel)
    {
        if (pedalValue[channel] == kNothingNoted)
            continue;
        const juce::uint8 message[3] { (juce::uint8) (kController | channel), (juce::uint8) kSustainPedal,
                                       (juce::uint8) pedalValue[channel] };
        midi.addEvent (message, 3, 0);
        pedalValue[channel] = kNothingNoted;
    }
    anyNoted = false;
}
