// The reverb send and its seven modes, measured on rendered buffers.
#include "dsp/ReverbProcessor.h"

#include "support/BufferMeasure.h"
#include "support/FilterMeasure.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace buffermeasure;

// Pre-delay is zero here, so a wet onset shows the reverb's own latency alone. Shimmer, duck and
// gate are set whatever the mode, so a test can loop over modes and then override just the fields
// it is about.
FXParams reverbSettings (int mode, float mix = 0.5f)
{
    FXParams p;
    p.reverbEnable = true;
    p.reverbMode = mode;
    p.reverbSize = 0.5f;
    p.reverbDecay = 0.5f;
    p.reverbMix = mix;
    p.reverbWidth = 0.5f;
    p.reverbPreDelay = 0.0f;
    p.reverbShimmer = 0.5f;
    p.reverbDuck = 0.5f;
    p.reverbGate = 150.0f;
    return p;
}

// Each call gives a newly prepared reverb with no tail in it. Tests that compare two renders take
// one for each, since a shared instance would carry the first tail into the second.
std::unique_ptr<ReverbProcessor> makeReverb (double sampleRate, int blockSize = 512)
{
    auto reverb = std::make_unique<ReverbProcessor>();
    reverb->prepare (sampleRate, blockSize);
    return reverb;
}

// Renders the buffer through the reverb in blocks and returns the wet part alone.
juce::AudioBuffer<float> wetOf (ReverbProcessor& reverb, const juce::AudioBuffer<float>& input, const FXParams& params,
                                int blockSize = 512)
{
    auto output = input;
    processInBlocks (output, blockSize, [&] (auto& block) { reverb.process (block, params); });
    // Adding the input at gain -1 leaves the return alone only while the processor passes the dry
    // signal at unity gain. With any other dry gain a scaled copy of the input would stay in the
    // result and upset the onset and level checks.
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        output.addFrom (ch, 0, input, ch, 0, input.getNumSamples(), -1.0f);
    return output;
}

// Frames are the outer loop, so the result is the earliest frame at which either channel exceeds
// the threshold, not the first hit of channel 0. Returns -1 if nothing does.
int firstAbove (const juce::AudioBuffer<float>& buffer, float threshold)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            if (std::abs (buffer.getSample (ch, i)) > threshold)
                return i;
    return -1;
}

juce::AudioBuffer<float> impulse (int length)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    return buffer;
}

// The part after the burst is cleared to exact zeros, so any sound found there comes from the
// reverb. The total must not be shorter than the burst, or the length to clear turns negative.
juce::AudioBuffer<float> burstThenSilence (double sampleRate, double burstSeconds, double totalSeconds, float level = 0.5f)
{
    auto buffer = noise (2, (int) (totalSeconds * sampleRate), level, 5);
    const int burst = (int) (burstSeconds * sampleRate);
    buffer.clear (burst, buffer.getNumSamples() - burst);
    return buffer;
}

//==============================================================================
TEST (Reverb, MixZeroPassesTheInputUnchangedInEveryMode)
{
    for (int mode = 0; mode < 7; ++mode)
    {
        auto reverb = makeReverb (44100.0);
        const auto input = noise (2, 22050, 0.7f);
        auto output = input;
        processInBlocks (output, 256, [&] (auto& block) { reverb->process (block, reverbSettings (mode, 0.0f)); });
        EXPECT_TRUE (identical (input, output)) << "mode " << mode;
    }
}

TEST (Reverb, PreDelayDelaysTheWetOnsetBySamplesExactly)
{
    // 100 ms at 44.1 kHz is 4410 samples; 200 ms is held 4 samples short of the line's end.
    const double rate = 44100.0;
    const auto input = impulse (20000);
    auto params = reverbSettings (0);
    const auto direct = wetOf (*makeReverb (rate), input, params);
    const int directOnset = firstAbove (direct, 1.0e-6f);
    // Rejects both -1, when no wet sound was found, and 0. The shifts below are differences from
    // this onset and would mean nothing without a real one.
    ASSERT_GT (directOnset, 0);

    for (const auto& [milliseconds, expectedShift] : { std::pair { 100.0f, 4410 }, std::pair { 200.0f, 8816 } })
    {
        params.reverbPreDelay = milliseconds;
        const auto delayed = wetOf (*makeReverb (rate), input, params);
        EXPECT_EQ (firstAbove (delayed, 1.0e-6f) - directOnset, expectedShift) << milliseconds << " ms";
        // The overlap shrinks by the shift: of 20000 frames, 15590 are compared at 4410 and 11184
        // at 8816.
        float mismatch = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i + expectedShift < delayed.getNumSamples(); ++i)
                mismatch = std::max (mismatch, std::abs (delayed.getSample (ch, i + expectedShift) - direct.getSample (ch, i)));
        EXPECT_LT (mismatch, 1.0e-6f) << "the same tail, only later";
    }
}

// The parameter is the mode number. The range in the instantiation excludes its end, so the modes
// run from 0 to 6.
class ReverbModes : public testing::TestWithParam<int>
{
};

