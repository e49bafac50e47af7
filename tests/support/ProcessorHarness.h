#pragma once

#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A processor driven the way a host drives it: prepared at a fixed rate, given MIDI and asked for
// one stereo block at a time. Parameters are set and read in their own units, by ID.
class ProcessorHarness
{
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr int kBlockSize = 256;

    ProcessorHarness() = default;

    void prepare (double sampleRate = kSampleRate, int blockSize = kBlockSize);
    void release();

    // Sets the parameter in its own units (a choice by index, a switch as 0 or 1), as the host does.
    void setParameter (const juce::String& id, float value);
    float getParameter (const juce::String& id) const;
    juce::RangedAudioParameter& parameter (const juce::String& id) const;

    // Queued for the start of the next rendered block.
    void noteOn (int note, float velocity = 0.8f, int channel = 1);
    void noteOff (int note, int channel = 1);

    // Renders one block and returns it; it stays valid until the next call.
    const juce::AudioBuffer<float>& renderBlock();

    // Renders numBlocks blocks and returns the largest absolute sample among them.
    float renderPeak (int numBlocks);

    static float peak (const juce::AudioBuffer<float>& buffer);

    SynthAudioProcessor processor;

private:
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int blockSize = kBlockSize;
};

// Lets timers and posted messages of the message thread run for about the given time.
void pumpMessages (int milliseconds);
