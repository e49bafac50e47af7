#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// Copies what a player does with the wheel, the pedals, pressure and controllers onto the MIDI
// channel where generated notes play, so those notes bend and sustain like the player's own.
// The copies go beside the originals, which keep their channel.
//
// A pedal held down by a copy is let go as soon as the mirroring stops, so no note can hang on a
// pedal the player can no longer reach. Audio thread only; never allocates.
class ChannelControlMirror
{
public:
    // sourceChannels: bit c - 1 selects MIDI channel c as a source.
    ChannelControlMirror (int targetChannel, std::uint16_t sourceChannels) noexcept;

    static constexpr std::uint16_t kAllChannels = 0xffff;
    static constexpr std::uint16_t channelBit (int midiChannel) noexcept
    {
        return (std::uint16_t) (1u << (midiChannel - 1));
    }

    // While mirroring, adds to copies, at the same positions (held inside the block), a copy on
    // the target channel of every pitch-wheel, channel-pressure and controller message of source
    // that comes from a source channel; channel-mode messages (all notes off and the like) are
    // left to their own channel. Not mirroring, it lets go of any pedal its copies hold down.
    void process (const juce::MidiBuffer& source, juce::MidiBuffer& copies, bool mirroring, int numSamples);

    // Lets go of any pedal the copies hold down, at the start of the block.
    void releasePedals (juce::MidiBuffer& copies);

private:
    static constexpr int kSustainPedal = 64;
    static constexpr int kSostenutoPedal = 66;
    static constexpr int kFirstChannelModeController = 120;
    static constexpr int kWheelCentre = 8192;

    int targetChannel;
    std::uint16_t sourceChannels;
    bool wasMirroring = false;
    bool sustainHeld = false;
    bool sostenutoHeld = false;
    bool wheelLeftBent = false;
};
