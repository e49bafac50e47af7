#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Modulation effect, delay, grit and reverb of the output. The stages are filled in with the
// effects chain; until then the chain leaves the buffer untouched.
class EffectsProcessor
{
public:
    void prepare (double sampleRate, int maxBlockSize);
    void reset();

private:
    double sampleRate = 44100.0;
    int maxBlockSize = 0;
};
