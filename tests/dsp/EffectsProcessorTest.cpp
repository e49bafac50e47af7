// The modulation effects, the delay and grit, measured on rendered buffers.
#include "dsp/EffectsProcessor.h"

#include "support/BufferMeasure.h"
#include "support/FilterMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

namespace
{
using namespace buffermeasure;

// An effects chain with its own delay line, as the processor owns one.
struct Effects
{
    // Both members already exist when this body runs, through their default initialisers. The
    // chain and its line must be prepared for the same rate, since applyDelay is handed the line
    // and the rate separately on each call.
    explicit Effects (double rate = 48000.0, int blockSize = 512) : sampleRate (rate)
    {
        effects->prepare (sampleRate, blockSize);
        line->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        line->reset();
    }

    double sampleRate;
    std::unique_ptr<EffectsProcessor> effects = std::make_unique<EffectsProcessor>();
    // 192000 samples are four seconds at 48 kHz but only two at 96 kHz, which is why the delay
    // tests pass the same number as the longest delay.
    std::unique_ptr<EffectsProcessor::DelayLine> line = std::make_unique<EffectsProcessor::DelayLine> (192000);
};

// Tests change single fields of this record. Effects other than the modulation keep what FXParams
// gives them by default.
FXParams modulationAtDefaults (int type)
{
    FXParams p;
    p.modEnable = true;
    p.modType = type;
    p.modRate = 0.4f;
    p.modDepth = 0.6f;
    p.modFeedback = 0.0f;
    p.modMix = 0.8f;
    p.modTone = 0.0f;
    p.modDelay = 0.28f;
    return p;
}

// The division is an index into the list of note lengths, not a time: 0 is 1/16, 4 a dotted 1/8, 6
// a quarter and 11 a whole note.
FXParams delaySettings (int division, float mix, float feedback)
{
    FXParams p;
    p.delayEnable = true;
    p.delayTime = division;
    p.delayMix = mix;
    p.delayFeedback = feedback;
    return p;
}

// The same unit sample goes into every channel, and the position must lie below the length. With
// all else silent, whatever comes out later is the effect's own response.
juce::AudioBuffer<float> impulseAt (int position, int length, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, length);
    buffer.clear();
    for (int ch = 0; ch < channels; ++ch)
        buffer.setSample (ch, position, 1.0f);
    return buffer;
}

//==============================================================================
TEST (EffectsModulation, SwitchedOffPassesTheBufferBitExact)
{
    for (int type : { 0, 1, 2 })
    {
        Effects fx;
        auto params = modulationAtDefaults (type);
        params.modEnable = false;
        const auto input = noise (2, 4096, 0.5f);
        auto output = input;
        fx.effects->applyModulation (output, 0, params, {});
        EXPECT_TRUE (identical (input, output)) << "type " << type;
    }
}

TEST (EffectsModulation, SwitchingOnAgainStartsFromEmptyMemory)
{
    // After a run, off and on again must sound exactly like a freshly prepared effect.
    for (int type : { 0, 1, 2 })
    {
        Effects used;
        auto params = modulationAtDefaults (type);
        // Strong feedback keeps the warm-up noise circulating, so there is plenty left in memory
        // to forget.
        params.modFeedback = 0.8f;
        auto warmUp = noise (2, 8192, 0.5f, 3);
        used.effects->applyModulation (warmUp, 0, params, {});
        params.modEnable = false;
        auto offBlock = noise (2, 256, 0.5f, 4);
        // The effect learns of the switch only through a call with modEnable false. Without this
        // block the two settings would look like one uninterrupted run.
        used.effects->applyModulation (offBlock, 0, params, {});
        params.modEnable = true;

        Effects fresh;
        const auto input = sine (2, 4096, 330.0, 48000.0, 0.5f);
        auto fromUsed = input;
        auto fromFresh = input;
        used.effects->applyModulation (fromUsed, 0, params, {});
        fresh.effects->applyModulation (fromFresh, 0, params, {});
        // Equality to the bit asks for more than empty delay memory: everything the effect carries
        // from call to call must be back where a fresh one starts.
        EXPECT_TRUE (identical (fromUsed, fromFresh)) << "type " << type;
    }
}

class ModulationAtDefaults : public testing::TestWithParam<std::tuple<int, double>>
{
};

