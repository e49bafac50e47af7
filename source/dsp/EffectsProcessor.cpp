/*
 * Runs the effects on an audio buffer: a chorus, flanger or phaser in each modulation slot, a
 * tempo-timed delay, a saturation and crush stage, and a reverb handed on to its own processor.
 * prepare comes first, since it sets the coefficients and buffers the others use. Settings are the
 * sum of parameter and modulation, limited to a range, and the effects computed here glide towards
 * them. The at-rest queries tell whether a silent block can be skipped, and the rest functions
 * then move on the oscillators, write positions and counters that would have advanced meanwhile.
 */
#include "dsp/EffectsProcessor.h"

#include "dsp/Silence.h"

#include <cmath>

namespace
{
constexpr double kTwoPi = juce::MathConstants<double>::twoPi;

// Both feedback limits stay below 1 so that a recirculating signal loses level on each pass
// instead of growing.
constexpr float kMaxModFeedback = 0.95f;
constexpr float kMaxDelayFeedback = 0.95f;
constexpr double kTiltSplitHz = 1000.0;
constexpr float kTiltRangeDb = 6.0f;
constexpr double kDelaySmoothingSeconds = 0.01;

// The modulation effects leave the dry signal at full level and add the wet one, so these gains
// bound how much is added at full mix. The delay crossfades instead.
constexpr float kChorusWetGain = 0.7f;
constexpr float kLegacyWetGain = 0.5f;

constexpr double kFlangerMinDelaySeconds = 0.0005;
constexpr double kFlangerMaxDelaySeconds = 0.005;
constexpr float kFlangerFeedbackScale = 0.9f;

constexpr double kPhaserLowestHz = 200.0;
constexpr double kPhaserSweepHz = 1400.0;
constexpr float kPhaserFeedbackScale = 0.7f;

// The values are compared directly with params.modType, so their numbers must stay as they are. In
// lastModType, -1 stands for no type.
enum ModType
{
    chorus = 0,
    flanger = 1,
    phaser = 2
};

// One step of a one-pole glide towards a target.
inline float glide (float value, float target, float coefficient) noexcept
{
    // The coefficient is the share of the distance that remains: from 0 towards 1 with 0.99, one
    // step gives (0 - 1) * 0.99 + 1 = 0.01.
    return (value - target) * coefficient + target;
}

// Gives the glide coefficient with which the distance to the target shrinks to 1/e, about 37
// percent, after the given seconds. For 2 ms at 48000 Hz it is exp (-1/96), about 0.9896.
float onePole (double seconds, double sampleRate)
{
    return (float) std::exp (-1.0 / (seconds * sampleRate));
}

// A glide that one more step would leave where it is.
inline bool holds (float value, float target, float coefficient) noexcept
{
    // Float rounding can stall a glide just short of its target, so a test against the target
    // itself might never succeed. Exact equality after one more step is what matters: skipping
    // steps then changes no bit.
    return glide (value, target, coefficient) == value;
}

// Adds to a count of samples in a row, stopping short of overflow.
inline int countOn (int count, int numSamples) noexcept
{
    // The sum is made in 64 bits, so it cannot overflow before it is limited. A long silence
    // leaves the count at the largest int, where it still passes every threshold.
    return (int) juce::jmin ((juce::int64) count + numSamples, (juce::int64) std::numeric_limits<int>::max());
}

// The sample hold's length for a crush setting.
inline int holdSamplesFor (float crush) noexcept
{
    // The conversion drops the fraction: crush 0 gives 1 sample, 0.5 gives 16 (from 16.5) and 1
    // gives 32. The result must stay at least 1, because restGrit divides by it.
    return (int) (crush * 31.0f + 1.0f);
}
} // namespace

// tilt divides by this gain, so it must not start at zero. A gain of 1 passes the wet signal
// unchanged.
EffectsProcessor::EffectsProcessor()
{
    for (auto& slot : toneGain)
        slot[0] = slot[1] = 1.0f;
}

// Must run before any processing and again whenever the sample rate changes, since each
// coefficient below is tied to the rate. The delay line belongs to the caller and is not sized
// here.
void EffectsProcessor::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    smoothing2ms = onePole (0.002, sampleRate);
    smoothing20ms = onePole (0.02, sampleRate);
    // One-pole low-pass coefficient for the tilt's split frequency, about 0.877 at 48000 Hz.
    tiltCoefficient = (float) std::exp (-kTwoPi * kTiltSplitHz / sampleRate);

    reverbProcessor.prepare (sampleRate, maxBlockSize);

    // The choruses only ever see chunks of kChorusChunk samples from the fixed scratch.
    const juce::dsp::ProcessSpec chorusSpec { sampleRate, (juce::uint32) juce::jmax (kChorusChunk, maxBlockSize), 2 };
    for (auto& chorus : choruses)
        chorus.prepare (chorusSpec);

    // One allocation per slot holds both channels back to back, so channel 1 starts at
    // kFlangerLength.
    for (auto& memory : flangerBuffers)
        memory.assign ((size_t) (2 * kFlangerLength), 0.0f);

    // The chorus, flanger and phaser return at once until this is set, which keeps them away from
    // unsized buffers.
    prepared = true;
    reset();
}

