#pragma once

#include "dsp/FastMath.h"
#include "dsp/RandomLfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The oscillating part of an LFO: where it is in its cycle, how fast it runs and which wave it
// plays. Known inside the voice as SynthVoice::LFO.
struct VoiceLfo
{
    double phase = 0.0;       // radians, 0 <= phase < 2 pi
    double startPhase = 0.0;  // radians: 0, pi/2, pi or 3 pi/2, set through setStartPhase
    double startCycles = 0.0; // startPhase / (2 pi), which the random waves add on every sample
    double rate = 0.5;        // Hz, synced or free
    bool sync = true;
    float freeRate = 2.0f; // Hz
    int division = 6;      // tempo-sync division 0..14
    int wave = 0;          // 0..9
    float depth = 0.0f;    // -1..1
    double cycles = 0.0;   // whole cycles completed
    uint32_t seed = 0;
    RandomLfo::Curve curve;

    enum Wave
    {
        sine = 0,
        triangle,
        rampUp,
        rampDown,
        square,
        sampleAndHold,
        randomRamp,
        drift,
        smoothRandom,
        impulse
    };

    // The wave at the current phase and cycle count, in -1..1. Random waves read their cache.
    float waveValue() noexcept { return waveValue (phase / kCycleRadians); }

    // The same, given phase / kCycleRadians, which a caller that needs it as well works out once.
    // The sine, the most common wave, and the random waves are worked out inline; every other
    // wave out of line.
    float waveValue (double phaseCycles) noexcept
    {
        if (wave >= sampleAndHold && wave <= smoothRandom)
        {
            // Random waves follow the absolute cycle count, so their sequence depends on how many
            // cycles have run, not on where the current cycle started.
            const double position = cycles + phaseCycles + startCycles;
            return curve.evaluate (wave, position, seed);
        }

        const double angle = cycleAngle();
        if (wave == sine)
            return static_cast<float> (fastmath::sinOfAngle (angle));
        return shapedWaveValue (angle);
    }

    // Where the current cycle is from its start, in [0, 2 pi): the sine wave plays its sine.
    double cycleAngle() const noexcept
    {
        double angle = phase + startPhase;
        while (angle >= kCycleRadians)
            angle -= kCycleRadians;
        return angle;
    }

    // Sets the start of the cycle, in radians, together with its share of a cycle.
    void setStartPhase (double radians) noexcept
    {
        startPhase = radians;
        startCycles = radians / kCycleRadians;
    }

protected:
    static constexpr double kCycleRadians = 2.0 * 3.14159265358979323846;

private:
    // The waves other than the sine and the random ones at an angle in [0, 2 pi) of the current cycle.
    float shapedWaveValue (double angle) noexcept;
};

// One of a voice's four LFOs: the oscillator plus its target and its mode, which decides whether
// it follows the processor's shared clock, restarts with each note, plays once, fades out or rises.
// Known inside the voice as SynthVoice::GenericLFO.
struct GenericLfo : VoiceLfo
{
    int target = 0;
    int mode = 0;
    int modeCycles = 0; // cycles since the note started, counted in the modes after Retrigger
    bool oneShotDone = false;
    double displayCycles = 0.0;
    float displayPhase = 0.0f;
    float value = 0.0f; // last output: wave times gain, before depth
    float gain = 1.0f;
    float heldValue = 0.0f;

    enum Mode
    {
        shared = 0,
        retrigger,
        oneShot,
        fade1x,
        fade2x,
        fade4x,
        fade8x,
        rise4x
    };

    // Takes the settings of one block, clamped to their ranges, and works out the rate.
    void setSettings (int newDivision, int newWave, int startQuarter, float newDepth, int newTarget, int newMode,
                      bool newSync, float speedHz, double bpm) noexcept;

    // Recomputes the rate for a tempo: synced LFOs follow it, free ones keep their speed.
    void updateRate (double bpm) noexcept;

    // A fresh note: every LFO that does not follow the shared clock starts its cycle again.
    void restart() noexcept;

    // Places the LFO at an absolute position on the shared clock, in cycles.
    void followClock (double position) noexcept;

    // The output of this sample (wave times mode gain), also kept for the display and the effects.
    // An LFO that nothing listens to (no depth or no target) skips the wave and reads as 0; its
    // mode gain and display position still move.
    float evaluate() noexcept;

