#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// Render helpers shared by the tests that drive the real processor.
namespace test
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 256;

// Prepares a processor as a host does before its first block.
void prepare (SynthAudioProcessor& processor, double sampleRate = kSampleRate, int blockSize = kBlockSize);

// A prepared processor, as a host leaves it after prepareToPlay.
std::unique_ptr<SynthAudioProcessor> makePreparedProcessor (double sampleRate = kSampleRate, int blockSize = kBlockSize);

// The same, made the way the standalone application makes it (with the bassline, say).
std::unique_ptr<SynthAudioProcessor> makePreparedStandaloneProcessor();

// Sets a parameter by ID to a value in its own units and notifies the host, as an editor does.
void setParameter (SynthAudioProcessor& processor, const juce::String& id, float value);
float getParameter (const SynthAudioProcessor& processor, const juce::String& id);

// Renders one block of the given length with the given MIDI; returns the rendered stereo block.
juce::AudioBuffer<float> renderBlock (SynthAudioProcessor& processor, int numSamples, juce::MidiBuffer midi = {});

// Renders numSamples in blocks of blockSize, appending every block into one buffer.
juce::AudioBuffer<float> render (SynthAudioProcessor& processor, int numSamples, int blockSize = kBlockSize);

// The number of voices currently sounding.
int countActiveVoices (SynthAudioProcessor& processor);
} // namespace test