TEST_P (ModulationAtDefaults, SoundsTheSameAtEveryBlockSizeWithoutClicks)
{
    const auto [type, rate] = GetParam();
    const auto params = modulationAtDefaults (type);
    const int length = (int) (0.5 * rate);
    const auto input = sine (2, length, 220.0, rate, 0.5f);
    // The steepest step of the input from one sample to the next, amplitude times 2 pi f / rate:
    // about 0.0144 at 48 kHz. It scales the click limit below to each sample rate.
    const float inputStep = (float) (0.5 * kTwoPi * 220.0 / rate);

    // The reference is rendered in a single call, with the chain prepared for a block as long as
    // the whole buffer.
    auto reference = input;
    {
        Effects fx (rate, length);
        fx.effects->applyModulation (reference, 0, params, {});
    }
    ASSERT_TRUE (allFinite (reference));
    // Guards the comparisons below: an effect that did nothing would give the same output at every
    // block size.
    EXPECT_GT (maxDifference (reference, input), 0.05f) << "the effect must be audible";

    // Single samples, odd sizes and sizes from very short to long move the block borders to
    // different places, so a value updated once per block instead of by sample position would show
    // as a difference.
    for (int blockSize : { 1, 7, 16, 100, 511, 2048 })
    {
        // A new chain for each size, because state left from the previous size would shift the
        // output against the reference.
        Effects fx (rate, blockSize);
        auto output = input;
        processInBlocks (output, blockSize, [&] (auto& block) { fx.effects->applyModulation (block, 0, params, {}); });

        ASSERT_TRUE (allFinite (output)) << "block " << blockSize;
        EXPECT_LT (maxDifference (output, reference), 1.0e-5f) << "block " << blockSize;
        // Dry plus a delayed or phase-shifted copy of a sine can at most add their own slopes.
        EXPECT_LT (maxStep (output), 3.0f * inputStep) << "block " << blockSize;
    }
}

// Three types at three rates make nine cases, and each rate is also given to the chain's prepare.
INSTANTIATE_TEST_SUITE_P (TypesAndRates, ModulationAtDefaults,
                          testing::Combine (testing::Values (0, 1, 2), testing::Values (44100.0, 48000.0, 96000.0)));

TEST (EffectsModulation, FeedbackAboveItsRangeIsHeldAtTheTop)
{
    for (int type : { 1, 2 })
    {
        auto atTop = modulationAtDefaults (type);
        atTop.modFeedback = 0.95f;
        auto beyond = atTop;
        // Setting and modulation are each within range here; only their sum is not. Matching the
        // run at 0.95 to the bit shows that the limit applies to the sum and lies exactly there.
        beyond.modFeedback = 0.5f;
        FXModulation push;
        push.modFeedback = 1.0f; // 0.5 + 1 would be 1.5

        Effects a, b;
        const auto input = noise (2, 8192, 0.5f, 9);
        auto outA = input;
        auto outB = input;
        a.effects->applyModulation (outA, 0, atTop, {});
        b.effects->applyModulation (outB, 0, beyond, push);
        EXPECT_TRUE (identical (outA, outB)) << "type " << type;
    }
}

TEST (EffectsModulation, ToneTiltsTheWetSignalAroundOneKilohertz)
{
    // A phaser held still at zero depth and rate passes the input through all-pass stages: the wet
    // part has the input's level, so the output minus the input shows the tilt alone.
    const double rate = 48000.0;
    // Each reading uses its own chain and returns the level of the wet part at one frequency, in
    // dB against an untilted wet signal.
    auto wetLevelDb = [rate] (float tone, double hz)
    {
        Effects fx (rate);
        auto params = modulationAtDefaults (2);
        params.modRate = 0.0f;
        params.modDepth = 0.0f;
        params.modMix = 1.0f;
        params.modTone = tone;
        const auto input = sine (1, 24000, hz, rate, 0.2f);
        auto output = input;
        fx.effects->applyModulation (output, 0, params, {});
        std::vector<double> wet;
        for (int i = 0; i < output.getNumSamples(); ++i)
            wet.push_back ((double) output.getSample (0, i) - input.getSample (0, i));
        // At full mix the wet is added at half level, so a tone of amplitude 0.2 leaves 0.1 when
        // tone is neutral, and that reads as 0 dB.
        return toDb (filtermeasure::toneAmplitude (wet, hz, rate, 12000) / (0.5 * 0.2));
    };

    EXPECT_NEAR (wetLevelDb (0.0f, 100.0), 0.0, 0.1);
    EXPECT_NEAR (wetLevelDb (0.0f, 12000.0), 0.0, 0.1);
    // 6 dB either way well below the split; above it the one-pole split leaves a little of the
    // low part in, which the cut of a dark tone lifts by the same 6 dB.
    EXPECT_NEAR (wetLevelDb (1.0f, 100.0), -6.0, 0.75);
    EXPECT_NEAR (wetLevelDb (-1.0f, 100.0), 6.0, 0.75);
    // Bounds instead of a nominal 6 dB, since the remainder of the low part shifts the level here;
    // the dark tone below gets a wider margin because its remainder is boosted while the highs are
    // cut.
    EXPECT_GT (wetLevelDb (1.0f, 15000.0), 5.0);
    EXPECT_LT (wetLevelDb (1.0f, 15000.0), 6.5);
    EXPECT_LT (wetLevelDb (-1.0f, 15000.0), -4.0);
}

