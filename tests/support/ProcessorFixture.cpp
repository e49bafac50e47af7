/*
 * Builds prepared processors and drives them through free functions that keep no state of their
 * own, so notes and parameter values carry over between calls in the processor alone. render sends
 * no MIDI; a note started with renderBlock can be followed through it.
 */
#include "support/ProcessorFixture.h"

namespace test
{
void prepare (SynthAudioProcessor& processor, double sampleRate, int blockSize)
{
    // Comes first so that the processor already reports this rate and block size while
    // prepareToPlay runs.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

std::unique_ptr<SynthAudioProcessor> makePreparedProcessor (double sampleRate, int blockSize)
{
    auto processor = std::make_unique<SynthAudioProcessor>();
    prepare (*processor, sampleRate, blockSize);
    return processor;
}

std::unique_ptr<SynthAudioProcessor> makePreparedStandaloneProcessor()
{
    // The base class constructor reads this type, so it is set before the processor is made and
    // put back afterwards, or later processors would be made as standalone ones too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = makePreparedProcessor();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

void setParameter (SynthAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    // An unknown ID fails the test but leaves only this function; the calling test runs on.
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float getParameter (const SynthAudioProcessor& processor, const juce::String& id)
{
    auto* value = processor.apvts.getRawParameterValue (id);
    // NaN equals nothing, so an equality check on an unknown ID fails.
    return value != nullptr ? value->load() : std::numeric_limits<float>::quiet_NaN();
}

juce::AudioBuffer<float> renderBlock (SynthAudioProcessor& processor, int numSamples, juce::MidiBuffer midi)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    processor.processBlock (buffer, midi);
    return buffer;
}

juce::AudioBuffer<float> render (SynthAudioProcessor& processor, int numSamples, int blockSize)
{
    juce::AudioBuffer<float> out (2, numSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < numSamples; pos += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 256 end with one of 232.
        const int n = std::min (blockSize, numSamples - pos);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
        midi.clear();
        processor.processBlock (view, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, pos, view, ch, 0, n);
    }
    return out;
}

int countActiveVoices (SynthAudioProcessor& processor)
{
    int active = 0;
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        if (processor.synth.getVoice (i)->isVoiceActive())
            ++active;
    return active;
}
} // namespace test
