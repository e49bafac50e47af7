/*
 * While the reverb is enabled, mixes a wet return into a dry buffer chunk by chunk. process copies
 * the input to the work buffer, render turns that buffer into the wet signal in place, followTail
 * judges whether the tail is over, and the result is added to the dry samples. render leaves state
 * for the later steps: the ducking and gating flags, the gate gains and coreHeardSilence. prepare
 * must come first, since it sizes the buffers and sets the coefficients. isAtRest repeats render's
 * choices without changing anything, so a changed target or formula in render has to be changed
 * there too.
 */
#include "dsp/ReverbProcessor.h"

#include "dsp/SameBits.h"
#include "dsp/Silence.h"

#include <cmath>

namespace
{
constexpr double kPreDelayGlideSeconds = 0.05;
constexpr double kLevelGlideSeconds = 0.02;
constexpr double kBrightHighPassHz = 400.0;
constexpr double kDuckAttackSeconds = 0.005;
constexpr double kDuckReleaseSeconds = 0.15;
constexpr double kGateOpenSeconds = 0.001;
constexpr double kGateCloseSeconds = 0.015;
constexpr float kGateThreshold = 0.01f;
constexpr float kSilentMix = 0.0001f;
// The core glides its damping, feedback and gains over 10 ms after each change; twice that is
// certainly over.
constexpr double kCoreGlideSeconds = 0.02;

// Gives the share of the remaining distance a follower keeps per sample, so after the given time
// about 37 % of it is left. At 48000 Hz, 0.005 s is 240 samples and the result is exp(-1/240),
// about 0.9958.
float onePole (double seconds, double sampleRate)
{
    return (float) std::exp (-1.0 / (seconds * sampleRate));
}

bool sameCoreSettings (const juce::dsp::Reverb::Parameters& a, const juce::dsp::Reverb::Parameters& b) noexcept
{
    return sameBits (a.roomSize, b.roomSize) && sameBits (a.damping, b.damping) && sameBits (a.wetLevel, b.wetLevel)
        && sameBits (a.dryLevel, b.dryLevel) && sameBits (a.width, b.width) && sameBits (a.freezeMode, b.freezeMode);
}

// A glide that stands at the value it would be given, so giving it again changes nothing.
bool standsAt (const juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& glide, float value) noexcept
{
    return ! glide.isSmoothing() && glide.getTargetValue() == value;
}

float peakOf (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, juce::FloatVectorOperations::findMaximum (buffer.getReadPointer (ch), numSamples),
                           -juce::FloatVectorOperations::findMinimum (buffer.getReadPointer (ch), numSamples));
    return peak;
}
} // namespace

void ReverbProcessor::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    shimmer.prepare (sampleRate);

    // The block is rendered in chunks no longer than the shimmer loop can serve with material it
    // has already recorded, whatever block size the host announced.
    maxBlock = juce::jmax (1, juce::jmin (kMaxChunk, shimmer.getLongestSafeChunk()));

    // Preparing snaps the core's own level glides to the settings it holds, so it starts out
    // fully wet instead of fading its dry path out over the first 10 ms.
    juce::dsp::Reverb::Parameters wetOnly;
    wetOnly.wetLevel = 1.0f;
    wetOnly.dryLevel = 0.0f;
    reverb.setParameters (wetOnly);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maxBlock, 2 };
    reverb.prepare (spec);
    // At 44100 Hz the line is made for 8824 samples while preDelayTargetFor stops at 8816, so the
    // interpolated read stays inside it.
    preDelayLine.setMaximumDelayInSamples ((int) std::ceil (kMaxPreDelaySeconds * sampleRate) + 4);
    preDelayLine.prepare (spec);

    preDelay.reset (sampleRate, kPreDelayGlideSeconds);
    shimmerAmount.reset (sampleRate, kLevelGlideSeconds);
    duckAmount.reset (sampleRate, kLevelGlideSeconds);
    returnLevel.reset (sampleRate, kLevelGlideSeconds);

    work.setSize (2, maxBlock);
    gateGains.assign ((size_t) maxBlock, 0.0f);
    preDelayLength = preDelayLine.getMaximumDelayInSamples() + 1;
    tailQuietSamples = juce::jmax (1, (int) std::ceil (kTailQuietSeconds * sampleRate));
    coreGlideSamples = juce::jmax (1, (int) std::ceil (kCoreGlideSeconds * sampleRate));
    coreSettings = {};

    // This is the share moved per sample, the reverse of what onePole returns, because the bright
    // filter multiplies its distance by it directly. At 48000 Hz it is about 0.051.
    brightCoefficient = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * kBrightHighPassHz / sampleRate));
    duckAttack = onePole (kDuckAttackSeconds, sampleRate);
    duckRelease = onePole (kDuckReleaseSeconds, sampleRate);
    gateOpen = onePole (kGateOpenSeconds, sampleRate);
    gateClose = onePole (kGateCloseSeconds, sampleRate);

    reset();
}