// Returns every effect to its state before any sound, keeping the coefficients and buffer sizes
// from prepare.
void EffectsProcessor::reset()
{
    reverbProcessor.reset();
    delayActive = false;
    delaySilentWrites = kLineClear; // the owner clears the line with every reset
    // The delay's glides start from zero mix and feedback, so its echoes fade in over some 10 ms
    // instead of starting at their set level.
    for (int ch = 0; ch < 2; ++ch)
        delayMixState[ch] = delayFeedbackState[ch] = 0.0f;

    for (int slot = 0; slot < kNumSlots; ++slot)
        resetSlot (slot);

    gritSmoothing.ready = false;
    for (int ch = 0; ch < 2; ++ch)
    {
        gritHeld[ch] = 0.0;
        gritCounter[ch] = 0;
    }
}

// Clears one modulation slot whatever type it last ran, since the types share the tilt state and
// the LFO phase.
void EffectsProcessor::resetSlot (int slot)
{
    choruses[(size_t) slot].reset();
    modState[(size_t) slot] = {};
    std::fill (flangerBuffers[(size_t) slot].begin(), flangerBuffers[(size_t) slot].end(), 0.0f);
    for (int ch = 0; ch < 2; ++ch)
    {
        toneLow[slot][ch] = 0.0f;
        toneGain[slot][ch] = 1.0f;
    }
    // Without the ready flags the next block takes its settings as they are, instead of gliding
    // there from values that belong to earlier sound.
    legacySmoothing[(size_t) slot].ready = false;
    chorusMix[(size_t) slot].ready = false;
    chorusDelay[(size_t) slot].ready = false;
    // No real type equals -1, so the next enabled block counts as a change of type.
    lastModType[slot] = -1;
    flangerSilentWrites[(size_t) slot] = kLineClear;
}

//==============================================================================
EffectsProcessor::ModulationSettings EffectsProcessor::modulationSettings (const FXParams& params,
                                                                           const FXModulation& modulation) noexcept
{
    // The limits apply to the sum of parameter and modulation, so a modulation can move a setting
    // only within its range: a depth of 0.8 with 0.5 added becomes 1, not 1.3.
    ModulationSettings s;
    s.rate = juce::jlimit (0.0f, 1.0f, params.modRate + modulation.modRate);
    s.depth = juce::jlimit (0.0f, 1.0f, params.modDepth + modulation.modDepth);
    s.feedback = juce::jlimit (0.0f, kMaxModFeedback, params.modFeedback + modulation.modFeedback);
    s.mix = juce::jlimit (0.0f, 1.0f, params.modMix + modulation.modMix);
    s.delay = juce::jlimit (0.0f, 1.0f, params.modDelay + modulation.modDelay);
    const float toneSetting = juce::jlimit (-1.0f, 1.0f, params.modTone + modulation.modTone);
    // Turns the tone from -1..1 into a gain of -6 to +6 dB: -1 gives about 0.501, 0 gives 1 and 1
    // gives about 1.995. It is always positive, as the division in tilt requires.
    s.tone = std::pow (10.0f, kTiltRangeDb * toneSetting / 20.0f);
    return s;
}

// Used by both applyGrit and gritAtRest, so the rest test compares the glides with exactly the
// targets they move to.
EffectsProcessor::GritSmoothing EffectsProcessor::gritTargets (const FXParams& params, const FXModulation& modulation) noexcept
{
    GritSmoothing t;
    t.warm = juce::jlimit (0.0f, 1.0f, params.gritWarm + modulation.gritWarm);
    t.tube = juce::jlimit (0.0f, 1.0f, params.gritTube + modulation.gritTube);
    t.crush = juce::jlimit (0.0f, 1.0f, params.gritCrush + modulation.gritCrush);
    // More crush leaves fewer bits: 16 at 0, 8.5 at 0.5 and 1 at full crush. The fraction is kept,
    // so the resolution can glide smoothly.
    t.bits = 16.0f - 15.0f * t.crush;
    // Already marked ready, so a first block can copy the whole record into gritSmoothing.
    t.ready = true;
    return t;
}