TEST (EffectsModulation, PhaserSweepsFrom200To1600Hz)
{
    // At full depth the sweep frequency, where the four all-pass stages turn a full cycle and the
    // wet adds in phase, lies at 1600 Hz at the top of the LFO and at 200 Hz at its bottom,
    // between the two notches around it.
    const double rate = 44100.0;
    auto params = modulationAtDefaults (2);
    params.modRate = 0.1f;
    params.modDepth = 1.0f;
    params.modMix = 1.0f;
    // 0.01 + 9.99 x 0.01 = 0.1099 Hz, so one LFO cycle lasts about 9.1 s, or 401 274 samples at
    // this rate.
    const double lfoHz = 0.01 + 9.99 * 0.1 * 0.1;

    for (const auto& [lfoPosition, expectedHz] : { std::pair { 0.25, 1600.0 }, std::pair { 0.75, 200.0 } })
    {
        Effects fx (rate);
        // A fresh chain starts its LFO at the beginning of a cycle, so a sample position stands
        // for a phase: a quarter cycle is sample 100 318. The 4096 samples after the impulse are
        // about 1 % of a cycle, so the sweep stands almost still while the response is recorded.
        const int impulse = (int) std::lround (lfoPosition * rate / lfoHz);
        auto buffer = impulseAt (impulse, impulse + 4096, 1);
        processInBlocks (buffer, 2048, [&] (auto& block) { fx.effects->applyModulation (block, 0, params, {}); });

        const auto response = channel (buffer, 0, impulse);
        // The two lowest values start at 10, above any magnitude the response reaches, so the
        // first frequency scanned on each side replaces them.
        double bestHz = 0.0, best = 0.0, lowestBelow = 10.0, lowestAbove = 10.0;
        for (double hz = expectedHz / 3.0; hz < expectedHz * 3.0; hz += 1.0)
        {
            const double magnitude = responseMagnitude (response, hz, rate);
            if (magnitude > best)
            {
                best = magnitude;
                bestHz = hz;
            }
            // A reference, so the next line updates the minimum of the side this frequency lies
            // on. One minimum for both sides would pass with a single notch.
            double& lowest = hz < expectedHz ? lowestBelow : lowestAbove;
            lowest = std::min (lowest, magnitude);
        }
        EXPECT_NEAR (bestHz, expectedHz, 0.02 * expectedHz);
        // Dry at 1 plus the wet at half level, in phase: 1.5.
        EXPECT_NEAR (best, 1.5, 0.02);
        EXPECT_LT (lowestBelow, 0.55); // a notch on either side: dry minus half the wet
        EXPECT_LT (lowestAbove, 0.55);
    }
}

//==============================================================================
TEST (EffectsDelay, EchoesFallOnTheBeatAtTheirLevels)
{
    // 1/4 at 120 BPM is half a second; mix 0.5 and feedback 0.5 give the dry at half level, the
    // first echo at half and the second at a quarter.
    Effects fx (48000.0);
    const auto params = delaySettings (6, 0.5f, 0.5f);
    const int start = 4800; // the mix has settled from its start at silence
    // Long enough for the echoes at 24000 and 48000 samples; the third, at 72000, falls past the
    // end and needs no check.
    auto buffer = impulseAt (start, start + 60000);
    processInBlocks (buffer, 512, [&] (auto& block)
                     { fx.effects->applyDelay (block, *fx.line, params, {}, fx.sampleRate, 120.0); });

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (buffer.getSample (ch, start), 0.5f, 1.0e-3f);
        EXPECT_NEAR (buffer.getSample (ch, start + 24000), 0.5f, 1.0e-3f);
        EXPECT_NEAR (buffer.getSample (ch, start + 48000), 0.25f, 1.0e-3f);
        // Every other sample must be silent, which shows that each echo is a single sample,
        // neither spread over its neighbours nor moved by a gliding delay time.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (i != start && i != start + 24000 && i != start + 48000)
            {
                ASSERT_LT (std::abs (buffer.getSample (ch, i)), 1.0e-6f) << "sample " << i;
            }
        }
    }
}