// Returns to an empty room. The level glides drop to zero, so the return fades in over 20 ms
// afterwards. Clearing preDelayReady makes the next render jump to its pre-delay, and a lastMode
// of -1 matches no mode, so that render also restarts the mode's own state. The record of the
// core's settings is kept, and zeroing its age makes isAtRest wait out a full core glide again.
void ReverbProcessor::reset()
{
    reverb.reset();
    preDelayLine.reset();
    shimmer.clear();
    preDelayReady = false;
    lastMode = -1;
    shimmerAmount.setCurrentAndTargetValue (0.0f);
    duckAmount.setCurrentAndTargetValue (0.0f);
    returnLevel.setCurrentAndTargetValue (0.0f);
    brightLow[0] = brightLow[1] = 0.0f;
    duckLevel = 0.0f;
    gateHoldLeft = 0;
    gateGain = 0.0f;
    active = false;
    silentInputSamples = 0;
    quietTailSamples = 0;
    tailEnded = true;
    coreSettingsAge = 0;
}

void ReverbProcessor::process (juce::AudioBuffer<float>& buffer, const FXParams& params)
{
    if (! params.reverbEnable)
    {
        // The tail is cut, not faded: switching the reverb on again starts from an empty room.
        if (active)
            reset();
        return;
    }
    active = true;

    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || numSamples <= 0)
        return;

    // Has to be asked before the write pointers are taken, because getWritePointer drops the
    // buffer's cleared flag and a silent block would then be copied and scanned for nothing.
    const bool inputSilent = buffer.hasBeenCleared();
    auto* dryLeft = buffer.getWritePointer (0);
    auto* dryRight = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int start = 0; start < numSamples; start += maxBlock)
    {
        const int n = juce::jmin (maxBlock, numSamples - start);

        // With the return muted the reverb hears silence, so its tail dies away underneath.
        bool silentChunk = true;
        if (params.reverbMix > kSilentMix && ! inputSilent)
        {
            work.copyFrom (0, 0, buffer, 0, start, n);
            work.copyFrom (1, 0, buffer, numChannels - 1, start, n);
            silentChunk = silence::isSilent (work.getReadPointer (0), n) && silence::isSilent (work.getReadPointer (1), n);
        }
        else
        {
            work.clear (0, n);
        }

        render (params, n);
        followTail (silentChunk, n);
        returnLevel.setTargetValue (params.reverbMix);

        const auto* wetLeft = work.getReadPointer (0);
        const auto* wetRight = work.getReadPointer (1);

        for (int i = 0; i < n; ++i)
        {
            float gain = 1.0f;
            if (ducking)
            {
                // The level is taken from the dry sample before the return is added to it below,
                // so the reverb does not duck itself.
                float level = std::abs (dryLeft[start + i]);
                if (dryRight != nullptr)
                    level = juce::jmax (level, std::abs (dryRight[start + i]));
                const float c = level > duckLevel ? duckAttack : duckRelease;
                duckLevel = duckLevel * c + level * (1.0f - c);
                // A follower level of 0.25 already gives the full dip. With a level of 0.1 and an
                // amount of 0.5 the gain is 1 - 0.4 * 0.5 = 0.8.
                gain = 1.0f - juce::jlimit (0.0f, 1.0f, 4.0f * duckLevel) * duckAmount.getNextValue();
            }
            else if (gating)
            {
                gain = gateGains[(size_t) i];
            }

            const float m = returnLevel.getNextValue();
            dryLeft[start + i] += wetLeft[i] * gain * m;
            if (dryRight != nullptr)
                dryRight[start + i] += wetRight[i] * gain * m;
        }
    }
}

// Counts two runs that both have to be long enough before the tail ends: silent samples fed in and
// quiet wet samples coming out. A chunk that is not silent restarts both and revives an ended
// tail.
void ReverbProcessor::followTail (bool inputSilent, int numSamples) noexcept
{
    if (! inputSilent)
    {
        silentInputSamples = 0;
        quietTailSamples = 0;
        tailEnded = false;
        return;
    }

    silentInputSamples = (int) juce::jmin ((juce::int64) silentInputSamples + numSamples, (juce::int64) preDelayLength);
    if (tailEnded)
        return;

    if (coreHeardSilence && peakOf (work, numSamples) < kTailEndLevel)
        quietTailSamples = juce::jmin (quietTailSamples + numSamples, tailQuietSamples);
    else
        quietTailSamples = 0;

    // Once the pre-delay line holds only silence too, nothing is left that could sound again.
    if (silentInputSamples >= preDelayLength && quietTailSamples >= tailQuietSamples)
        endTail();
}

