// The effects driver: settings from the parameter cache and one run of the whole output chain.
#include "processor/EffectsChain.h"

#include "processor/Parameters.h"
#include "support/AllocationCounter.h"
#include "support/BufferMeasure.h"
#include "support/FilterMeasure.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
using namespace buffermeasure;

// The processor's output stages, owned here so the chain runs without voices.
struct OutputStages
{
    // Fixes the rate for the life of the object and readies the four stages in the constructor, so
    // a test can start counting allocations once it holds one. The channel count reaches only the
    // EQ; the delay line is always prepared for two, and the mono test keeps the default of two as
    // well.
    explicit OutputStages (double rate, int blockSize = 512, int channels = 2) : sampleRate (rate)
    {
        effects->prepare (sampleRate, blockSize);
        delayLine->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        delayLine->reset();
        eq->prepare (sampleRate, blockSize, channels);
        limiter->prepare (sampleRate);
    }

    // Runs one block in place and passes on the chain's answer, which is true when samples that
    // were not finite had to be scrubbed. Filters, delay and limiter carry their state from call
    // to call, so signals that are to be compared each need their own OutputStages.
    bool process (juce::AudioBuffer<float>& buffer, const FXParams& fx, const EqProcessor::Params& eqParams,
                  const FXModulation& modulation = {}, double bpm = 120.0)
    {
        return effectschain::process (buffer, { *effects, *delayLine, *eq, *limiter }, fx, eqParams, modulation,
                                      sampleRate, bpm);
    }

    double sampleRate;
    std::unique_ptr<EffectsProcessor> effects = std::make_unique<EffectsProcessor>();
    std::unique_ptr<EffectsProcessor::DelayLine> delayLine = std::make_unique<EffectsProcessor::DelayLine> (192000);
    std::unique_ptr<EqProcessor> eq = std::make_unique<EqProcessor>();
    std::unique_ptr<OutputLimiter> limiter = std::make_unique<OutputLimiter>();
};

// The parameter cache with every value at zero but the given ones.
struct Cache
{
    // The braces zero every slot, and a zero can lie below a parameter's own range, which the EQ
    // test uses to check the lower limits.
    float values[EP::count] {};
    float& operator[] (EP slot) { return values[slot]; }
};

// Settings meant to strain the chain: full mixes and feedback close to one, so tails build up and
// the limiter has work to do. These fields bypass makeFXParams, so gritBits keeps its struct
// default and does not follow gritCrush.
FXParams everythingOn (int modType)
{
    FXParams p;
    p.modEnable = true;
    p.modType = modType;
    p.modRate = 0.7f;
    p.modDepth = 1.0f;
    p.modFeedback = 0.9f;
    p.modMix = 1.0f;
    p.modTone = 1.0f;
    p.modDelay = 0.5f;
    p.delayEnable = true;
    p.delayTime = 3;
    p.delayFeedback = 0.95f;
    p.delayMix = 0.5f;
    p.gritEnable = true;
    p.gritWarm = 0.6f;
    p.gritTube = 0.6f;
    p.gritCrush = 0.3f;
    p.reverbEnable = true;
    p.reverbMode = 4;
    p.reverbSize = 1.0f;
    p.reverbDecay = 1.0f;
    p.reverbMix = 1.0f;
    p.reverbWidth = 1.0f;
    p.reverbPreDelay = 30.0f;
    p.reverbShimmer = 1.0f;
    p.outputVolume = 1.0f;
    return p;
}

// Four boosts of 15 dB that add up where the bands overlap. At a rate of 22050 Hz the 18000 and
// 19000 Hz corners lie above the 11025 Hz Nyquist limit, so the rate sweep also covers corners the
// EQ cannot reach.
EqProcessor::Params everyBandOn()
{
    EqProcessor::Params p;
    p.eqLowEnable = p.eqMidEnable = p.eqMid2Enable = p.eqHighEnable = true;
    p.eqHpFreq = 40.0f;
    p.eqLowGain = 15.0f;
    p.eqMidGain = 15.0f;
    p.eqMidQ = 6.0f;
    p.eqMid2Gain = 15.0f;
    p.eqHighFreq = 18000.0f;
    p.eqHighGain = 15.0f;
    p.eqLpFreq = 19000.0f;
    return p;
}

