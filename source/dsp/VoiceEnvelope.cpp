/*
 * Turns attack, decay, sustain and release settings into per-sample steps and moves the envelope
 * between its stages on note events. Settings pass through the requested set into the active one
 * at once, or at the next noteOn() or reset() if the note is released. The steps themselves are
 * taken in the header.
 */
#include "dsp/VoiceEnvelope.h"

VoiceEnvelope::VoiceEnvelope()
{
    computeRates();
}

void VoiceEnvelope::setParameters (float a, float d, float s, float r) noexcept
{
    stored[0] = a;
    stored[1] = d;
    stored[2] = s;
    stored[3] = r;
    requestParameters (a, d, s, r);
}

void VoiceEnvelope::requestParameters (float a, float d, float s, float r) noexcept
{
    requested[0] = a;
    requested[1] = d;
    requested[2] = s;
    requested[3] = r;
    if (! released)
        applyParameters();
}

void VoiceEnvelope::applyParameters() noexcept
{
    if (requested[0] == attack && requested[1] == decay && requested[2] == sustain && requested[3] == release)
        return;

    attack = requested[0];
    decay = requested[1];
    sustain = requested[2];
    release = requested[3];
    computeRates();

    switch (state)
    {
        case releasing:
            if (releaseRate <= 0.0f)
            {
                setLevel (0.0f);
                state = idle;
            }
            break;

        case decaying:
            // A sustain raised to 0.8 while the level is at 0.6 ends the decay, and the next step
            // jumps to 0.8.
            if (decayRate <= 0.0f || sustain >= value)
                state = sustaining;
            break;

        case attacking:
            if (attackRate <= 0.0f)
                state = decayRate > 0.0f ? decaying : sustaining;
            break;

        default:
            break;
    }
}

void VoiceEnvelope::computeRates() noexcept
{
    attackRate = attack > 0.0f ? (float) (1.0 / (attack * sampleRate)) : -1.0f;
    // With sustain 1 there is nothing to fall, so this is 0 and noteOn() skips the decay; sustain
    // 0.5 over 0.1 s at 44100 Hz gives 0.5 / 4410 per sample.
    decayRate = decay > 0.0f ? (float) ((1.0 - sustain) / (decay * sampleRate)) : -1.0f;
    releaseRate = release > 0.0f ? (float) (sustain / (release * sampleRate)) : -1.0f;
}

void VoiceEnvelope::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    computeRates();
}

void VoiceEnvelope::noteOn() noexcept
{
    released = false;
    applyParameters();

    // The attack rises from wherever the level is, so a restarted voice does not drop to 0.
    if (attackRate > 0.0f)
    {
        state = attacking;
    }
    else if (decayRate > 0.0f)
    {
        setLevel (1.0f);
        state = decaying;
    }
    else
    {
        setLevel (sustain);
        state = sustaining;
    }
}

void VoiceEnvelope::noteOff() noexcept
{
    // A second note-off would work the release out again from the lower level and stretch it.
    if (released)
        return;

    if (state != idle)
    {
        // The release always takes its full time, from whatever level the note had reached.
        if (release > 0.0f)
        {
            releaseRate = (float) (level / (release * sampleRate));
            state = releasing;
        }
        else
        {
            setLevel (0.0f);
            state = idle;
        }
    }
    released = true;
}

void VoiceEnvelope::reset() noexcept
{
    setLevel (0.0f);
    state = idle;
    released = false;
    applyParameters();
    // applyParameters() returns early for an unchanged set, which would keep the releaseRate that
    // noteOff() derived from the old level.
    computeRates();
}