// Clears only what can still hold energy. The pre-delay line is already full of silence by now,
// and unlike reset this keeps the glides, the mode and the duck and gate levels, so new input
// carries on without a fade-in.
void ReverbProcessor::endTail() noexcept
{
    reverb.reset();
    shimmer.clear();
    brightLow[0] = brightLow[1] = 0.0f;
    quietTailSamples = 0;
    tailEnded = true;
}

int ReverbProcessor::modeOf (const FXParams& params) noexcept
{
    return (params.reverbMode >= hall && params.reverbMode <= gated) ? params.reverbMode : (int) hall;
}

float ReverbProcessor::preDelayTargetFor (const FXParams& params) const noexcept
{
    // The longest setting stays clear of the line's end by a few samples.
    return (float) juce::jlimit (0.0, kMaxPreDelaySeconds * sampleRate - 4.0,
                                 (double) params.reverbPreDelay * sampleRate / 1000.0);
}

bool ReverbProcessor::isAtRest (const FXParams& params) const noexcept
{
    // After a switch-off this stays false until process has run once more and cut the tail, which
    // clears active.
    if (! params.reverbEnable)
        return ! active;
    if (! active || ! tailEnded)
        return false;

    const int mode = modeOf (params);
    if (mode != lastMode || ! standsAt (returnLevel, params.reverbMix)
        || ! standsAt (shimmerAmount, mode == shimmerMode ? params.reverbShimmer : 0.0f)
        || ! standsAt (duckAmount, mode == ducked ? params.reverbDuck : 0.0f)
        || ! preDelayReady || ! standsAt (preDelay, preDelayTargetFor (params)))
        return false;

    if (coreSettingsAge < coreGlideSamples || ! sameCoreSettings (coreParametersFor (mode, params), coreSettings))
        return false;

    // What each mode's own follower or filter holds has to be at rest too. The closing gate may
    // stop a hair above zero, where its next step no longer moves it.
    switch (mode)
    {
        case bright: return silence::isZero (brightLow[0]) && silence::isZero (brightLow[1]);
        case ducked: return silence::isZero (duckLevel);
        // Repeats the gate step of render for a closed gate; when rounding makes the result equal
        // the old gain, further steps change nothing.
        case gated: return gateHoldLeft == 0 && gateGain + (0.0f - gateGain) * (1.0f - gateClose) == gateGain;
        case shimmerMode: return shimmer.filtersRest();
        default: return true;
    }
}

void ReverbProcessor::passSilence (const FXParams& params, int numSamples) noexcept
{
    if (! params.reverbEnable || modeOf (params) != shimmerMode)
        return;
    // The heads read only while the shimmer is heard, as in render.
    shimmer.passSilence (numSamples, shimmerAmount.getCurrentValue() > 0.001f);
}

// Depends on nothing but its arguments, so isAtRest can work out what render would hand to the
// core. The core is kept fully wet, and more decay means less damping.
juce::dsp::Reverb::Parameters ReverbProcessor::coreParametersFor (int mode, const FXParams& params) noexcept
{
    const float s = params.reverbSize;
    const float d = params.reverbDecay;

    juce::dsp::Reverb::Parameters p;
    p.wetLevel = 1.0f;
    p.dryLevel = 0.0f;
    p.freezeMode = 0.0f;
    p.roomSize = s;
    p.damping = 1.0f - d;
    p.width = params.reverbWidth;

    switch (mode)
    {
        case room:
            // A size of 1 gives 0.55 here, and a decay of 0.5 gives a damping of 0.4 + 0.3 = 0.7,
            // so this mode stays smaller and duller than Hall.
            p.roomSize = 0.55f * s;
            p.damping = 0.4f + 0.6f * (1.0f - d);
            break;
        case plate:
            p.roomSize = 0.3f + 0.5f * s;
            p.damping = 0.35f * (1.0f - d);
            break;
        case bright:
            p.damping = 0.3f * (1.0f - d);
            break;
        case shimmerMode:
        case ducked:
        case gated:
            p.width = 1.0f;
            break;
        default:
            break;
    }
    return p;
}

void ReverbProcessor::setReverbParameters (int mode, const FXParams& params)
{
    const auto p = coreParametersFor (mode, params);
    if (! sameCoreSettings (p, coreSettings))
    {
        coreSettings = p;
        coreSettingsAge = 0;
    }
    reverb.setParameters (p);
}