TEST_P (ReverbModes, TailDecaysToSilence)
{
    const double rate = 44100.0;
    auto params = reverbSettings (GetParam(), 0.5f);
    params.reverbShimmer = 1.0f;
    params.reverbSize = 0.7f;
    auto reverb = makeReverb (rate);
    auto buffer = burstThenSilence (rate, 0.3, 20.0);
    processInBlocks (buffer, 512, [&] (auto& block) { reverb->process (block, params); });

    ASSERT_TRUE (allFinite (buffer));
    const int end = buffer.getNumSamples();
    // The burst ends at 0.3 s and this window opens at 0.35 s, so the dry noise, which is still in
    // this buffer, does not count as tail.
    const double early = rms (buffer, 0, (int) (0.35 * rate), (int) (0.6 * rate));
    const double late = rms (buffer, 0, end - (int) (1.0 * rate), end);
    EXPECT_GT (early, 1.0e-3) << "a tail at all";
    EXPECT_LT (late, 1.0e-5 * early) << "at least 100 dB down after 20 s";
}

TEST_P (ReverbModes, TailEndsInExactSilenceOnlyBelowItsFloor)
{
    // The largest room circles longest; its tail must still end, in exact zeros, and only once
    // it has stayed under the floor for a while.
    const juce::ScopedNoDenormals asInTheProcessor;
    const double rate = 48000.0;
    auto params = reverbSettings (GetParam(), 1.0f);
    params.reverbSize = 1.0f;
    params.reverbDecay = 1.0f;
    params.reverbShimmer = 1.0f;
    params.reverbDuck = 1.0f;
    auto reverb = makeReverb (rate);
    auto buffer = burstThenSilence (rate, 0.3, 30.0);
    processInBlocks (buffer, 512, [&] (auto& block) { reverb->process (block, params); });

    // Compared with exact zero rather than a threshold, on both channels, so even the faintest
    // remainder counts as sound.
    int lastSound = -1;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (0, i) != 0.0f || buffer.getSample (1, i) != 0.0f)
            lastSound = i;
    const int end = buffer.getNumSamples();
    ASSERT_LT (lastSound, end - (int) rate) << "a second of exact silence at the end";
    // The reverb's own report of being at rest has to agree with the silence seen in the buffer.
    EXPECT_TRUE (reverb->isAtRest (params));

    const int quiet = (int) (ReverbProcessor::kTailQuietSeconds * rate);
    // Looks back over the quiet time from the last non-zero frame. A tail cut off while still
    // louder than the floor would show up here as a peak above it.
    EXPECT_LT (peak (buffer, lastSound - quiet, lastSound + 1), ReverbProcessor::kTailEndLevel) << "ended under the floor";
    EXPECT_GT (peak (buffer, (int) (0.3 * rate), (int) (0.6 * rate)), 1.0e-2f) << "a tail at all";
}

