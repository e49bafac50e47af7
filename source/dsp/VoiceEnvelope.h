#pragma once

#include "dsp/SameBits.h"

// A linear ADSR: the amplitude, filter and noise envelopes of a voice and the heart of each
// modulation envelope. Rates are per-sample steps; a rate that is not positive skips its stage.
//
// Three parameter sets: `stored` is what the settings last asked for, `requested` is that plus
// any modulation, and the active set (attack, decay, sustain, release) is what the rates were
// computed from. A released envelope keeps its active set until the next note-on, so changes
// never bend a release that is already running.
class VoiceEnvelope
{
public:
    enum State
    {
        idle = 0,
        attacking = 1,
        decaying = 2,
        sustaining = 3,
        releasing = 4
    };

    VoiceEnvelope();

    // Writes a new set from the settings; it takes effect at once unless the note is released.
    void setParameters (float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds) noexcept;

    // Asks for a (modulated) set without touching the stored one.
    void requestParameters (float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds) noexcept;

    // Takes the requested set if it differs from the active one and repairs the state.
    void applyParameters() noexcept;

    void setSampleRate (double newSampleRate) noexcept;

    void noteOn() noexcept;
    void noteOff() noexcept;

    // Back to silence at once: idle, level 0, not released.
    void reset() noexcept;

    // One sample; the level after the step. Inline: a voice steps up to eight envelopes per sample.
    float getNextSample() noexcept { return stepOnce (state, level, value); }

    // Up to numSamples steps as getNextSample takes them, for a long run with nothing else to
    // do: the moving state stays in locals, out of memory, between samples. After each step
    // afterStep (the level it returned, state) may end the run by returning true; returns
    // whether it did.
    template <typename AfterStep>
    bool stepRun (int numSamples, AfterStep&& afterStep) noexcept
    {
        int runState = state;
        double runLevel = level;
        float runValue = value;
        bool ended = false;
        for (int n = 0; n < numSamples && ! ended; ++n)
        {
            const float stepped = stepOnce (runState, runLevel, runValue);
            ended = afterStep (stepped, runState);
        }
        state = runState;
        level = runLevel;
        value = runValue;
        return ended;
    }

    // Whether a run of steps from here goes exactly as one from other would: the same moving
    // state and the same steps, to the bit.
    bool movesAs (const VoiceEnvelope& other) const noexcept
    {
        return state == other.state && sameBits (level, other.level) && sameBits (value, other.value)
            && sameBits (sustain, other.sustain) && sameBits (attackRate, other.attackRate)
            && sameBits (decayRate, other.decayRate) && sameBits (releaseRate, other.releaseRate);
    }

    // Takes leader's moving state, as if this envelope had taken the same steps.
    void moveAs (const VoiceEnvelope& leader) noexcept
    {
        state = leader.state;
        level = leader.level;
        value = leader.value;
    }

    bool isIdle() const noexcept { return state == idle; }

    // Moves the level without a step, as a restarted voice does to carry on from its old level.
    void setLevel (float newLevel) noexcept
    {
        level = newLevel;
        value = newLevel;
    }

    int state = idle;
    float attack = 0.1f;
    float decay = 0.1f;
    float sustain = 1.0f;
    float release = 0.1f;
    double sampleRate = 44100.0;
    float value = 0.0f;
    float attackRate = 0.0f;
    float decayRate = 0.0f;
    float releaseRate = 0.0f;
    float requested[4] = { 0.1f, 0.1f, 1.0f, 0.1f };
    bool released = false;
    float stored[4] = { 0.1f, 0.1f, 1.0f, 0.1f };

private:
    // The step itself, on the members or on a run's locals.
    float stepOnce (int& stepState, double& stepLevel, float& stepValue) const noexcept
    {
        // Most samples of a note hold at the sustain: asked first, and its float is the sustain
        // itself, which widened to the level and narrowed back is exactly what it was.
        if (stepState == sustaining)
        {
            stepLevel = sustain;
            stepValue = sustain;
            return stepValue;
        }

        switch (stepState)
        {
            case attacking:
                stepLevel += attackRate;
                if (stepLevel >= 1.0)
                {
                    stepLevel = 1.0;
                    stepState = decayRate > 0.0f ? decaying : sustaining;
                }
                break;

            case decaying:
                stepLevel -= decayRate;
                if (sustain >= stepLevel)
                {
                    stepLevel = sustain;
                    stepState = sustaining;
                }
                break;

            case releasing:
                stepLevel -= releaseRate;
                if (stepLevel <= 0.0)
                {
                    stepLevel = 0.0;
                    stepState = idle;
                }
                break;

            default:
                return 0.0f;
        }
        stepValue = (float) stepLevel;
        return stepValue;
    }

    void computeRates() noexcept;

    // The level is summed in double precision so that ten seconds of steps still end on time;
    // `value` is its single-precision copy.
    double level = 0.0;
};