// Works on a copy, so the caller's parameters keep their unmodulated values. Processing, rest test
// and silent stepping all get their settings here, and would disagree about the reverb's state if
// one of them limited differently.
FXParams EffectsProcessor::reverbSettings (const FXParams& params, const FXModulation& modulation) noexcept
{
    auto settings = params;
    settings.reverbSize = juce::jlimit (0.0f, 1.0f, params.reverbSize + modulation.reverbSize);
    settings.reverbDecay = juce::jlimit (0.0f, 1.0f, params.reverbDecay + modulation.reverbDecay);
    settings.reverbMix = juce::jlimit (0.0f, 1.0f, params.reverbMix + modulation.reverbMix);
    settings.reverbWidth = juce::jlimit (0.0f, 1.0f, params.reverbWidth + modulation.reverbWidth);
    settings.reverbPreDelay = juce::jlimit (0.0f, 200.0f, params.reverbPreDelay + modulation.reverbPreDelay);
    settings.reverbShimmer = juce::jlimit (0.0f, 1.0f, params.reverbShimmer + modulation.reverbShimmer);
    settings.reverbDuck = juce::jlimit (0.0f, 1.0f, params.reverbDuck + modulation.reverbDuck);
    settings.reverbGate = juce::jlimit (20.0f, 500.0f, params.reverbGate + modulation.reverbGate);
    return settings;
}

double EffectsProcessor::legacyLfoHz (int type, float rate) noexcept
{
    // The phaser sweeps up to ten times a second, the flanger up to three.
    return type == flanger ? 0.01 + 2.99 * (double) rate * rate : 0.01 + 9.99 * (double) rate * rate;
}

//==============================================================================
float EffectsProcessor::tilt (int slot, int channel, float wet, float tone) noexcept
{
    // Splits the wet signal at 1 kHz and trades level between the halves: a tone gain above 1
    // lifts the part above the split and lowers the part below it, a gain below 1 the reverse.
    auto& low = toneLow[slot][channel];
    auto& gain = toneGain[slot][channel];
    // low keeps what lies below the split, and wet - low is the rest, so at gain 1 the two add up
    // to the input again. At gain 2 the upper part doubles and the lower part halves.
    low = glide (low, wet, tiltCoefficient);
    // The gain glides over 20 ms to avoid clicks. Starting at 1 and moving only towards positive
    // targets, it never reaches zero.
    gain = glide (gain, tone, smoothing20ms);
    return (wet - low) * gain + low / gain;
}

// Handles the switch and changes of type before any effect runs, so the effects below can rely on
// the slot's state being their own.
void EffectsProcessor::applyModulation (juce::AudioBuffer<float>& buffer, int slot, const FXParams& params,
                                        const FXModulation& modulation)
{
    slot = juce::jlimit (0, kNumSlots - 1, slot);

    if (! params.modEnable)
    {
        // Switched off: forget the effect's memory once, so switching on starts from silence.
        if (lastModType[slot] != -1)
            resetSlot (slot);
        return;
    }

    // A new type starts from cleared state, so no feedback or delayed sound of the old one leaks
    // into it. An unknown type is recorded too, but leaves the buffer as it is.
    if (params.modType != lastModType[slot])
    {
        resetSlot (slot);
        lastModType[slot] = params.modType;
    }

    const auto s = modulationSettings (params, modulation);
    switch (params.modType)
    {
        case chorus:
            applyChorus (buffer, slot, s.rate, s.depth, s.mix, s.delay, s.tone);
            break;
        case flanger:
        case phaser:
            applyModulationLegacy (buffer, slot, params.modType, s.rate, s.depth, s.feedback, s.mix, s.delay, s.tone);
            break;
        default:
            break;
    }
}

