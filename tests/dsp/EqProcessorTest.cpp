// The output EQ, measured on rendered buffers.
#include "dsp/EqProcessor.h"

#include "support/BufferMeasure.h"
#include "support/EqSettings.h"
#include "support/FilterMeasure.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace
{
using namespace buffermeasure;

// Each call builds a new EQ, so measurements that call this share no filter memory or glide
// position. The third argument is the channel count the EQ is prepared for, not the count a buffer
// must have: the mono test relies on that.
std::unique_ptr<EqProcessor> makeEq (double sampleRate, int channels = 2)
{
    auto eq = std::make_unique<EqProcessor>();
    eq->prepare (sampleRate, 512, channels);
    return eq;
}

// Level change in dB of a sine through the EQ, measured after the filters have settled.
double gainDb (const EqProcessor::Params& params, double hz, double sampleRate = 48000.0)
{
    auto eq = makeEq (sampleRate);
    auto buffer = sine (2, (int) (0.5 * sampleRate), hz, sampleRate, 0.1f);
    processInBlocks (buffer, 256, [&] (auto& block) { eq->process (block, params); });
    // At 48 kHz the tone is 24000 samples long and the first 12000 are skipped, so the filters'
    // onset doesn't colour the reading.
    const auto settledFrom = (size_t) (0.25 * sampleRate);
    // Dividing by 0.1, the sine's input amplitude, turns the measured level into a gain: an
    // unchanged tone reads 0 dB.
    return toDb (filtermeasure::toneAmplitude (channel (buffer, 0), hz, sampleRate, settledFrom) / 0.1);
}

TEST (Eq, MidBandGivesItsGainAtItsFrequency)
{
    EqProcessor::Params params;
    params.eqMidEnable = true;
    params.eqMidFreq = 1000.0f;
    params.eqMidGain = 12.0f;
    params.eqMidQ = 1.0f;
    EXPECT_NEAR (gainDb (params, 1000.0), 12.0, 0.05);
    EXPECT_LT (gainDb (params, 100.0), 1.0);

    params.eqMidGain = 0.0f;
    EXPECT_NEAR (gainDb (params, 1000.0), 0.0, 0.02) << "0 dB is unity";
}

TEST (Eq, LowCutIsThreeDecibelsDownAtItsFrequency)
{
    EqProcessor::Params params;
    params.eqLowEnable = true; // the shelf at 0 dB changes nothing
    params.eqHpFreq = 100.0f;
    // 3.01 dB down is half power, a factor of 1 / sqrt 2 in amplitude.
    EXPECT_NEAR (gainDb (params, 100.0), -3.01, 0.1);
    // 25 Hz lies two octaves below the cut. A second-order Butterworth slope gives about -24 dB
    // there and a first-order one only about -12 dB, so the bound also checks the steepness.
    EXPECT_LT (gainDb (params, 25.0), -20.0);
    EXPECT_NEAR (gainDb (params, 2000.0), 0.0, 0.05);
}

TEST (Eq, CutDialsAtTheirEndsBypassTheCuts)
{
    EqProcessor::Params params;
    params.eqLowEnable = true;
    params.eqHighEnable = true;
    params.eqHpFreq = 20.0f;
    params.eqLpFreq = 20000.0f;
    // The probe sits just inside the dial's end: a second-order cut really running at 20 Hz would
    // take about 2.6 dB off 21 Hz, far outside the tolerance.
    EXPECT_NEAR (gainDb (params, 21.0), 0.0, 0.05);
    EXPECT_NEAR (gainDb (params, 19000.0), 0.0, 0.05);

    // One hertz above the end the cut must be in circuit, with its usual 3 dB loss at its own
    // frequency.
    params.eqHpFreq = 21.0f;
    EXPECT_NEAR (gainDb (params, 21.0), -3.0, 0.2);
    params.eqHighEnable = false;
    params.eqLpFreq = 1000.0f; // the High row's switch governs the High Cut too
    EXPECT_NEAR (gainDb (params, 5000.0), 0.0, 0.05);
}

TEST (Eq, WithEveryRowOffTheOutputIsBitIdentical)
{
    auto eq = makeEq (48000.0);
    EqProcessor::Params on;
    on.eqLowEnable = on.eqMidEnable = on.eqMid2Enable = on.eqHighEnable = true;
    on.eqMidGain = 9.0f;
    on.eqHpFreq = 200.0f;
    auto warmUp = noise (2, 4800, 0.5f);
    // Loads the filters with signal while every row is on, so that any ringing left over after the
    // switch-off would show in the comparison below.
    eq->process (warmUp, on);

    const EqProcessor::Params off; // cut and band settings stay, only the switches are off
    const auto input = noise (2, 4800, 0.5f, 2);
    // Processing is in place, so the input is kept apart as the reference.
    auto output = input;
    processInBlocks (output, 100, [&] (auto& block) { eq->process (block, off); });
    // The comparison starts at the very first sample after the switch-off, which leaves no room
    // for a fade or a tail.
    EXPECT_TRUE (identical (input, output));
}

TEST (Eq, SettingChangeGlidesWithoutAClick)
{
    // A jump of 12 dB and two octaves between two blocks arrives over about 10 ms, so the sine's
    // largest step never exceeds that of its final level.
    const double rate = 48000.0;
    auto eq = makeEq (rate);
    EqProcessor::Params params;
    params.eqMidEnable = true;
    params.eqMidFreq = 250.0f;
    params.eqMidGain = 0.0f;
    auto buffer = sine (2, 9600, 1000.0, rate, 0.2f);
    int blockIndex = 0;
    processInBlocks (buffer, 64, [&] (auto& block)
                     {
                         // The index is raised before the test, so the change lands on the 20th
                         // block, which starts at sample 19 * 64 = 1216. The lambda holds params
                         // by reference, so the new values stay for all later blocks.
                         if (++blockIndex == 20)
                         {
                             params.eqMidFreq = 1000.0f;
                             params.eqMidGain = 12.0f;
                         }
                         eq->process (block, params);
                     });

    const float finalAmplitude = 0.2f * std::pow (10.0f, 12.0f / 20.0f);
    // A sine's steepest slope is its amplitude times its angular step per sample: 0.2 rises by 12
    // dB to about 0.796, and 0.796 * 0.131 gives about 0.104.
    const float finalStep = finalAmplitude * (float) (kTwoPi * 1000.0 / rate);
    EXPECT_LT (maxStep (buffer), 1.02f * finalStep);
    EXPECT_NEAR (peak (buffer, 9600 - 480, 9600), finalAmplitude, 0.01f * finalAmplitude) << "arrived";
    // The window covers samples 48 to 96 after the change, the second millisecond. That is one
    // whole cycle of the 1 kHz tone, so it contains a crest, which must still be under half the
    // final level.
    EXPECT_LT (peak (buffer, 19 * 64 + 48, 19 * 64 + 96), 0.5f * finalAmplitude) << "not at once";
}

TEST (Eq, RestsOnceItsBandsHaveRungOutAndItsGlidesHold)
{
    const double rate = 48000.0;
    auto eq = makeEq (rate);
    EqProcessor::Params params;
    params.eqLowEnable = true;
    params.eqLowGain = 9.0f;
    params.eqHpFreq = 40.0f;
    params.eqHighEnable = true;
    params.eqLpFreq = 6000.0f;

    auto tone = sine (2, 4800, 80.0, rate, 0.5f);
    eq->process (tone, params);
    EXPECT_FALSE (eq->isAtRest (params)) << "ringing";

    // Feeds silence until the EQ reports rest and returns the index of that block, -1 if 400
    // blocks (about 2.1 s) were not enough, or -2 if it reported rest but the next block sounded
    // or ended the rest. It works on the shared EQ, so each call starts from the state the
    // previous one left and the order of the checks matters.
    auto restsAfter = [&] (const EqProcessor::Params& settings)
    {
        juce::AudioBuffer<float> silence (2, 256);
        for (int block = 0; block < 400; ++block)
        {
            // The last pass wrote its output into this buffer, so it must be cleared or the
            // ringing would be fed back in.
            silence.clear();
            eq->process (silence, settings);
            if (eq->isAtRest (settings))
            {
                // At rest, the next silent block comes out silent.
                silence.clear();
                eq->process (silence, settings);
                return peak (silence) == 0.0f && eq->isAtRest (settings) ? block : -2;
            }
        }
        return -1;
    };
    EXPECT_GE (restsAfter (params), 0) << "the bands ring out to exact zeros";

    auto louder = params;
    louder.eqLowGain = 12.0f;
    // The question is put with settings the EQ has not yet processed: rest depends on what the
    // next block will ask for, not just on the filters being silent.
    EXPECT_FALSE (eq->isAtRest (louder)) << "the gain would glide";
    // At least 1, because a block of 256 samples lasts 5.3 ms and a glide of about 10 ms can't end
    // within the first one.
    EXPECT_GE (restsAfter (louder), 1) << "and rests once it has arrived";

    auto off = louder;
    off.eqHighEnable = false;
    EXPECT_FALSE (eq->isAtRest (off)) << "a band switching off";
}

TEST (Eq, FrequenciesStayBelowNyquistAtLowSampleRates)
{
    // At 22.05 kHz the high shelf at 18 kHz and the high cut at 15 kHz would lie above half the
    // sample rate, where the designs are unstable; they are held below 0.45 of it.
    const double rate = 22050.0;
    EqProcessor::Params params;
    params.eqHighEnable = true;
    params.eqHighFreq = 18000.0f;
    params.eqHighGain = 15.0f;
    params.eqHighQ = 2.0f;
    params.eqLpFreq = 15000.0f;
    params.eqMid2Enable = true;
    params.eqMid2Freq = 8000.0f;
    params.eqMid2Q = 6.0f;
    params.eqMid2Gain = -15.0f;

    // At 16 kHz the limit is 0.45 * 16000 = 7200 Hz, so the second mid band at 8 kHz, exactly half
    // the rate, is held too; at 22.05 kHz the limit is about 9922 Hz and that band keeps its
    // frequency.
    for (const double sampleRate : { 16000.0, 22050.0 })
    {
        auto eq = makeEq (sampleRate);
        auto buffer = noise (2, (int) sampleRate * 2, 0.5f);
        processInBlocks (buffer, 128, [&] (auto& block) { eq->process (block, params); });
        EXPECT_TRUE (allFinite (buffer)) << sampleRate;
        EXPECT_LT (peak (buffer), 20.0f) << sampleRate;
    }
    EXPECT_NEAR (gainDb (params, 500.0, rate), 0.0, 0.5) << "the low end passes";
}

// Each band at the lowest frequency it reaches, far below the highest sample rates: it must ring
// out after its input stops. A low cut at 21 Hz at 384 kHz, rounded in float, is an integrator
// that keeps whatever offset it was given.
struct RingOutCase
{
    // Becomes the end of the test's name, so it must be unique and use only letters, digits and
    // underscores, hence 705k6 for 705.6 kHz.
    const char* name;
    double sampleRate;
    EqProcessor::Params params;
};

// GoogleTest finds this overload by argument type; without it a failing case would be printed as
// raw bytes.
void PrintTo (const RingOutCase& c, std::ostream* out)
{
    *out << c.name;
}

// Both mid rows get the same frequency, gain and Q, so their gains add up: 15 dB each makes 30 dB
// at 200 Hz.
EqProcessor::Params midRows (float gainDb, float q)
{
    EqProcessor::Params p;
    p.eqMidEnable = p.eqMid2Enable = true;
    p.eqMidFreq = p.eqMid2Freq = 200.0f;
    p.eqMidGain = p.eqMid2Gain = gainDb;
    p.eqMidQ = p.eqMid2Q = q;
    return p;
}

EqProcessor::Params highRow (float gainDb, float q)
{
    EqProcessor::Params p;
    p.eqHighEnable = true;
    p.eqHighFreq = 1000.0f;
    p.eqHighGain = gainDb;
    p.eqHighQ = q;
    p.eqLpFreq = 1000.0f;
    return p;
}

class EqAtHighRates : public testing::TestWithParam<RingOutCase>
{
};

TEST_P (EqAtHighRates, EveryBandRingsOutOnceItsInputStops)
{
    const auto& c = GetParam();
    auto eq = makeEq (c.sampleRate);
    // An offset with noise on it, then silence.
    auto buffer = noise (2, (int) (2.0 * c.sampleRate), 0.2f);
    const int inputEnd = (int) (0.2 * c.sampleRate);
    for (int ch = 0; ch < 2; ++ch)
    {
        // The offset covers just the first 0.2 s, and the clear below silences the remaining 1.8
        // s.
        juce::FloatVectorOperations::add (buffer.getWritePointer (ch), 0.5f, inputEnd);
        buffer.clear (ch, inputEnd, buffer.getNumSamples() - inputEnd);
    }
    processInBlocks (buffer, 1024, [&] (auto& block) { eq->process (block, c.params); });

    // The last 0.1 s of the 2 s buffer, from 1.9 s on.
    const int windowStart = buffer.getNumSamples() - (int) (0.1 * c.sampleRate);
    EXPECT_TRUE (allFinite (buffer));
    EXPECT_LT (peak (buffer, windowStart), 1.0e-6f) << "still sounding 1.7 s after the input stopped";
}

// Must stay above the instantiation, which copies the cases during static initialisation, in order
// of definition within the file.
const RingOutCase kRingOutCases[] = {
    { "LowCut21Hz_384k", 384000.0, test::eqLowRow (21.0f, 120.0f, 0.0f, 0.707f) },
    { "LowShelf40HzPlus15dBQ2_705k6", 705600.0, test::eqLowRow (20.0f, 40.0f, 15.0f, 2.0f) },
    { "LowCutAndShelfCut_768k", 768000.0, test::eqLowRow (21.0f, 40.0f, -15.0f, 0.3f) },
    { "LowShelfBoostQ2_768k", 768000.0, test::eqLowRow (21.0f, 40.0f, 15.0f, 2.0f) },
    { "PeaksNarrowBoost_768k", 768000.0, midRows (15.0f, 6.0f) },
    { "PeaksWideCut_768k", 768000.0, midRows (-15.0f, 0.3f) },
    { "HighShelfAndHighCut_768k", 768000.0, highRow (15.0f, 2.0f) },
};

INSTANTIATE_TEST_SUITE_P (Bands, EqAtHighRates, testing::ValuesIn (kRingOutCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (Eq, MonoBufferUsesOneFilterPerChannel)
{
    EqProcessor::Params params;
    params.eqLowEnable = params.eqMidEnable = params.eqHighEnable = true;
    params.eqHpFreq = 80.0f;
    params.eqMidGain = 6.0f;
    params.eqHighGain = -6.0f;
    params.eqLpFreq = 9000.0f;

    auto stereoEq = makeEq (48000.0);
    auto monoEq = makeEq (48000.0); // prepared for the stereo bus, given a mono one
    const auto stereoInput = noise (2, 4800, 0.5f, 3, false);
    juce::AudioBuffer<float> mono (1, 4800);
    mono.copyFrom (0, 0, stereoInput, 0, 0, 4800);
    auto stereo = stereoInput;
    processInBlocks (stereo, 128, [&] (auto& block) { stereoEq->process (block, params); });
    processInBlocks (mono, 128, [&] (auto& block) { monoEq->process (block, params); });

    for (int i = 0; i < 4800; ++i)
    {
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
        // Holds only if both input channels carry the same noise. Equal outputs then show that
        // neither channel's filter memory leaks into the other.
        ASSERT_EQ (stereo.getSample (1, i), stereo.getSample (0, i)) << i;
    }
}
} // namespace
