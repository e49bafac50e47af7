#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The standalone application's generated bassline: an endless line in natural minor, built bar by
// bar from sixteen 16th-note steps in four-bar phrases, with random rests, accents, note lengths and
// slides. The phrase's key, octave, density and slide rate change at each new phrase.
class BasslineGenerator
{
public:
    struct BassStep
    {
        int degree = 0;        // scale degree relative to the bar's chord; 7 is an octave up
        float velocity = 0.8f; // 0..1
        float gate = 0.6f;     // share of the note's duration before its note-off
        bool active = true;    // false is a rest
        bool tie = false;      // slid into: the previous note gets no note-off before it
        int length = 1;        // steps the note lasts
    };

    static constexpr int kStepsPerBar = 16;
    static constexpr int kBarsPerPhrase = 4;

    // The line plays on a channel of its own, the one keyboards use least, so that the
    // arpeggiator's notes and the player's can neither end nor restart its notes, nor it theirs.
    static constexpr int kMidiChannel = 16;

    // Adds this block's note-ons and note-offs (on kMidiChannel) to midi. Disabled, it releases its
    // sounding note and returns to the start of a phrase. Returns the length of a step in samples.
    double renderBass (juce::MidiBuffer& midi, int numSamples, double sampleRate, double bpm, bool enabled);

    // Plans the next bar; called whenever a bar starts.
    void planBassBar();

    // Everything back to the start of a phrase (prepareToPlay).
    void resetAll();

    // Forgets the sounding note after the voices were stopped (full reset, preset change).
    void resetRunningNote();

    // Seeds the random choices, for a repeatable line.
    void setSeed (juce::int64 seed) { random.setSeed (seed); }

    const std::array<BassStep, kStepsPerBar>& getSteps() const noexcept { return steps; }
    int getBarDegree() const noexcept { return barDegree; }
    int getKeyOffset() const noexcept { return keyOffset; }
    int getOctave() const noexcept { return octave; }

    // The MIDI note of a step in the current bar.
    int noteOfStep (const BassStep& step) const noexcept;

private:
    int keyOffset = 0; // semitones, -6..5
    int octave = 12;   // 12 or 24
    bool planned = false;
    bool wasEnabled = false;
    std::array<BassStep, kStepsPerBar> steps {};
    juce::Random random;
    int stepIndex = 0;
    int barCounter = 0;
    int barDegree = 0;
    int currentNote = -1;
    float density = 0.5f;
    float tieProbability = 0.0f;
    bool walking = false;
    double samplesUntilStep = 0.0;
    double samplesUntilNoteOff = -1.0;

    BassStep generateStep (int index);
    void moveAwayFromPrevious (BassStep& step) const noexcept;
};