// True when applyModulation on a silent block would give silence and change no state except what
// restModulation moves on. It only reads, and any pending reset, glide or leftover sound makes it
// false.
bool EffectsProcessor::modulationAtRest (int slot, const FXParams& params, const FXModulation& modulation,
                                         int numChannels) const noexcept
{
    slot = juce::jlimit (0, kNumSlots - 1, slot);
    if (! params.modEnable)
        return lastModType[slot] == -1;
    // The slot still has to be reset for the new type, and only applyModulation does that.
    if (params.modType != lastModType[slot])
        return false;
    // The chorus's own LFO moves on in silence, out of reach: it always runs.
    if (params.modType == chorus)
        return false;
    numChannels = juce::jmin (2, numChannels);
    // In these cases applyModulation leaves the buffer alone once the type is recorded, so there
    // is nothing to wait for.
    if ((params.modType != flanger && params.modType != phaser) || numChannels <= 0 || ! prepared)
        return true;

    const auto s = modulationSettings (params, modulation);
    const auto& smooth = legacySmoothing[(size_t) slot];
    // An unfinished glide must run on sample by sample, or the settings would be behind when sound
    // returns.
    if (! smooth.ready || ! holds (smooth.rate, s.rate, smoothing2ms) || ! holds (smooth.depth, s.depth, smoothing2ms)
        || ! holds (smooth.feedback, s.feedback, smoothing2ms) || ! holds (smooth.mix, s.mix, smoothing2ms))
        return false;

    const auto& state = modState[(size_t) slot];
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The tilt can still ring out from its low-pass after its input has gone silent, so its
        // state has to be zero as well.
        if (! silence::isZero (toneLow[slot][ch]) || ! holds (toneGain[slot][ch], s.tone, smoothing20ms))
            return false;
        if (params.modType == phaser)
        {
            if (! silence::isZero (state.phaserFeedback[ch]))
                return false;
            for (float allpassState : state.allpass[ch])
                if (! silence::isZero (allpassState))
                    return false;
        }
    }
    // The phaser's memory is just the state checked above. The flanger also reads back through its
    // buffer, which holds no sound only after a full length of zero writes has replaced every
    // entry.
    return params.modType == phaser || flangerSilentWrites[(size_t) slot] >= kFlangerLength;
}

// Stands in for applyModulationLegacy over a silent block once modulationAtRest holds. The chorus
// never comes here, because it is never at rest.
void EffectsProcessor::restModulation (int slot, const FXParams& params, int numChannels, int numSamples) noexcept
{
    slot = juce::jlimit (0, kNumSlots - 1, slot);
    if (! params.modEnable || (params.modType != flanger && params.modType != phaser) || numChannels <= 0
        || numSamples <= 0 || ! prepared)
        return;

    // The LFO steps on exactly as the per-sample loop steps it, and is wrapped once at the end.
    auto& state = modState[(size_t) slot];
    // The smoothed rate has stopped moving by now, so one step size serves the whole block.
    const double step = legacyLfoHz (params.modType, legacySmoothing[(size_t) slot].rate) / sampleRate;
    double phase = state.lfoPhase;
    // The steps are added one by one because phase + numSamples * step would round differently and
    // leave another phase than the audio loop.
    for (int i = 0; i < numSamples; ++i)
        phase += step;
    while (phase >= 1.0)
        phase -= 1.0;
    state.lfoPhase = phase;
    // Moves the write position as if the zeros had been written; skipping the writes is harmless
    // because the buffer already holds zeros. The phaser leaves this position unchanged.
    if (params.modType == flanger)
        state.flangerWrite = (int) (((juce::int64) state.flangerWrite + numSamples) % kFlangerLength);
}

void EffectsProcessor::applyChorus (juce::AudioBuffer<float>& buffer, int slot, float rate, float depth, float mix,
                                    float delay, float tone)
{
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || numSamples <= 0 || ! prepared)
        return;

    auto& chorus = choruses[(size_t) slot];
    auto& centreDelay = chorusDelay[(size_t) slot];
    auto& wetMix = chorusMix[(size_t) slot];

    // The delay setting spans 5 to 30 ms, with 17.5 ms in the middle.
    const float centreDelayTargetMs = 5.0f + 25.0f * delay;
    chorus.setRate (0.01f + 2.99f * rate * rate);
    chorus.setDepth (depth);
    // Full mix and no feedback make the chorus return the wet signal alone. The dry signal stays
    // in the buffer, and the mix and tone are applied to the wet part below.
    chorus.setFeedback (0.0f);
    chorus.setMix (1.0f);

    if (! centreDelay.ready)
    {
        // Fresh after a reset: the chorus's own glides start at these settings too, so the
        // first block after a reset sounds the same however the slot was used before.
        centreDelay = { centreDelayTargetMs, true };
        chorus.setCentreDelay (centreDelayTargetMs);
        chorus.reset();
    }
    if (! wetMix.ready)
        wetMix = { mix, true };

    float* scratch[2] { chorusScratch[0], chorusScratch[1] };

    for (int start = 0; start < numSamples; start += kChorusChunk)
    {
        const int n = juce::jmin (kChorusChunk, numSamples - start);

        // The glide takes one step per sample even though the chorus receives only the value at
        // the chunk's end, so its speed does not depend on how the block is cut into chunks.
        for (int i = 0; i < n; ++i)
            centreDelay.value = glide (centreDelay.value, centreDelayTargetMs, smoothing2ms);
        chorus.setCentreDelay (centreDelay.value);

        // The chorus always runs on two channels; a mono bus feeds the same signal to both.
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (buffer.getReadPointer (juce::jmin (ch, numChannels - 1), start), n, chorusScratch[ch]);

        juce::dsp::AudioBlock<float> wetBlock (scratch, 2, (size_t) n);
        chorus.process (juce::dsp::ProcessContextReplacing<float> (wetBlock));

        // Each channel restarts the mix glide from the same value, which gives both the same ramp.
        // Carrying mixNow from the first channel into the second would advance it twice per chunk.
        const float mixAtChunkStart = wetMix.value;
        float mixNow = mixAtChunkStart;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* x = buffer.getWritePointer (ch, start);
            mixNow = mixAtChunkStart;
            for (int i = 0; i < n; ++i)
            {
                mixNow = glide (mixNow, mix, smoothing2ms);
                x[i] += kChorusWetGain * mixNow * tilt (slot, ch, chorusScratch[ch][i], tone);
            }
        }
        wetMix.value = mixNow;
    }
}

