/*
 * Passes settings and note events on to the envelope and sets the display fields that go with
 * them. step() in the header then moves the display on through decay and sustain.
 */
#include "dsp/ModEnvelope.h"

#include <algorithm>

namespace
{
constexpr float kMinSeconds = 0.001f;
constexpr float kMaxSeconds = 2.0f;
constexpr int kLastTarget = 85;
} // namespace

void ModEnvelope::setSettings (float newDepth, int newTarget, float attackSeconds, float decaySeconds,
                               float sustainLevel, float releaseSeconds) noexcept
{
    depth = std::clamp (newDepth, -1.0f, 1.0f);
    target = std::clamp (newTarget, 0, kLastTarget);
    envelope.setParameters (std::clamp (attackSeconds, kMinSeconds, kMaxSeconds),
                            std::clamp (decaySeconds, kMinSeconds, kMaxSeconds),
                            std::clamp (sustainLevel, 0.0f, 1.0f),
                            std::clamp (releaseSeconds, kMinSeconds, kMaxSeconds));
}

void ModEnvelope::noteOn() noexcept
{
    envelope.noteOn();
    displayStage = attackStage;
}

void ModEnvelope::noteOff() noexcept
{
    // While the envelope is released, a repeated note-off must not replace releaseLevel with a
    // level from partway down the fall.
    if (envelope.released)
        return;

    envelope.noteOff();
    displayStage = releaseStage;
    releaseLevel = lastValue;
}

void ModEnvelope::hardStop() noexcept
{
    envelope.reset();
    releaseLevel = 0.0f;
    lastValue = 0.0f;
}