//==============================================================================
TEST (EffectsChainSettings, SwitchesChoicesAndBitDepthFromTheCache)
{
    Cache cache;
    // A switch is on only above one half: 0.51 turns it on, and exactly 0.5 leaves it off.
    cache[modEnable] = 0.51f;
    cache[delayEnable] = 0.5f;
    // A choice is cut down to its whole part, so 1.9 gives type 1 and not 2.
    cache[modType] = 1.9f;
    cache[delayTime] = 7.0f;
    cache[reverbMode] = 6.0f;
    cache[gritCrush] = 0.0f;
    cache[outputVolume] = 0.8f;

    auto p = effectschain::makeFXParams (cache.values);
    EXPECT_TRUE (p.modEnable);
    EXPECT_FALSE (p.delayEnable);
    EXPECT_EQ (p.modType, 1);
    EXPECT_EQ (p.delayTime, 7);
    EXPECT_EQ (p.reverbMode, 6);
    EXPECT_EQ (p.gritBits, 16.0f);
    EXPECT_EQ (p.outputVolume, 0.8f);

    // Crush runs from 16 bits at 0 down to 1 bit at 1, and both ends must come out exact.
    cache[gritCrush] = 1.0f;
    EXPECT_EQ (effectschain::makeFXParams (cache.values).gritBits, 1.0f);
}

TEST (EffectsChainSettings, EqModulationMovesOctavesAndDecibelsWithinTheRanges)
{
    Cache cache;
    cache[eqLowFreq] = 400.0f;
    cache[eqHighGain] = 10.0f;
    cache[eqMidFreq] = 1000.0f;
    cache[eqMidQ] = 0.7f;
    cache[eqLowGain] = -3.0f;
    cache[eqHpFreq] = 20.0f;
    cache[eqLpFreq] = 20000.0f;
    cache[eqHighQ] = 1.0f;

    // A frequency moves four octaves per unit of modulation and a gain 15 dB per unit: 400 Hz
    // times 2^4 is 6400 Hz, and 10 dB minus 30 dB is -20 dB. Q moves more slowly, needing 0.5 for
    // the octave a frequency makes with 0.25.
    FXModulation m;
    m.eqLowFreq = 1.0f;    // 6400 Hz asked, 500 the top
    m.eqHighGain = -2.0f;  // -20 dB asked, -15 the bottom
    m.eqMidFreq = 0.25f;   // one octave up
    m.eqMidQ = -2.0f;      // 16 octaves down, held at 0.3
    m.eqLowGain = 0.2f;    // +3 dB
    m.eqHighQ = 0.5f;      // one octave up

    const auto p = effectschain::makeEqParams (cache.values, m);
    // Results held at a limit are compared exactly, since they are the limit itself; computed ones
    // get a small tolerance.
    EXPECT_EQ (p.eqLowFreq, 500.0f);
    EXPECT_EQ (p.eqHighGain, -15.0f);
    EXPECT_NEAR (p.eqMidFreq, 2000.0f, 0.01f);
    EXPECT_EQ (p.eqMidQ, 0.3f);
    EXPECT_NEAR (p.eqLowGain, 0.0f, 1.0e-6f);
    EXPECT_NEAR (p.eqHighQ, 2.0f, 1.0e-6f);
    EXPECT_EQ (p.eqHpFreq, 20.0f);
    EXPECT_EQ (p.eqLpFreq, 20000.0f);
    EXPECT_EQ (p.eqMid2Freq, 200.0f) << "a cache value of 0 is held at the bottom of its range";
}

