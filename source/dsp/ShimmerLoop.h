#pragma once

#include "dsp/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The octave-up feedback path of the shimmer reverb: the filtered wet signal is recorded into a
// short loop, and two read heads, half a loop apart, play it back at twice the speed with a
// crossfade between them, so the reverb hears its own tail an octave higher.
// Known inside the reverb as ReverbProcessor::ShimmerLoop.
struct ShimmerLoop
{
    std::vector<float> left, right;
    int length = 0; // samples, even
    int writeIndex = 0;
    int readIndex = 0;
    float lowLeft = 0.0f, lowRight = 0.0f;
    float lastInLeft = 0.0f, lastInRight = 0.0f;
    float highLeft = 0.0f, highRight = 0.0f;
    float highPassCoefficient = 0.0f;
    double sampleRate = 44100.0;
    // Two sections of a steep low-pass at a quarter of the rate on what the loop records (both
    // channels each). The heads play the recording an octave up, so anything above a quarter of
    // the rate would fold back below Nyquist instead of rising out of the band, and come round
    // again and again (a third of the rate folds onto itself). Whether such a cycle dies would
    // then hang on the room's gain up there, which follows how its delay lengths happen to round
    // at each rate; with the guard every tail climbs out of the band and ends alike at any rate.
    Biquad foldGuard[2];

    static constexpr double kLoopSeconds = 0.12;
    static constexpr double kHighPassHz = 40.0;
    static constexpr double kFoldGuardFraction = 0.25; // of the sample rate

    // Sizes the loop for a sample rate (the only allocation) and clears it.
    void prepare (double newSampleRate);
    void clear();

    // The youngest material a read head can hear with any weight is this many samples old, so a
    // chunk no longer than this never reads loop samples that the chunk itself has yet to write.
    int getLongestSafeChunk() const noexcept { return juce::jmax (1, length / 8); }

    // Adds the loop's octave-up playback into the reverb's input, its amount gliding from
    // startAmount to endAmount over the chunk and soft-limited at drive.
    void injectInto (juce::AudioBuffer<float>& input, int numSamples, float startAmount, float endAmount, float drive);

    // Records the wet output of a chunk: a 40 Hz high-pass, then a low-pass whose frequency and
    // gain follow the decay, so long decays ring brighter and build further, then the fold guard.
    void record (const juce::AudioBuffer<float>& wet, int numSamples, float decay);

    // Whether the record filters hold zeros, so recording silence writes zeros and changes nothing
    // else.
    bool filtersRest() const noexcept;
    // Moves the write point, and the read heads while they read, as a chunk of silence would when
    // the loop holds only zeros.
    void passSilence (int numSamples, bool reading) noexcept;
};