TEST (EffectsDelay, DivisionsTempiAndCaps)
{
    struct Case
    {
        int division;
        double bpm, sampleRate;
        // The shortest of three lengths: the note, four seconds and the line. A whole note at 20
        // BPM lasts 12 s; at 44.1 kHz four seconds win with 176400 samples, while at 96 kHz they
        // would be 384000 and the line's 192000 win.
        int expected;
    };
    const Case cases[] {
        { 6, 120.0, 48000.0, 24000 },   // 1/4
        { 4, 120.0, 48000.0, 18000 },   // 1/8 dotted: 0.375 s
        { 5, 120.0, 48000.0, 8000 },    // 1/8 triplet
        { 0, 120.0, 48000.0, 6000 },    // 1/16
        { 11, 120.0, 44100.0, 88200 },  // 1/1
        { 11, 20.0, 44100.0, 176400 },  // 12 s held at four seconds
        { 11, 20.0, 48000.0, 192000 },  // four seconds, the line's whole length
        { 11, 20.0, 96000.0, 192000 },  // the line's length, short of four seconds
        { -4, 120.0, 48000.0, 6000 },   // below the list: the first division
        { 40, 120.0, 48000.0, 96000 },  // beyond it: the last
    };
    for (const auto& c : cases)
        EXPECT_EQ (EffectsProcessor::delayTimeInSamples (c.division, c.sampleRate, c.bpm, 192000), c.expected)
            << "division " << c.division << " at " << c.bpm << " BPM, " << c.sampleRate << " Hz";

    // And the echo really arrives there: dotted 1/8 at 120 BPM.
    Effects fx (48000.0);
    // With the mix at 1 and no feedback the echo carries the full impulse once, so its expected
    // level is 1.
    const auto params = delaySettings (4, 1.0f, 0.0f);
    auto buffer = impulseAt (4800, 4800 + 20000, 1);
    processInBlocks (buffer, 333, [&] (auto& block)
                     { fx.effects->applyDelay (block, *fx.line, params, {}, fx.sampleRate, 120.0); });
    EXPECT_NEAR (buffer.getSample (0, 4800 + 18000), 1.0f, 1.0e-3f);
    // Silence one sample earlier pins the arrival to the exact sample.
    EXPECT_LT (std::abs (buffer.getSample (0, 4800 + 17999)), 1.0e-6f);
}

TEST (EffectsDelay, TempoThatIsNotAFinitePositiveNumberStillGivesAFiniteEcho)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // These make a note length that is infinite, negative, not a number, enormous or almost
    // nothing. Converting such a value to int without limiting it first is undefined in C++, so
    // the result must be held to the range before it becomes a sample count.
    for (const double bpm : { 0.0, -0.0, -120.0, nan, inf, -inf, 1.0e-300, 1.0e300 })
    {
        const int samples = EffectsProcessor::delayTimeInSamples (11, 48000.0, bpm, 192000);
        EXPECT_GE (samples, 1) << bpm;
        EXPECT_LE (samples, 192000) << bpm;

        Effects fx (48000.0);
        auto buffer = noise (2, 4096, 0.5f);
        // The high feedback would keep any value that is not finite going round in the line.
        fx.effects->applyDelay (buffer, *fx.line, delaySettings (11, 0.5f, 0.9f), {}, fx.sampleRate, bpm);
        EXPECT_TRUE (allFinite (buffer)) << bpm;
    }
    EXPECT_EQ (EffectsProcessor::delayTimeInSamples (6, 48000.0, 0.0, 192000), 192000); // no tempo: the longest
    EXPECT_EQ (EffectsProcessor::delayTimeInSamples (6, 48000.0, -120.0, 192000), 1);
}