void ReverbProcessor::render (const FXParams& params, int numSamples)
{
    const int n = juce::jlimit (0, maxBlock, numSamples);
    if (n <= 0)
        return;

    const int mode = modeOf (params);
    ducking = mode == ducked;
    gating = mode == gated;

    // The amount of a mode that is not running drops straight to zero, so returning to Shimmer or
    // Ducked fades its effect in from nothing.
    if (mode == shimmerMode)
    {
        shimmerAmount.setTargetValue (params.reverbShimmer);
        duckAmount.setCurrentAndTargetValue (0.0f);
    }
    else if (mode == ducked)
    {
        shimmerAmount.setCurrentAndTargetValue (0.0f);
        duckAmount.setTargetValue (params.reverbDuck);
    }
    else
    {
        shimmerAmount.setCurrentAndTargetValue (0.0f);
        duckAmount.setCurrentAndTargetValue (0.0f);
    }
    const float shimmerStart = shimmerAmount.getCurrentValue();
    shimmerAmount.skip (n);
    const float shimmerEnd = shimmerAmount.getCurrentValue();

    const int gateHold = gating ? (int) (params.reverbGate * 0.001 * sampleRate) : 0;

    if (mode != lastMode)
    {
        // A new mode starts its own colouring afresh but keeps the room's tail.
        shimmer.clear();
        brightLow[0] = brightLow[1] = 0.0f;
        gateHoldLeft = 0;
        gateGain = 0.0f;
        lastMode = mode;
    }

    setReverbParameters (mode, params);

    auto* left = work.getWritePointer (0);
    auto* right = work.getWritePointer (1);

    const float preDelayTarget = preDelayTargetFor (params);
    if (! preDelayReady)
    {
        preDelay.setCurrentAndTargetValue (preDelayTarget);
        preDelayReady = true;
    }
    else
    {
        preDelay.setTargetValue (preDelayTarget);
    }

    for (int i = 0; i < n; ++i)
    {
        // Pushing before popping lets a delay of 0 return the sample just written, and one delay
        // value for both sides keeps them aligned.
        const float d = preDelay.getNextValue();
        preDelayLine.pushSample (0, left[i]);
        preDelayLine.pushSample (1, right[i]);
        left[i] = preDelayLine.popSample (0, d);
        right[i] = preDelayLine.popSample (1, d);
    }

    if (gating)
    {
        for (int i = 0; i < n; ++i)
        {
            // The gate listens after the pre-delay, so it opens in step with what the core hears.
            // Each sample above the threshold on either side rearms the full hold.
            if (juce::jmax (std::abs (left[i]), std::abs (right[i])) > kGateThreshold)
                gateHoldLeft = gateHold;

            const bool open = gateHoldLeft > 0;
            if (open)
                --gateHoldLeft;

            const float target = open ? 1.0f : 0.0f;
            const float c = open ? gateOpen : gateClose;
            // The distance to the target shrinks by the factor c per sample, so at 48000 Hz an
            // opening gate reaches about 63 % after 48 samples.
            gateGain += (target - gateGain) * (1.0f - c);
            gateGains[(size_t) i] = gateGain;
            left[i] *= gateGain;
            right[i] *= gateGain;
        }
    }

    // What the core hears from outside; the shimmer loop feeds it its own tail.
    coreHeardSilence = silence::isSilent (left, n) && silence::isSilent (right, n);

    // Looking at both ends of the glide keeps the feed running through a chunk that fades in from
    // zero or out to it.
    if (mode == shimmerMode && juce::jmax (shimmerStart, shimmerEnd) > 0.001f)
    {
        // The feed is scaled so that larger rooms, which sustain longer, are fed more gently.
        const float x = 0.7f + 0.28f * params.reverbSize;
        // With a size of 0.5, x is 0.84, k is 0.36 / 0.16 = 2.25 and g is about 0.274; with a size
        // of 1, k is 18 and g only about 0.034. The cap at 0.99 keeps the divisor above zero.
        const float k = 0.36f / (1.0f - juce::jmin (0.99f, x));
        const float g = 0.85f / (1.15f * 1.2f * k);
        shimmer.injectInto (work, n, shimmerStart * g, shimmerEnd * g, 0.4f / k);
    }

    auto block = juce::dsp::AudioBlock<float> (work).getSubBlock (0, (size_t) n);
    reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
    coreSettingsAge = juce::jmin (coreSettingsAge + n, coreGlideSamples);

    if (mode == bright)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* x = work.getWritePointer (ch);
            auto& low = brightLow[ch];
            for (int i = 0; i < n; ++i)
            {
                low += (x[i] - low) * brightCoefficient;
                x[i] -= low;
            }
        }
    }

    // Recorded after the core has run, so the loop feeds on the wet signal in later chunks. This
    // happens even when the amount is too low to inject, so material is there once it rises.
    if (mode == shimmerMode)
        shimmer.record (work, n, params.reverbDecay);
}