    // Whether evaluate works out a sine this sample: a heard sine wave that still runs. Then a
    // caller may work out fastmath::sinOfAngle (cycleAngle()) itself, with those of other LFOs,
    // and hand it to evaluateWithSine, which gives what evaluate gives.
    bool wantsSine() const noexcept { return heardSine && ! (mode == oneShot && oneShotDone); }
    // The same apart from a one-shot's end: fixed with the settings.
    bool hearsSine() const noexcept { return heardSine; }
    float evaluateWithSine (double sineOfCycleAngle) noexcept;

    // One sample forward at a sample rate. Inline: every LFO of a voice steps on every sample, and
    // only the end of a cycle needs more than an addition.
    void advance (double sampleRate) noexcept
    {
        if (mode == oneShot && oneShotDone)
            return;
        prepareStep (sampleRate);
        advanceByPreparedStep();
    }

    // The step per sample changes only with the rate or the sample rate; the division stays out of
    // the per-sample path. A caller that knows neither moved since the last prepareStep may step
    // with advanceByPreparedStep alone, which gives what advance gives.
    void prepareStep (double sampleRate) noexcept
    {
        if (rate != stepRate || sampleRate != stepSampleRate)
            updatePhaseStep (sampleRate);
    }
    void advanceByPreparedStep() noexcept
    {
        if (mode == oneShot && oneShotDone)
            return;
        phase += phaseStep;
        if (phase < kCycleRadians)
            return;
        completeCycle();
    }

    // The wave at a clock position, without touching this LFO or its random cache.
    float waveAtClockPosition (double position) const noexcept;

private:
    // Rise reaches full output after this many cycles.
    static constexpr double kRiseCycles = 4.0;

    // evaluate, with the wave of a phase (in cycles) given by waveOf.
    template <typename WaveOf>
    float evaluateWith (WaveOf waveOf) noexcept;

    void updatePhaseStep (double sampleRate) noexcept;
    // Wraps the phase after it passed the end of a cycle and counts the cycle.
    void completeCycle() noexcept;

    // Whether something listens (a depth and a target), and whether what it hears is the sine: fixed
    // with the settings, and asked on every sample.
    bool heard = false;
    bool heardSine = false;

    // The phase step of the last rate and sample rate, in radians per sample.
    double phaseStep = 0.0;
    double stepRate = -1.0;
    double stepSampleRate = -1.0;
};

// Per-sample steps, defined here so that the voice's render loop can compile them into itself.
inline void GenericLfo::followClock (double position) noexcept
{
    const double whole = std::floor (position);
    cycles = whole;
    phase = (position - whole) * kCycleRadians;
}

inline float GenericLfo::evaluate() noexcept
{
    return evaluateWith ([this] (double phaseCycles) { return waveValue (phaseCycles); });
}

inline float GenericLfo::evaluateWithSine (double sineOfCycleAngle) noexcept
{
    return evaluateWith ([sineOfCycleAngle] (double) { return static_cast<float> (sineOfCycleAngle); });
}

template <typename WaveOf>
inline float GenericLfo::evaluateWith (WaveOf waveOf) noexcept
{
    // The phase in cycles, for the wave, the mode gain and the display alike.
    const double phaseCycles = phase / kCycleRadians;
    float output;
    if (mode == oneShot && oneShotDone)
    {
        output = heldValue;
        gain = 1.0f;
    }
    else
    {
        const float w = heard ? waveOf (phaseCycles) : 0.0f;
        const double progress = modeCycles + phaseCycles;
        double g = 1.0;
        switch (mode)
        {
            case fade1x:
            case fade2x:
            case fade4x:
            case fade8x:
            {
                const double fadeCycles = static_cast<double> (1 << (mode - fade1x));
                g = std::max (0.0, 1.0 - progress / fadeCycles);
                break;
            }
            case rise4x:
                g = std::clamp (progress / kRiseCycles, 0.0, 1.0);
                break;
            default:
                break;
        }
        gain = static_cast<float> (g);
        output = w * gain;
    }

    displayCycles = cycles + phaseCycles;
    displayPhase = static_cast<float> (phaseCycles);
    value = output;
    return output;
}