TEST (EffectsDelay, SwitchingOffClearsTheEchoes)
{
    Effects fx (48000.0);
    // A 1/16 at 120 BPM is 6000 samples, longer than the 4096 of noise, so the first echo is still
    // waiting in the line when the delay is switched off.
    auto params = delaySettings (0, 0.5f, 0.9f);
    auto loud = noise (2, 4096, 0.5f);
    fx.effects->applyDelay (loud, *fx.line, params, {}, fx.sampleRate, 120.0);

    params.delayEnable = false;
    auto silence = juce::AudioBuffer<float> (2, 512);
    silence.clear();
    // This call is how the delay learns that it is off. Left uncleared, the noise would return
    // within the first 2000 samples of the buffer rendered after switching on again.
    fx.effects->applyDelay (silence, *fx.line, params, {}, fx.sampleRate, 120.0);
    EXPECT_EQ (peak (silence), 0.0f) << "switched off leaves the buffer alone";

    params.delayEnable = true;
    auto after = juce::AudioBuffer<float> (2, 20000);
    after.clear();
    fx.effects->applyDelay (after, *fx.line, params, {}, fx.sampleRate, 120.0);
    EXPECT_EQ (peak (after), 0.0f) << "no echo of what played before the switch";
}

TEST (EffectsDelay, RestsOnlyOnceItsWholeLineHasHeardSilence)
{
    // Without feedback the echo is over after one delay time, but what the line still holds
    // further back would sound at a longer delay: the delay rests once all of it is silence.
    Effects fx (48000.0);
    const auto params = delaySettings (6, 0.5f, 0.0f);
    auto hit = impulseAt (10, 512);
    fx.effects->applyDelay (hit, *fx.line, params, {}, fx.sampleRate, 120.0);

    // One more than the longest delay, 192001 samples. In blocks of 4096 the loop below stops
    // after 46 blocks at 188416, and the 47th block reaches the whole length.
    const int lineLength = fx.line->getMaximumDelayInSamples() + 1;
    juce::AudioBuffer<float> silence (2, 4096);
    int heard = 0;
    while (heard + silence.getNumSamples() < lineLength)
    {
        // The delay writes its echo into this same buffer, so without clearing it the echo of the
        // hit would go back in as new input.
        silence.clear();
        fx.effects->applyDelay (silence, *fx.line, params, {}, fx.sampleRate, 120.0);
        heard += silence.getNumSamples();
        ASSERT_FALSE (fx.effects->delayAtRest (*fx.line, params, {}, 2, fx.sampleRate)) << heard;
    }
    silence.clear();
    fx.effects->applyDelay (silence, *fx.line, params, {}, fx.sampleRate, 120.0);
    EXPECT_TRUE (fx.effects->delayAtRest (*fx.line, params, {}, 2, fx.sampleRate));

    auto moreMix = params;
    moreMix.delayMix = 0.6f;
    // Rest depends on the settings asked about as well as on the line: the mix has settled at 0.5,
    // and 0.6 would still have to be reached.
    EXPECT_FALSE (fx.effects->delayAtRest (*fx.line, moreMix, {}, 2, fx.sampleRate)) << "its mix would glide";
}

TEST (EffectsDelay, ModulationBelowZeroStopsAtZero)
{
    Effects fx (48000.0);
    FXModulation pull;
    // 0.6 - 2 is -1.4; not held at zero, such a mix would add the echo upside down.
    pull.delayMix = -2.0f;
    pull.delayFeedback = -2.0f;
    const auto input = noise (2, 30000, 0.5f);
    auto output = input;
    processInBlocks (output, 256, [&] (auto& block)
                     { fx.effects->applyDelay (block, *fx.line, delaySettings (0, 0.6f, 0.6f), pull, fx.sampleRate, 120.0); });
    // Equal from the first sample on: a mix that starts at zero and aims at zero has nothing to
    // glide through. The 30000 samples span five delay times of 6000.
    EXPECT_TRUE (identical (input, output));
}

//==============================================================================
TEST (EffectsGrit, AtZeroPassesTheInputUnchanged)
{
    Effects fx;
    FXParams params;
    // Only the switch is set, so the test relies on FXParams starting with every grit amount at
    // zero.
    params.gritEnable = true;
    const auto input = noise (2, 8192, 0.9f);
    auto output = input;
    processInBlocks (output, 100, [&] (auto& block) { fx.effects->applyGrit (block, params, {}); });
    EXPECT_TRUE (identical (input, output));
}

