#include "processor/ChordArp.h"

void ChordArp::process (const juce::MidiBuffer& in, juce::MidiBuffer& out, int, double, double)
{
    flushRequest.exchange (false);
    for (const auto metadata : in)
    {
        const auto message = metadata.getMessage();
        const int channel = juce::jlimit (1, 16, message.getChannel()) - 1;
        if (message.isNoteOn())
            heldVelocity[channel][message.getNoteNumber()] = message.getVelocity();
        else if (message.isNoteOff())
            heldVelocity[channel][message.getNoteNumber()] = 0;
        out.addEvent (message, metadata.samplePosition);
    }
}

void ChordArp::clearRunningState()
{
    for (auto& row : heldVelocity)
        for (auto& v : row)
            v = 0;
    soundingMask[0].store (0, std::memory_order_relaxed);
    soundingMask[1].store (0, std::memory_order_relaxed);
}