// Runs the flanger or the phaser sample by sample. Both channels share the LFO and the glides but
// keep their own delay or all-pass memory, so the sweep stays aligned between left and right.
void EffectsProcessor::applyModulationLegacy (juce::AudioBuffer<float>& buffer, int slot, int type, float rate,
                                              float depth, float feedback, float mix, float, float tone)
{
    slot = juce::jlimit (0, kNumSlots - 1, slot);
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    auto& memory = flangerBuffers[(size_t) slot];
    if (numChannels <= 0 || numSamples <= 0 || ! prepared)
        return;

    auto& smooth = legacySmoothing[(size_t) slot];
    // The first block after a reset starts at its settings, without a glide from old values.
    if (! smooth.ready)
        smooth = { rate, depth, feedback, mix, true };

    auto& state = modState[(size_t) slot];
    double phase = state.lfoPhase;
    int write = state.flangerWrite;
    auto* const* channels = buffer.getArrayOfWritePointers();

    const double minDelay = kFlangerMinDelaySeconds * sampleRate;
    const double delayRange = kFlangerMaxDelaySeconds * sampleRate - minDelay;
    bool wroteSound = false;

    for (int i = 0; i < numSamples; ++i)
    {
        smooth.rate = glide (smooth.rate, rate, smoothing2ms);
        smooth.depth = glide (smooth.depth, depth, smoothing2ms);
        smooth.feedback = glide (smooth.feedback, feedback, smoothing2ms);
        smooth.mix = glide (smooth.mix, mix, smoothing2ms);

        if (type == flanger)
        {
            const double lfoHz = legacyLfoHz (type, smooth.rate);
            const double lfo = std::sin (kTwoPi * phase);
            // At full depth the delay sweeps from 0.5 to 5 ms; at zero depth it rests at 2.75 ms,
            // the middle. At 48000 Hz the minimum is 24 samples and the range 216, so the middle
            // is 0.5 * 216 + 24 = 132 samples.
            const double delaySamples = (0.5 + 0.5 * smooth.depth * lfo) * delayRange + minDelay;

            double readPosition = write - delaySamples;
            // A position before the start continues from the buffer's end. One wrap is enough as
            // long as the delay stays within kFlangerLength.
            if (readPosition < 0.0)
                readPosition += kFlangerLength;
            const double whole = std::floor (readPosition);
            // The remainder is needed here as well: a tiny negative position can round up to
            // exactly kFlangerLength when the length is added, one past the last entry.
            const int i0 = (int) whole % kFlangerLength;
            const int i1 = (i0 + 1) % kFlangerLength;
            const float frac = (float) (readPosition - whole);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                float* region = memory.data() + ch * kFlangerLength;
                const float x = channels[ch][i];
                // Linear interpolation between neighbouring samples lets the delay move by
                // fractions of a sample: a fraction of 0.25 takes three quarters of the first and
                // one quarter of the second.
                const float d = region[i0] * (1.0f - frac) + region[i1] * frac;
                // The loop gain is at most 0.95 * 0.9 = 0.855, so the repeats die away. The tilt
                // comes after this point and colours only the output, not what recirculates.
                const float written = x + d * smooth.feedback * kFlangerFeedbackScale;
                region[write] = written;
                wroteSound = wroteSound || ! silence::isZero (written);
                channels[ch][i] = x + kLegacyWetGain * smooth.mix * tilt (slot, ch, d, tone);
            }

            phase += lfoHz / sampleRate;
            write = (write + 1) % kFlangerLength;
        }
        else
        {
            const double lfoHz = legacyLfoHz (type, smooth.rate);
            // Full depth sweeps from 200 to 1600 Hz; zero depth stays at 900 Hz.
            const double sweepHz = kPhaserLowestHz
                                   + kPhaserSweepHz * (0.5 + 0.5 * smooth.depth * std::sin (kTwoPi * phase));
            const double t = std::tan (juce::MathConstants<double>::pi * sweepHz / sampleRate);
            // All-pass coefficient that places the stages' phase turn at the sweep frequency. For
            // 900 Hz at 48000 Hz, t is about 0.059 and a about 0.89.
            const float a = (float) ((1.0 - t) / (1.0 + t));

            for (int ch = 0; ch < numChannels; ++ch)
            {
                const float x = channels[ch][i];
                float u = x + kPhaserFeedbackScale * smooth.feedback * state.phaserFeedback[ch];
                // Each stage passes its output on to the next through u. All-pass stages change
                // the phase but not the level, so the notches appear only when the result is added
                // to the dry signal, and the feedback loop's gain stays at most 0.7 * 0.95 =
                // 0.665.
                for (auto& allpassState : state.allpass[ch])
                {
                    const float y = allpassState - a * u;
                    allpassState = a * y + u;
                    u = y;
                }
                // Stored before the tilt and used on the next sample, since the loop cannot use an
                // output it has not yet computed.
                state.phaserFeedback[ch] = u;
                channels[ch][i] = x + kLegacyWetGain * smooth.mix * tilt (slot, ch, u, tone);
            }

            phase += lfoHz / sampleRate;
        }
    }

    // Wrapped after the block, not within it, because the sine accepts phases above 1.
    // restModulation wraps at the same point, and the two must stay alike to give the same bits.
    while (phase >= 1.0)
        phase -= 1.0;
    state.lfoPhase = phase;
    state.flangerWrite = write;
    // One non-zero write in either channel starts the count again. Otherwise the whole block adds
    // to the run of silence that modulationAtRest waits for.
    if (type == flanger)
        flangerSilentWrites[(size_t) slot] = wroteSound ? 0 : countOn (flangerSilentWrites[(size_t) slot], numSamples);
}