TEST (EffectsGrit, FullCrushGivesThreeLevelsHeldFor32Samples)
{
    Effects fx;
    FXParams params;
    params.gritEnable = true;
    params.gritCrush = 1.0f;
    auto buffer = sine (2, 9600, 150.0, 48000.0, 0.9f);
    // 77 is no multiple of 32, so the count towards the next new value has to carry over from one
    // block to the next.
    processInBlocks (buffer, 77, [&] (auto& block) { fx.effects->applyGrit (block, params, {}); });

    std::set<float> levels;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            levels.insert (buffer.getSample (ch, i));
            // A new value is taken only on every 32nd sample.
            if (i > 0 && (i + 1) % 32 != 0)
            {
                ASSERT_EQ (buffer.getSample (ch, i), buffer.getSample (ch, i - 1)) << "sample " << i;
            }
        }
    // Three exact values, with no tolerance. A negative zero compares equal to zero, so it does
    // not add a fourth level to the set.
    EXPECT_EQ (levels, (std::set<float> { -1.0f, 0.0f, 1.0f }));
}

TEST (EffectsGrit, SaturationStaysBoundedAndSwitchingOffForgetsTheHold)
{
    Effects fx;
    FXParams params;
    params.gritEnable = true;
    params.gritWarm = 1.0f;
    params.gritTube = 1.0f;
    auto loud = sine (2, 4800, 100.0, 48000.0, 8.0f);
    fx.effects->applyGrit (loud, params, {});
    // The tube stage ends in a hard ceiling of 0.75, raised by its make-up gain of 1.4.
    EXPECT_LE (peak (loud), 1.05f + 1.0e-6f);

    // Puts warm and tube back to their defaults, so that only the crush acts from here on.
    params = {};
    params.gritEnable = true;
    params.gritCrush = 1.0f;
    auto held = juce::AudioBuffer<float> (2, 20);
    held.clear();
    held.setSample (0, 0, 1.0f);
    fx.effects->applyGrit (held, params, {});
    params.gritEnable = false;
    fx.effects->applyGrit (held, params, {});
    params.gritEnable = true;
    // A new value is taken on the 32nd sample, so 31 samples end just before it and the output
    // shows nothing but the value held from the start.
    auto after = sine (2, 31, 100.0, 48000.0, 0.9f);
    fx.effects->applyGrit (after, params, {});
    EXPECT_EQ (peak (after), 0.0f) << "the held value starts again at zero";
}

//==============================================================================
TEST (EffectsModulationRecord, TargetsReachTheirFieldsWithTheirScales)
{
    struct Case
    {
        int target;
        // A pointer to a member lets the table name the field that each target must reach, and the
        // loop below read it from any record.
        float FXModulation::* field;
        float expected;
    };
    // Each target is given an amount of 1, so the expected value is the scale itself: 100 for the
    // reverb's pre-delay, 240 for its gate.
    const Case cases[] {
        { 53, &FXModulation::modRate, 1.0f },       { 57, &FXModulation::modTone, 1.0f },
        { 58, &FXModulation::modDelay, 0.5f },      { 59, &FXModulation::delayFeedback, 0.5f },
        { 66, &FXModulation::reverbWidth, 0.5f },   { 67, &FXModulation::reverbMix, 0.5f },
        { 68, &FXModulation::reverbPreDelay, 100.0f }, { 71, &FXModulation::reverbGate, 240.0f },
        { 72, &FXModulation::eqHpFreq, 1.0f },      { 75, &FXModulation::eqLowQ, 1.0f },
        { 85, &FXModulation::eqLpFreq, 1.0f },
    };
    for (const auto& c : cases)
    {
        FXModulation m;
        m.addTarget (c.target, 1.0f);
        float total = 0.0f;
        // Sums magnitudes so that two wrong fields of opposite sign cannot cancel. If the total
        // equals the expected field alone, every other field is still zero.
        for (auto field : FXModulation::kFields)
            total += std::abs (m.*field);
        EXPECT_EQ (m.*c.field, c.expected) << "target " << c.target;
        EXPECT_EQ (total, std::abs (c.expected)) << "target " << c.target << " touched another field";
    }

    // 52 and 86 lie directly outside the lowest and highest targets of the table above; numbers
    // that are no effect target must leave the whole record at zero.
    for (int target : { 0, 1, 52, 86, -1 })
    {
        FXModulation m;
        m.addTarget (target, 1.0f);
        for (auto field : FXModulation::kFields)
            EXPECT_EQ (m.*field, 0.0f) << "target " << target;
    }
}
} // namespace