//==============================================================================
TEST (EffectsChain, WithEveryEffectOffTheEqVolumeAndLimiterStillAct)
{
    OutputStages stages (48000.0);
    FXParams fx;
    fx.outputVolume = 0.5f;
    EqProcessor::Params eq;
    eq.eqMidEnable = true;
    eq.eqMidFreq = 1000.0f;
    eq.eqMidGain = 12.0f;
    eq.eqMidQ = 1.0f;

    // The tone sits at the centre of the mid band, so it gets the full 12 dB. With about -6 dB
    // from the volume, 0.1 should come out near 0.2, a net gain of roughly 5.98 dB.
    auto buffer = sine (2, 24000, 1000.0, 48000.0, 0.1f);
    processInBlocks (buffer, 256, [&] (auto& block) { stages.process (block, fx, eq); });
    const double level = filtermeasure::toneAmplitude (channel (buffer, 0), 1000.0, 48000.0, 12000);
    EXPECT_NEAR (toDb (level / 0.1), 12.0 + toDb (0.5), 0.05);

    fx.outputVolume = 1.0f;
    auto loud = sine (2, 24000, 1000.0, 48000.0, 3.0f);
    processInBlocks (loud, 256, [&] (auto& block) { stages.process (block, fx, {}); });
    // The limiter has a soft knee, so the highest peak allowed is the ceiling plus the knee width,
    // not the ceiling alone.
    EXPECT_LE (peak (loud), OutputLimiter::kCeiling + OutputLimiter::kKneeWidth);
}

TEST (EffectsChain, OutputVolumeZeroSilencesTheBlock)
{
    OutputStages stages (48000.0);
    auto fx = everythingOn (0);
    fx.outputVolume = 0.0f;
    auto buffer = noise (2, 4800, 0.8f);
    processInBlocks (buffer, 480, [&] (auto& block) { stages.process (block, fx, everyBandOn()); });
    // The peak covers the first block too, so a volume that faded down to zero from a higher start
    // would fail here.
    EXPECT_EQ (peak (buffer), 0.0f);
}

TEST (EffectsChain, NonFiniteSamplesLeaveAsSilenceAndAskForAReset)
{
    OutputStages stages (48000.0);
    auto buffer = noise (2, 256, 0.3f);
    buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 20, std::numeric_limits<float>::infinity());
    FXParams fx;
    EXPECT_TRUE (stages.process (buffer, fx, {}));
    EXPECT_TRUE (allFinite (buffer));
    EXPECT_EQ (buffer.getSample (0, 10), 0.0f);

    // Nothing is reset in between: the bad block must leave nothing in the EQ or limiter that
    // would make the next, finite block report a scrub.
    auto clean = noise (2, 256, 0.3f);
    EXPECT_FALSE (stages.process (clean, fx, {}));
}

TEST (EffectsChain, MonoBusGivesTheLeftChannelOfTheStereoChain)
{
    for (int modType : { 0, 1, 2 })
    {
        OutputStages stereoStages (48000.0);
        OutputStages monoStages (48000.0);
        auto fx = everythingOn (modType);
        fx.reverbMode = 5;
        fx.outputVolume = 0.005f; // below the limiter, which follows the louder of two channels

        const auto stereoInput = noise (2, 24000, 0.3f, 11, false);
        juce::AudioBuffer<float> mono (1, 24000);
        mono.copyFrom (0, 0, stereoInput, 0, 0, 24000);
        auto stereo = stereoInput;
        // Both runs use the same block size, so anything that updates once per block changes at
        // the same sample in each.
        processInBlocks (stereo, 512, [&] (auto& block) { stereoStages.process (block, fx, everyBandOn()); });
        processInBlocks (mono, 512, [&] (auto& block) { monoStages.process (block, fx, everyBandOn()); });

        ASSERT_TRUE (allFinite (mono));
        // These two checks give the comparison its meaning: the stereo run must stay below the
        // ceiling, where a louder right channel cannot turn the left one down, and the mono run
        // must not be silent, or two empty outputs would match.
        ASSERT_LT (peak (stereo), OutputLimiter::kCeiling);
        EXPECT_GT (peak (mono), 0.001f);
        float mismatch = 0.0f;
        for (int i = 0; i < 24000; ++i)
            mismatch = std::max (mismatch, std::abs (mono.getSample (0, i) - stereo.getSample (0, i)));
        EXPECT_EQ (mismatch, 0.0f) << "type " << modType;
    }
}