//==============================================================================
int EffectsProcessor::delayTimeInSamples (int division, double rate, double bpm, int lineMaximum) noexcept
{
    // The table gives notes per beat, so more notes mean shorter echoes. At 120 bpm and 48000 Hz,
    // one note per beat gives 48000 / 2 = 24000 samples, and two notes give 12000.
    const double notesPerBeat = kDelayDivisions[juce::jlimit (0, 11, division)];
    double samples = rate / (bpm / 60.0 * notesPerBeat);

    // Still in floating point: a tempo of zero, NaN or infinity must never reach the conversion.
    const double cap = juce::jmin (std::floor (kMaxDelaySeconds * rate), (double) juce::jmax (1, lineMaximum));
    // Both tests are negated because NaN fails every comparison: written this way it takes the
    // cap, as does the infinity from a zero tempo. A negative tempo passes this test and ends at 1
    // in the next.
    if (! (samples < cap))
        samples = cap;
    if (! (samples >= 1.0))
        samples = 1.0;
    return (int) samples;
}

int EffectsProcessor::delayLineSamples (double rate) noexcept
{
    // Four seconds at the highest rate an interface offers; a rate beyond it (or none at all)
    // must not ask for a line of gigabytes.
    constexpr double kHighestRate = 768000.0;
    const double longestEcho = std::ceil (kMaxDelaySeconds * juce::jmin (rate, kHighestRate));
    // A NaN or negative length fails the comparison and falls back to the minimum, so only a
    // finite, positive value is converted to int.
    return longestEcho > kMinDelayLineSamples ? (int) longestEcho : kMinDelayLineSamples;
}

// Works on the caller's line at the caller's rate, independently of prepare. The delay time is set
// once per block, while mix and feedback glide per sample.
void EffectsProcessor::applyDelay (juce::AudioBuffer<float>& buffer, DelayLine& line, const FXParams& params,
                                   const FXModulation& modulation, double rate, double bpm)
{
    if (! params.delayEnable)
    {
        // The echoes stop with the switch, and return only from new sound.
        if (delayActive)
        {
            line.reset();
            delaySilentWrites = kLineClear;
            for (int ch = 0; ch < 2; ++ch)
                delayMixState[ch] = delayFeedbackState[ch] = 0.0f;
        }
        delayActive = false;
        return;
    }
    // Set before the early return below, so that delayAtRest knows the switch has been seen even
    // when the block was empty.
    delayActive = true;

    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || numSamples <= 0 || ! (rate > 0.0))
        return;

    const float mixTarget = juce::jlimit (0.0f, 1.0f, params.delayMix + modulation.delayMix);
    const float feedbackTarget = juce::jlimit (0.0f, kMaxDelayFeedback, params.delayFeedback + modulation.delayFeedback);
    const float coefficient = onePole (kDelaySmoothingSeconds, rate);

    line.setDelay ((float) delayTimeInSamples (params.delayTime, rate, bpm, line.getMaximumDelayInSamples()));

    bool wroteSound = false;
    // The channels run one after the other, so each keeps its own glide state. Both start equal
    // and move to the same targets.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* x = buffer.getWritePointer (ch);
        float mix = delayMixState[ch];
        float feedback = delayFeedbackState[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const float echo = line.popSample (ch);
            mix = glide (mix, mixTarget, coefficient);
            feedback = glide (feedback, feedbackTarget, coefficient);
            // Taken from x[i] before the output replaces it; otherwise the line would receive the
            // mixed signal and the feedback would depend on the mix.
            const float written = x[i] + feedback * echo;
            line.pushSample (ch, written);
            wroteSound = wroteSound || ! silence::isZero (written);
            // A crossfade, not an addition: at mix 0.25 the output is three quarters dry and one
            // quarter echo, and at 1 the dry signal is gone.
            x[i] = (1.0f - mix) * x[i] + mix * echo;
        }
        delayMixState[ch] = mix;
        delayFeedbackState[ch] = feedback;
    }
    delaySilentWrites = wroteSound ? 0 : countOn (delaySilentWrites, numSamples);
}

