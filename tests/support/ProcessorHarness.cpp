/*
 * Holds one processor with the MIDI queue and audio buffer it is driven with. Notes collect in the
 * queue until renderBlock hands them over and empties it. Call prepare before rendering; it also
 * fixes the length of the blocks that follow.
 */
#include "support/ProcessorHarness.h"

#include "support/ProcessorFixture.h"

#include <stdexcept>

void ProcessorHarness::prepare (double sampleRate, int newBlockSize)
{
    blockSize = newBlockSize;
    buffer.setSize (2, blockSize);
    test::prepare (processor, sampleRate, blockSize);
}

void ProcessorHarness::release()
{
    processor.releaseResources();
}

juce::RangedAudioParameter& ProcessorHarness::parameter (const juce::String& id) const
{
    auto* found = processor.apvts.getParameter (id);

    // setParameter and getParameter come through here too, so a mistyped ID throws in them instead
    // of passing unnoticed.
    if (found == nullptr)
        throw std::invalid_argument ("no parameter " + id.toStdString());

    return *found;
}

void ProcessorHarness::setParameter (const juce::String& id, float value)
{
    auto& target = parameter (id);
    target.setValueNotifyingHost (target.convertTo0to1 (value));
}

float ProcessorHarness::getParameter (const juce::String& id) const
{
    auto& target = parameter (id);
    return target.convertFrom0to1 (target.getValue());
}

void ProcessorHarness::noteOn (int note, float velocity, int channel)
{
    // Events at the same position keep the order they were queued in, so a note off followed by a
    // note on restarts the note within one block.
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, velocity), 0);
}

void ProcessorHarness::noteOff (int note, int channel)
{
    midi.addEvent (juce::MidiMessage::noteOff (channel, note), 0);
}

const juce::AudioBuffer<float>& ProcessorHarness::renderBlock()
{
    // Covers a harness that was not prepared, whose buffer starts with no samples.
    if (buffer.getNumSamples() != blockSize)
        buffer.setSize (2, blockSize);

    buffer.clear();
    processor.processBlock (buffer, midi);
    midi.clear();
    return buffer;
}

// Queued notes go into the first of these blocks; with numBlocks at 0 nothing is rendered and the
// queue stays.
float ProcessorHarness::renderPeak (int numBlocks)
{
    float loudest = 0.0f;

    for (int i = 0; i < numBlocks; ++i)
        loudest = juce::jmax (loudest, peak (renderBlock()));

    return loudest;
}

float ProcessorHarness::peak (const juce::AudioBuffer<float>& audio)
{
    float loudest = 0.0f;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        loudest = juce::jmax (loudest, audio.getMagnitude (channel, 0, audio.getNumSamples()));

    return loudest;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
