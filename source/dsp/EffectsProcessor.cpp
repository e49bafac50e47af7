#include "dsp/EffectsProcessor.h"

void EffectsProcessor::prepare (double newSampleRate, int newMaxBlockSize)
{
    sampleRate = newSampleRate;
    maxBlockSize = newMaxBlockSize;
    reset();
}

void EffectsProcessor::reset()
{
}