// True when applyDelay on a silent block would change nothing that can be heard. No rest function
// goes with it, because the line's positions do not matter once it is empty.
bool EffectsProcessor::delayAtRest (const DelayLine& line, const FXParams& params, const FXModulation& modulation,
                                    int numChannels, double rate) const noexcept
{
    // After switching off, one more applyDelay call has to clear the line before the delay is at
    // rest.
    if (! params.delayEnable)
        return ! delayActive;
    numChannels = juce::jmin (2, numChannels);
    // The delay has just been switched on, and applyDelay must run to take note of it.
    if (! delayActive)
        return false;
    if (numChannels <= 0 || ! (rate > 0.0))
        return true;

    const float mixTarget = juce::jlimit (0.0f, 1.0f, params.delayMix + modulation.delayMix);
    const float feedbackTarget = juce::jlimit (0.0f, kMaxDelayFeedback, params.delayFeedback + modulation.delayFeedback);
    const float coefficient = onePole (kDelaySmoothingSeconds, rate);
    for (int ch = 0; ch < numChannels; ++ch)
        if (! holds (delayMixState[ch], mixTarget, coefficient) || ! holds (delayFeedbackState[ch], feedbackTarget, coefficient))
            return false;

    // An empty line reads zeros wherever its read and write points stand, so skipping its steps
    // changes nothing that can be heard.
    return delaySilentWrites >= line.getMaximumDelayInSamples() + 1;
}

//==============================================================================
void EffectsProcessor::applyGrit (juce::AudioBuffer<float>& buffer, const FXParams& params, const FXModulation& modulation)
{
    // Forgetting the glides and the held sample lets the next switch-on start directly at its
    // settings, with no old sample repeated.
    if (! params.gritEnable)
    {
        gritSmoothing.ready = false;
        for (int ch = 0; ch < 2; ++ch)
        {
            gritHeld[ch] = 0.0;
            gritCounter[ch] = 0;
        }
        return;
    }

    const auto targets = gritTargets (params, modulation);
    const float warmTarget = targets.warm;
    const float tubeTarget = targets.tube;
    const float crushTarget = targets.crush;
    const float bitsTarget = targets.bits;

    if (! gritSmoothing.ready)
        gritSmoothing = targets;

    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    // Both channels glide from this same copy. Using the member directly would start the second
    // channel where the first one ended.
    const GritSmoothing atBlockStart = gritSmoothing;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        GritSmoothing s = atBlockStart;

        for (int i = 0; i < numSamples; ++i)
        {
            s.warm = glide (s.warm, warmTarget, smoothing2ms);
            s.tube = glide (s.tube, tubeTarget, smoothing2ms);
            s.bits = glide (s.bits, bitsTarget, smoothing2ms);
            s.crush = glide (s.crush, crushTarget, smoothing2ms);

            double x = samples[i];

            if (s.warm > 0.001f)
            {
                // A soft saturation whose knee comes closer as the warmth rises.
                const double u = (1.0 + 4.0 * s.warm) * x;
                // Nearly linear for small values and bounded for large ones. At full warmth 0.5
                // becomes u = 2.5 and then 1.5 * 2.5 / 2.75, about 1.36; the limit is 1.5 / 0.7,
                // about 2.14.
                x = (1.0 + 0.5 * s.warm) * u / (1.0 + 0.7 * std::abs (u));
            }

            if (s.tube > 0.001f)
            {
                // Clean below 0.5, then a gentle bend that flattens into a hard ceiling at 0.75.
                const double u = (1.0 + 3.0 * s.tube) * x;
                const double magnitude = std::abs (u);
                double y;
                if (magnitude < 0.5)
                    y = u;
                else if (magnitude < 1.0)
                    y = u * (1.0 - 0.5 * (magnitude - 0.5));
                else
                    y = std::copysign (0.75, u);
                // The pieces meet without a jump, at 0.5 and at 0.75. At full tube, 0.2 becomes u
                // = 0.8, bends to 0.8 * 0.85 = 0.68 and leaves as 1.4 * 0.68 = 0.952.
                x = (1.0 + 0.4 * s.tube) * y;
            }

            if (s.bits < 15.9f)
            {
                // The range from -1 to 1 is divided into 2^bits steps: 8 bits give a step of 2 /
                // 256, and 1 bit gives a step of 1, where 0.7 rounds to 1 and 0.3 to 0.
                const double step = 2.0 / std::pow (2.0, (double) s.bits);
                x = step * std::round (x / step);
            }

            if (s.crush > 0.01f)
            {
                const int hold = holdSamplesFor (s.crush);
                // Takes a new sample once per hold and repeats it in between. Comparing with >=
                // matters because a falling crush can shorten the hold below the current count.
                // After a clear, zeros are repeated until the first sample is taken.
                if (++gritCounter[ch] >= hold)
                {
                    gritHeld[ch] = x;
                    gritCounter[ch] = 0;
                }
                else
                {
                    x = gritHeld[ch];
                }
            }
            else
            {
                // With the hold off its state is cleared, so raising the crush later does not
                // bring back an old sample.
                gritHeld[ch] = 0.0;
                gritCounter[ch] = 0;
            }

            samples[i] = (float) x;
        }

        // Each channel writes the same result, since both start from the same copy and glide to
        // the same targets.
        gritSmoothing = { s.warm, s.tube, s.bits, s.crush, true };
    }
}

