#pragma once

#include "dsp/VoiceEnvelope.h"

// One modulation envelope of a voice: a linear ADSR from 0 to 1 scaled by a depth into a target,
// plus what the editor's envelope view needs to draw where it is. Known inside the voice as
// SynthVoice::ModEnvelope.
struct ModEnvelope
{
    VoiceEnvelope envelope;
    float depth = 0.0f; // -1..1
    int target = 0;
    int displayStage = 0; // 0 attack, 1 decay, 2 sustain, 3 release
    float releaseLevel = 0.0f;
    float lastValue = 0.0f;

    enum DisplayStage
    {
        attackStage = 0,
        decayStage,
        sustainStage,
        releaseStage
    };

    // Takes the settings of one block, clamped to their ranges. Times wait for the next note
    // while the envelope is released.
    void setSettings (float newDepth, int newTarget, float attackSeconds, float decaySeconds, float sustainLevel,
                      float releaseSeconds) noexcept;

    void noteOn() noexcept;
    void noteOff() noexcept;

    // A voice cut off without a release: back to idle at 0.
    void hardStop() noexcept;

    // One sample: the envelope value 0..1. Inline: four envelopes step on every sample of a voice.
    float step() noexcept
    {
        const float previous = lastValue;
        const float level = envelope.getNextSample();
        lastValue = level;
        // Stored only when it moves, as it seldom does: the line it lies on stays clean.
        if (const int stage = displayStageAfter (displayStage, level, previous); stage != displayStage)
            displayStage = stage;
        return level;
    }

    // Whether the next step would change nothing, asked right after a step: the level holds at
    // the sustain or rests at 0 after the end, and the display has arrived at its last stage.
    bool isResting() const noexcept
    {
        return rests (envelope.state, displayStage);
    }

    // Up to numSamples steps, the same as as many calls of step(), ending early once resting
    // since further steps would change nothing; whether it rests. For a run of steps whose
    // levels nobody reads: the moving state stays in registers between samples.
    bool stepUntilResting (int numSamples) noexcept
    {
        float previous = lastValue;
        int stage = displayStage;
        const bool rested = envelope.stepRun (numSamples, [&] (float level, int state) {
            stage = displayStageAfter (stage, level, previous);
            previous = level;
            return rests (state, stage);
        });
        lastValue = previous;
        displayStage = stage;
        return rested;
    }

    // Whether the steps from here go exactly as other's: then taking other's result after its
    // steps (moveAs) is the same as taking them.
    bool movesAs (const ModEnvelope& other) const noexcept
    {
        return envelope.movesAs (other.envelope) && displayStage == other.displayStage
            && sameBits (lastValue, other.lastValue);
    }

    void moveAs (const ModEnvelope& leader) noexcept
    {
        envelope.moveAs (leader.envelope);
        lastValue = leader.lastValue;
        displayStage = leader.displayStage;
    }

private:
    // Where the display stands after a step from previous to level.
    int displayStageAfter (int stage, float level, float previous) const noexcept
    {
        if (stage == attackStage && (level >= kPeakLevel || level < previous))
            stage = decayStage;
        if (stage == decayStage && level <= envelope.sustain + kSustainMargin)
            stage = sustainStage;
        return stage;
    }

    static bool rests (int state, int stage) noexcept
    {
        return (state == VoiceEnvelope::sustaining || state == VoiceEnvelope::idle) && stage >= sustainStage;
    }

    // Levels within these margins of the peak or the sustain count as arrived, for the display.
    static constexpr float kPeakLevel = 0.99999f;
    static constexpr float kSustainMargin = 0.00001f;
};
