/*
 * Holds the LFO work that is not needed on every sample. Settings are clamped and turned into a
 * rate, the phase step is derived again when that rate or the sample rate moves, and the end of a
 * cycle wraps the phase, counts it and freezes a finished one-shot.
 */
#include "dsp/VoiceLfo.h"

#include "dsp/FastMath.h"
#include "dsp/SynthVoice.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
constexpr double kPi = 3.14159265358979323846;

constexpr float kMinFreeRateHz = 0.05f;
constexpr float kMaxFreeRateHz = 10.0f;
constexpr int kLastDivision = 14;
// These limits match the last entries of the Wave and Mode enums and must grow with them.
constexpr int kLastWave = 9;
constexpr int kLastTarget = 85;
constexpr int kLastMode = 7;

// The Impulse wave rings four times per cycle under a falling line.
constexpr double kImpulseRings = 4.0;
} // namespace

float VoiceLfo::shapedWaveValue (double angle) noexcept
{
    const double t = angle / kTwoPi;

    switch (wave)
    {
        case triangle:
            // Starts at its peak: t = 0 gives 1, t = 0.5 gives -1.
            return static_cast<float> (4.0 * std::abs (t - 0.5) - 1.0);
        case rampUp:
            return static_cast<float> (2.0 * t - 1.0);
        case rampDown:
            return static_cast<float> (1.0 - 2.0 * t);
        case square:
            return angle < kPi ? 1.0f : -1.0f;
        case impulse:
            return static_cast<float> ((1.0 - t) * std::sin (2.0 * kImpulseRings * kPi * t + kPi / 2.0));
        default: // angle is in [0, 2 pi) here
            return static_cast<float> (fastmath::sinOfAngle (angle));
    }
}

void GenericLfo::setSettings (int newDivision, int newWave, int startQuarter, float newDepth, int newTarget,
                              int newMode, bool newSync, float speedHz, double bpm) noexcept
{
    division = std::clamp (newDivision, 0, kLastDivision);
    wave = std::clamp (newWave, 0, kLastWave);
    setStartPhase (std::clamp (startQuarter, 0, 3) * (kPi / 2.0));
    depth = std::clamp (newDepth, -1.0f, 1.0f);
    freeRate = std::clamp (speedHz, kMinFreeRateHz, kMaxFreeRateHz);
    target = std::clamp (newTarget, 0, kLastTarget);
    mode = std::clamp (newMode, 0, kLastMode);
    sync = newSync;
    // Both flags are cached for the per-sample path, so they must be set after depth, target and
    // wave.
    heard = depth != 0.0f && target != 0;
    heardSine = heard && wave == sine;
    // Comes last because it reads the new division, sync and free rate.
    updateRate (bpm);
}

void GenericLfo::updateRate (double bpm) noexcept
{
    rate = sync ? SynthVoice::calculateLFOFrequency (division, bpm) : static_cast<double> (freeRate);
}

void GenericLfo::restart() noexcept
{
    if (mode == shared)
        return;

    phase = 0.0;
    cycles = 0.0;
    modeCycles = 0;
    oneShotDone = false;
    heldValue = 0.0f;
}

void GenericLfo::updatePhaseStep (double sampleRate) noexcept
{
    stepRate = rate;
    stepSampleRate = sampleRate;
    phaseStep = rate * kTwoPi / sampleRate;
}

void GenericLfo::completeCycle() noexcept
{
    // Subtracting a full turn, rather than zeroing, keeps the overshoot and so the pitch of the
    // cycle.
    phase -= kTwoPi;
    cycles += 1.0;
    if (mode >= oneShot)
        ++modeCycles;

    if (mode == oneShot && modeCycles > 0)
    {
        oneShotDone = true;
        // Taken after the wrap, so the held value lies just past the cycle's start.
        heldValue = waveValue();
    }
}

float GenericLfo::waveAtClockPosition (double position) const noexcept
{
    // Moving to the position changes phase and cycles, so a copy takes those changes.
    GenericLfo copy = *this;
    copy.followClock (position);
    return copy.waveValue();
}