TEST (EffectsChain, StaysFiniteUnderTheCeilingAndAllocationFreeAtEveryRateAndBlockSize)
{
    int combination = 0;
    for (const double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        for (const int blockSize : { 1, 13, 256, 1024, 4096 })
        {
            // Five block sizes against three types never fall into step, so every rate meets all
            // three types and every block size meets each type twice.
            const int modType = combination++ % 3;
            // Prepared for 512 whatever the block size, so blocks of 1024 and 4096 check that the
            // chain takes more than it was prepared for without allocating.
            OutputStages stages (rate, 512);
            auto fx = everythingOn (modType);
            // Pushes mix and feedback further up from bases already at 1.0 and 0.95; a delay loop
            // left to grow without limit would show up in the checks below.
            FXModulation swing;
            swing.reverbMix = 1.0f;
            swing.delayFeedback = 1.0f;
            // At least four blocks and at least a quarter of a second: 16384 samples for blocks of
            // 4096 at 22050 Hz, 48000 at 192000 Hz.
            auto buffer = noise (2, std::max (blockSize * 4, (int) (0.25 * rate)), 1.5f, combination);

            // Counting starts after the stages and the buffer exist, as building them allocates.
            ScopedAllocationCount allocations;
            bool scrubbed = false;
            // The call to process has to stand left of the ||; the other way round, the first
            // scrub would short-circuit it and leave the remaining blocks unprocessed.
            processInBlocks (buffer, blockSize, [&] (auto& block)
                             { scrubbed = stages.process (block, fx, everyBandOn(), swing, 97.0) || scrubbed; });

            EXPECT_EQ (allocations.allocations(), 0) << rate << " Hz, block " << blockSize;
            EXPECT_FALSE (scrubbed) << rate << " Hz, block " << blockSize;
            EXPECT_TRUE (allFinite (buffer)) << rate << " Hz, block " << blockSize;
            EXPECT_LE (peak (buffer), OutputLimiter::kCeiling + OutputLimiter::kKneeWidth) << rate << " Hz, block " << blockSize;
        }
    }
}

TEST (EffectsChain, SwitchingStagesTypesAndModesBetweenBlocksDoesNotAllocate)
{
    OutputStages stages (44100.0, 256);
    auto buffer = noise (2, 256 * 64, 0.5f);
    int blockIndex = 0;

    ScopedAllocationCount allocations;
    processInBlocks (buffer, 256, [&] (auto& block)
                     {
                         // The effect switches repeat every 5, 3, 2 and 7 blocks, so they drift
                         // against each other over the 64 blocks. Block 6, for example, has type
                         // 2, grit and reverb mode 6 on, with the delay and both switched EQ bands
                         // off.
                         const int k = blockIndex++;
                         auto fx = everythingOn (k % 4); // type 3 is no effect at all
                         fx.modEnable = k % 5 != 0;
                         fx.delayEnable = k % 3 != 0;
                         fx.gritEnable = k % 2 == 0;
                         fx.reverbEnable = k % 7 != 0;
                         fx.reverbMode = k % 8; // 7 sounds as the hall
                         auto eq = everyBandOn();
                         eq.eqMidEnable = k % 2 == 1;
                         eq.eqHighEnable = k % 3 == 1;
                         stages.process (block, fx, eq);
                     });
    EXPECT_EQ (allocations.allocations(), 0);
    EXPECT_TRUE (allFinite (buffer));
}
} // namespace