TEST_P (ReverbModes, SwitchingOffAndOnStartsWithAnEmptyRoom)
{
    auto params = reverbSettings (GetParam(), 0.5f);
    auto reverb = makeReverb (48000.0);
    auto loud = noise (2, 24000, 0.5f);
    reverb->process (loud, params);

    // One disabled block of 256 frames has to be enough to drop the tail of the loud noise.
    params.reverbEnable = false;
    auto off = juce::AudioBuffer<float> (2, 256);
    off.clear();
    reverb->process (off, params);
    EXPECT_EQ (peak (off), 0.0f);

    params.reverbEnable = true;
    auto on = juce::AudioBuffer<float> (2, 48000);
    on.clear();
    // The input is silent, so any non-zero sample in this second would be left over from before
    // the switch.
    reverb->process (on, params);
    EXPECT_EQ (peak (on), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (AllModes, ReverbModes, testing::Range (0, 7));

TEST (Reverb, GateClosesAfterItsHold)
{
    const double rate = 48000.0;
    auto params = reverbSettings (6, 1.0f);
    params.reverbGate = 20.0f;
    const auto input = burstThenSilence (rate, 0.1, 0.5);
    const auto gated = wetOf (*makeReverb (rate), input, params);
    params.reverbMode = 0;
    const auto hall = wetOf (*makeReverb (rate), input, params);

    const int burstEnd = (int) (0.1 * rate);
    // Turns milliseconds after the end of the burst into frame indices. At 48 kHz the burst ends
    // at 4800, so 2 to 18 ms becomes 4896 to 5664, which keeps 2 ms clear of both ends of the 20
    // ms hold.
    auto window = [rate, burstEnd] (double fromMs, double toMs)
    { return std::pair { burstEnd + (int) (fromMs * 0.001 * rate), burstEnd + (int) (toMs * 0.001 * rate) }; };

    const auto [holdFrom, holdTo] = window (2.0, 18.0);
    EXPECT_GT (rms (gated, 0, holdFrom, holdTo), 0.5 * rms (hall, 0, holdFrom, holdTo)) << "open during the hold";

    // Closed 20 ms after the input fell silent, then down by 15 ms time constants.
    const auto [closedFrom, closedTo] = window (200.0, 400.0);
    EXPECT_GT (rms (hall, 0, closedFrom, closedTo), 1.0e-3) << "an ungated room still rings here";
    // From the gate's closing at 20 ms to the window's start at 200 ms there are 180 ms, or twelve
    // time constants. That is a factor of about 6e-6, well under the 1e-3 allowed. The window ends
    // at frame 24000, exactly the end of the buffer.
    EXPECT_LT (rms (gated, 0, closedFrom, closedTo), 1.0e-3 * rms (hall, 0, closedFrom, closedTo));
}

TEST (Reverb, DuckingSilencesTheReturnWhileTheInputIsLoud)
{
    const double rate = 48000.0;
    auto params = reverbSettings (5, 1.0f);
    params.reverbDuck = 1.0f;
    auto input = sine (2, (int) (1.5 * rate), 220.0, rate, 0.5f);
    const int noteEnd = (int) (1.0 * rate);
    input.clear (noteEnd, input.getNumSamples() - noteEnd);
    const auto wet = wetOf (*makeReverb (rate), input, params);

    // The first 50 ms are left out, so the follower has time to rise. The note itself has been
    // subtracted by wetOf, so this limit applies to the return alone.
    EXPECT_LT (peak (wet, (int) (0.05 * rate), noteEnd), 1.0e-6f) << "ducked away while the note plays";
    EXPECT_GT (rms (wet, 0, noteEnd + (int) (0.3 * rate), noteEnd + (int) (0.5 * rate)), 1.0e-3)
        << "back once the follower has released";
}

TEST (Reverb, ShimmerAddsAnOctaveAbove)
{
    // The octave comes from crossfaded read heads, so it wobbles around 880 Hz: measure the band.
    const double rate = 48000.0;
    const auto input = sine (2, (int) (1.5 * rate), 440.0, rate, 0.3f);
    // Renders a new reverb for each call and measures 10 % either side of the given frequency.
    // That is 792 to 968 Hz for the octave and 396 to 484 Hz for the fundamental, so the two bands
    // do not overlap.
    auto bandAround = [&] (float amount, double hz)
    {
        auto params = reverbSettings (4, 1.0f);
        params.reverbShimmer = amount;
        params.reverbDecay = 0.8f;
        const auto wet = wetOf (*makeReverb (rate), input, params);
        return bandLevel (channel (wet, 0), 0.9 * hz, 1.1 * hz, rate, (size_t) (1.0 * rate));
    };

    // With the shimmer at zero, this is what the plain room puts into the octave band by itself.
    // The test demands ten times that, or 20 dB more.
    const double plainOctave = bandAround (0.0f, 880.0);
    const double shimmerOctave = bandAround (1.0f, 880.0);
    EXPECT_GT (shimmerOctave, 10.0 * plainOctave);
    EXPECT_GT (shimmerOctave, 0.1 * bandAround (1.0f, 440.0)) << "clearly audible beside the fundamental";
}

TEST (Reverb, ShimmerSoundsTheSameInLargeHostBlocks)
{
    // Large blocks are rendered in chunks short enough that the octave-up heads only read
    // what the loop has already recorded: the result matches small blocks.
    for (const double rate : { 22050.0, 44100.0, 96000.0 })
    {
        auto params = reverbSettings (4, 1.0f);
        params.reverbShimmer = 1.0f;
        const auto input = burstThenSilence (rate, 0.5, 1.5);
        const auto small = wetOf (*makeReverb (rate, 64), input, params, 64);
        // A block of 4096 frames lasts about 186 ms at 22050 Hz but only 43 ms at 96 kHz, so the
        // lowest rate asks the most of the chunking.
        const auto large = wetOf (*makeReverb (rate, 4096), input, params, 4096);
        // The tolerance grows with the peak but never drops below 1e-4: a peak of 0.5 still allows
        // 1e-4, a peak of 2 allows 2e-4.
        EXPECT_LT (maxDifference (small, large), 1.0e-4f * std::max (1.0f, peak (small))) << rate << " Hz";
    }
}

TEST (Reverb, MonoBufferFeedsBothInputsAndTakesTheLeftReturn)
{
    const double rate = 48000.0;
    for (int mode = 0; mode < 7; ++mode)
    {
        const auto stereoInput = noise (2, 24000, 0.4f, 7, false);
        juce::AudioBuffer<float> monoInput (1, 24000);
        monoInput.copyFrom (0, 0, stereoInput, 0, 0, 24000);

        auto stereo = stereoInput;
        auto mono = monoInput;
        auto a = makeReverb (rate);
        auto b = makeReverb (rate);
        processInBlocks (stereo, 300, [&] (auto& block) { a->process (block, reverbSettings (mode)); });
        processInBlocks (mono, 300, [&] (auto& block) { b->process (block, reverbSettings (mode)); });

        float mismatch = 0.0f;
        for (int i = 0; i < 24000; ++i)
            mismatch = std::max (mismatch, std::abs (mono.getSample (0, i) - stereo.getSample (0, i)));
        // No tolerance at all: the mono path has to do the same arithmetic as the left channel of
        // the stereo one.
        EXPECT_EQ (mismatch, 0.0f) << "mode " << mode;
    }
}
} // namespace
