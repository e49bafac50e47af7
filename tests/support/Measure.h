#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class SynthAudioProcessor;

// Measurements of rendered audio: pitch, level and spectrum, as a listener would judge them.
namespace measure
{
// Frequency of a steady tone from its rising zero crossings, interpolated between samples.
// Precise to a small fraction of a cent for a clean tone spanning many cycles; 0 if none found.
double frequencyByZeroCrossings (const float* samples, int numSamples, double sampleRate);

double rms (const float* samples, int numSamples);
float peak (const float* samples, int numSamples);

bool isFiniteAndNormal (const float* samples, int numSamples);

// Magnitude spectrum with a four-term Blackman-Harris window (side lobes below -92 dB), scaled so
// that a sinusoid of amplitude A between bins reads about A at its peak bin.
struct Spectrum
{
    std::vector<double> magnitude; // bins 0 .. size/2
    double binHz = 0.0;

    // Largest magnitude within bins of the given frequency.
    double peakNear (double hz, int bins = 3) const;
};

// numSamples must be a power of two.
Spectrum spectrum (const float* samples, int numSamples, double sampleRate);

// The strongest component below upToHz that is no harmonic of fundamentalHz (further than
// guardBins from every multiple of it, and above the lowest guardBins), in dB relative to the
// fundamental, or to the strongest harmonic when relativeToStrongest is set.
double worstNonHarmonicDb (const Spectrum& s, double fundamentalHz, double upToHz, int guardBins = 6,
                           bool relativeToStrongest = false);

// Puts every parameter at its default, then makes the processor a plain test instrument: one
// Original sine oscillator at full mix, no filters, arpeggiator, mono mode, effects or EQ bands,
// an instant amplitude envelope, voice volume 0.25 and output volume 1, so a voice's output
// reaches the host four times quieter than the oscillator and never touches the limiter.
void usePlainPatch (SynthAudioProcessor& processor);

// Resets the voices, then plays one note on channel 1 from the first sample of the next block with
// the pitch wheel at the given position, and returns the left channel from the note's start.
std::vector<float> renderNote (SynthAudioProcessor& processor, int note, int numSamples,
                               float velocity = 1.0f, int pitchWheel = 8192);
} // namespace measure
