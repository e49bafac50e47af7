#include "dsp/SynthVoice.h"

#include "dsp/SynthSound.h"

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return voiceEnabled && dynamic_cast<SynthSound*> (sound) != nullptr;
}

void SynthVoice::startNote (int, float, juce::SynthesiserSound*, int)
{
    if (displayRecord != nullptr)
        displayRecord->owner.store (this);
}

void SynthVoice::stopNote (float, bool)
{
    if (displayRecord != nullptr)
    {
        auto* self = this;
        if (displayRecord->owner.compare_exchange_strong (self, nullptr))
            displayRecord->fundamental = 0.0f;
    }
    clearCurrentNote();
}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>&, int, int)
{
}

double SynthVoice::calculateLFOFrequency (int division, double bpm)
{
    // One LFO cycle in bars of four beats. "1/3" is kept at 0.333 so stored songs keep their timing.
    static constexpr double barsPerCycle[15] = { 0.0625, 0.125, 0.25, 0.333, 0.5, 0.75, 1.0, 1.5,
                                                 2.0, 3.0, 4.0, 6.0, 8.0, 12.0, 16.0 };
    return 1.0 / (barsPerCycle[juce::jlimit (0, 14, division)] * 4.0 * 60.0 / bpm);
}