// True when applyGrit on a silent block would give silence and change nothing but the hold
// counters, which restGrit moves on.
bool EffectsProcessor::gritAtRest (const FXParams& params, const FXModulation& modulation, int numChannels) const noexcept
{
    if (! params.gritEnable)
        return ! gritSmoothing.ready && silence::isZero (gritHeld[0]) && silence::isZero (gritHeld[1])
            && gritCounter[0] == 0 && gritCounter[1] == 0;
    // The first block after switching on has to run, because it sets the glides.
    if (! gritSmoothing.ready)
        return false;

    const auto targets = gritTargets (params, modulation);
    const auto& s = gritSmoothing;
    if (! holds (s.warm, targets.warm, smoothing2ms) || ! holds (s.tube, targets.tube, smoothing2ms)
        || ! holds (s.bits, targets.bits, smoothing2ms) || ! holds (s.crush, targets.crush, smoothing2ms))
        return false;

    // Warmth, tube and bit reduction give zero for zero; the sample hold repeats what it holds.
    for (int ch = 0; ch < juce::jmin (2, numChannels); ++ch)
        if (! silence::isZero (gritHeld[ch]) || (s.crush <= 0.01f && gritCounter[ch] != 0))
            return false;
    return true;
}

void EffectsProcessor::restGrit (const FXParams& params, int numChannels, int numSamples) noexcept
{
    // The counters move only while the hold is active, so there is nothing to advance otherwise.
    if (! params.gritEnable || gritSmoothing.crush <= 0.01f || numSamples <= 0)
        return;

    // The hold counts on through the silence, taking zeros as it wraps.
    const int hold = holdSamplesFor (gritSmoothing.crush);
    for (int ch = 0; ch < juce::jmin (2, numChannels); ++ch)
    {
        int count = gritCounter[ch];
        int steps = numSamples;
        // The first step is taken separately because the count may already exceed a shortened
        // hold, which the remainder below would get wrong. With hold 16 and count 20, 20 samples
        // wrap to 0 at once and the other 19 lead to 3; (20 + 20) % 16 would give 8.
        if (count + 1 >= hold)
        {
            count = 0;
            --steps;
        }
        gritCounter[ch] = (int) (((juce::int64) count + steps) % hold);
    }
}

//==============================================================================
void EffectsProcessor::applyReverb (juce::AudioBuffer<float>& buffer, const FXParams& params, const FXModulation& modulation)
{
    reverbProcessor.process (buffer, reverbSettings (params, modulation));
}

bool EffectsProcessor::reverbAtRest (const FXParams& params, const FXModulation& modulation) const noexcept
{
    return reverbProcessor.isAtRest (reverbSettings (params, modulation));
}

// Tells the reverb how many silent samples to pass over, with the same limited settings that
// reverbAtRest judged.
void EffectsProcessor::restReverb (const FXParams& params, const FXModulation& modulation, int numSamples) noexcept
{
    reverbProcessor.passSilence (reverbSettings (params, modulation), numSamples);
}
