#include "dsp/EqProcessor.h"

void EqProcessor::prepare (double newSampleRate, int, int)
{
    sampleRate = newSampleRate;
    reset();
}

void EqProcessor::reset()
{
}
