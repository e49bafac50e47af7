#pragma once

#include "processor/SharedDisplayRecord.h"
#include "processor/SharedLfoClock.h"

#include <juce_audio_basics/juce_audio_basics.h>

// One of the sixteen voices. The oscillators, filters and modulation fill this in; until then a
// voice follows its notes without sounding.
class SynthVoice : public juce::SynthesiserVoice
{
public:
    SynthVoice() = default;

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;

    // LFO frequency in Hz of a tempo-synced division (0..14, "1/16" to "16/1") at a tempo.
    static double calculateLFOFrequency (int division, double bpm);

    // Shared records owned by the processor, handed over right after construction.
    SharedDisplayRecord* displayRecord = nullptr;
    const SharedLfoClock* lfoClock = nullptr;

    // Written by the performance layer under the synthesiser's lock.
    bool voiceEnabled = true;
    double glideTime = 0.0;
    bool legatoPending = false;
};
