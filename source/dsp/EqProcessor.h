#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The four-band output EQ with low and high cut. The bands are filled in with the effects chain.
class EqProcessor
{
public:
    void prepare (double sampleRate, int maxBlockSize, int numChannels);
    void reset();

private:
    double sampleRate = 44100.0;
};
