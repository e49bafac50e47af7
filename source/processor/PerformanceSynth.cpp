#include "processor/PerformanceSynth.h"

#include "dsp/SynthVoice.h"

void PerformanceSynth::configure (int voiceLimit, bool mono, double slideMs)
{
    const juce::ScopedLock sl (lock);
    monoMode = mono;
    const int enabledCount = monoMode ? 1 : voiceLimit;

    for (int i = 0; i < getNumVoices(); ++i)
    {
        auto* voice = dynamic_cast<SynthVoice*> (getVoice (i));
        if (voice == nullptr)
            continue;

        const bool enabled = i < enabledCount;
        if (voice->voiceEnabled && ! enabled)
            voice->stopNote (0.0f, false);
        voice->voiceEnabled = enabled;
        voice->glideTime = slideMs * 0.001;
    }
}

void PerformanceSynth::selectNewest()
{
}

void PerformanceSynth::clearNotesAndStopVoices (bool allowTailOff)
{
    const juce::ScopedLock sl (lock);
    for (auto& row : noteTable)
        for (auto& slot : row)
            slot = {};
    for (auto& down : sustainDown)
        down = false;
    juce::Synthesiser::allNotesOff (0, allowTailOff);
    if (monoMode)
        selectNewest();
}
