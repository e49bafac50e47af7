/*
 * Either lets go of what earlier copies left held or walks the source once, rewriting the channel
 * of each matching message into a second buffer. Flags kept between blocks record what the copies
 * last did to the pedals and wheel, so the block where mirroring stops or resumes can undo it.
 * There is one flag per pedal for all source channels together, and the latest message decides it.
 */
#include "processor/ChannelControlMirror.h"

namespace
{
constexpr int kChannelPressure = 0xd0;
constexpr int kController = 0xb0;
constexpr int kPitchWheel = 0xe0;

bool isPedalDown (int value) { return value >= 64; }
} // namespace

ChannelControlMirror::ChannelControlMirror (int target, std::uint16_t sources) noexcept
    : targetChannel (juce::jlimit (1, 16, target)), sourceChannels (sources)
{
}

void ChannelControlMirror::releasePedals (juce::MidiBuffer& copies)
{
    if (sustainHeld)
        copies.addEvent (juce::MidiMessage::controllerEvent (targetChannel, kSustainPedal, 0), 0);
    if (sostenutoHeld)
        copies.addEvent (juce::MidiMessage::controllerEvent (targetChannel, kSostenutoPedal, 0), 0);
    sustainHeld = sostenutoHeld = false;
}

void ChannelControlMirror::process (const juce::MidiBuffer& source, juce::MidiBuffer& copies, bool mirroring,
                                    int numSamples)
{
    if (! mirroring)
    {
        // Runs in every block without mirroring, but the flags it clears mean each held pedal is
        // released once.
        releasePedals (copies);
        wasMirroring = false;
        return;
    }

    // A wheel is let go to its centre while nobody listens; the generated notes must not keep
    // a bend that the player no longer holds.
    if (! wasMirroring && wheelLeftBent)
    {
        copies.addEvent (juce::MidiMessage::pitchWheel (targetChannel, kWheelCentre), 0);
        wheelLeftBent = false;
    }
    wasMirroring = true;

    const int lastPosition = juce::jmax (numSamples, 1) - 1;
    for (const auto metadata : source)
    {
        // Read from the raw bytes: a long message in the stream is never copied into a MidiMessage.
        if (metadata.numBytes < 2 || metadata.numBytes > 3)
            continue;

        const auto* data = metadata.data;
        const int status = data[0] & 0xf0;
        const int channel = (data[0] & 0x0f) + 1;
        // A message already on the target channel would sound its change twice if copied.
        if (channel == targetChannel || (sourceChannels & channelBit (channel)) == 0)
            continue;

        const bool wheel = status == kPitchWheel && metadata.numBytes == 3;
        const bool pressure = status == kChannelPressure;
        const bool controller = status == kController && metadata.numBytes == 3 && data[1] < kFirstChannelModeController;
        if (! (wheel || pressure || controller))
            continue;

        // The low seven bits come first: data bytes 0 and 64 give 64 << 7 = 8192, the centre.
        if (wheel)
            wheelLeftBent = (data[1] | (data[2] << 7)) != kWheelCentre;
        else if (controller && data[1] == kSustainPedal)
            sustainHeld = isPedalDown (data[2]);
        else if (controller && data[1] == kSostenutoPedal)
            sostenutoHeld = isPedalDown (data[2]);

        // A wheel message for target channel 3 gets status 0xe0 | 2 = 0xe2. For two-byte pressure
        // the third byte is only filler.
        const juce::uint8 copy[3] { (juce::uint8) (status | (targetChannel - 1)), data[1],
                                    metadata.numBytes == 3 ? data[2] : (juce::uint8) 0 };
        copies.addEvent (copy, metadata.numBytes, juce::jlimit (0, lastPosition, metadata.samplePosition));
    }
}
