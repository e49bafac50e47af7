#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class SynthAudioProcessor;

// A short played phrase and the comparisons that tell whether a setting is heard in it.
namespace performance
{
struct NoteEvent
{
    double seconds;
    int note;
    bool on;
};

struct Score
{
    std::vector<NoteEvent> events;
    double seconds = 1.0;
    int pitchWheel = 8192;
    float velocity = 0.8f;
};

// Plays the score from silence, the way a transport restarts: voices, arpeggiator, effects and
// the Shared LFO clock start afresh, so the same settings give the same audio. Returns the left
// channel.
std::vector<float> play (SynthAudioProcessor& processor, const Score& score);

// How far a render lies from a reference: the RMS of their difference over the reference's RMS.
double relativeDifference (const std::vector<float>& reference, const std::vector<float>& other);

// How far two renders lie apart as a listener hears them: level and brightness (zero crossings)
// in 40 ms windows, the largest change of either between the renders, relative to its size.
double perceivedDistance (const std::vector<float>& a, const std::vector<float>& b, double sampleRate);

// Whether `changed` differs from `reference` clearly more than `again` (the reference's settings
// rendered a second time) does. Exact renders are compared sample by sample (a difference of 1 %
// of the level counts); sounds with random noise in them by level and brightness.
bool audiblyDiffers (const std::vector<float>& reference, const std::vector<float>& again,
                     const std::vector<float>& changed, double sampleRate);
} // namespace performance
