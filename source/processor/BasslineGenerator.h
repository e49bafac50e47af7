#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The standalone application's generated bassline. It plays nothing until its phrases are in place.
class BasslineGenerator
{
public:
    double renderBass (juce::MidiBuffer& midi, int numSamples, double sampleRate, double bpm, bool enabled);

    // Everything back to the start of a phrase (prepareToPlay).
    void resetAll();

    // Forgets the sounding note after the voices were stopped (full reset, preset change).
    void resetRunningNote();

private:
    int currentNote = -1;
    double samplesUntilNoteOff = -1.0;
};
