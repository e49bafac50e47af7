// The wavetable bank: built once, laid out as the display and the voices expect, every frame at
// the level of a unit sine, and every table free of audible aliasing at any pitch, position and
// common sample rate, measured on notes rendered through the processor.
#include "dsp/SynthVoice.h"
#include "dsp/WavetableBank.h"
#include "dsp/WavetableReadState.h"
#include "support/Measure.h"
#include "support/ProcessorFixture.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace
{
constexpr double kSineRms = 0.70710678;
constexpr float kVoiceVolume = 0.25f; // of the plain test patch

const char* const kTableNames[13] = { "Original", "Classic", "Hollow", "Metal", "Soft", "Grain", "Reed",
                                      "Glass", "Pulse", "Sync", "Triangle", "Vowels", "Wavefold" };

TEST (WavetableBank, IsBuiltOncePerProcessAndSharedByEveryVoice)
{
    const auto start = std::chrono::steady_clock::now();
    const auto& bank = WavetableBank::get();
    const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    std::printf ("[ info     ] wavetable bank ready after %.1f ms (0 if an earlier test built it)\n", ms);

    EXPECT_EQ (&bank, &WavetableBank::get());
    auto first = test::makePreparedProcessor();
    auto second = test::makePreparedProcessor();
    for (auto* processor : { first.get(), second.get() })
        for (int v = 0; v < processor->synth.getNumVoices(); ++v)
        {
            auto* voice = dynamic_cast<SynthVoice*> (processor->synth.getVoice (v));
            ASSERT_NE (voice, nullptr);
            for (const auto& osc : voice->oscillators)
                ASSERT_EQ (osc.readState.bank, &bank);
        }
}

TEST (WavetableBank, EveryStoredLevelAndPictureWrapsOntoItsFirstSample)
{
    const auto& bank = WavetableBank::get();
    ASSERT_EQ (bank.mipFrames.size(), (size_t) 171 * 11 * 2049);
    ASSERT_EQ (bank.displayFrames.size(), (size_t) 171 * 2049);
    for (int frame = 0; frame < WavetableBank::kNumFrames; ++frame)
    {
        for (int level = 0; level < WavetableBank::kNumLevels; ++level)
            ASSERT_EQ (bank.level (frame, level)[2048], bank.level (frame, level)[0]) << frame << "/" << level;
        ASSERT_EQ (bank.displayFrame (frame)[2048], bank.displayFrame (frame)[0]) << frame;
    }
    for (int j = 0; j < 2049; ++j)
        ASSERT_EQ (bank.displayFrame (WavetableBank::kSawFrame)[j], bank.level (WavetableBank::kSawFrame, 0)[j]);
}

TEST (WavetableBank, EachLevelHoldsExactlyItsHarmonics)
{
    const auto& bank = WavetableBank::get();
    juce::dsp::FFT fft (11);
    std::vector<float> data (4096);
    for (int level = 0; level < WavetableBank::kNumLevels; ++level)
    {
        std::fill (data.begin(), data.end(), 0.0f);
        std::copy_n (bank.level (WavetableBank::kSawFrame, level), 2048, data.begin());
        fft.performFrequencyOnlyForwardTransform (data.data());
        const int top = std::min (1024 >> level, 1023);
        // The saw's partial n has amplitude 2 / (n pi): 2048 / (n pi) in an unscaled transform.
        EXPECT_NEAR (data[(size_t) top], 2048.0 / (top * juce::MathConstants<double>::pi), 0.01) << "level " << level;
        for (int bin = top + 1; bin <= 1024; ++bin)
            ASSERT_LT (data[(size_t) bin], 1.0e-3f) << "level " << level << " bin " << bin;
    }
}

TEST (WavetableBank, EveryStoredFrameHasTheRmsOfAUnitSineUnlessItsPeakWouldPassTwo)
{
    const auto& bank = WavetableBank::get();
    for (int frame = 0; frame < WavetableBank::kSawFrame; ++frame)
    {
        const float* wave = bank.level (frame, 0);
        const double level = measure::rms (wave, 2048);
        const double top = measure::peak (wave, 2048);
        if (std::abs (level - kSineRms) > 1.0e-4)
        {
            EXPECT_LT (level, kSineRms) << "frame " << frame;
            EXPECT_NEAR (top, 2.0, 1.0e-4) << "frame " << frame;
        }
        EXPECT_LE (top, 2.0 + 1.0e-4) << "frame " << frame;
    }
}

TEST (WavetableBank, PicturesDrawTheSameWavesAsTheStoredFrames)
{
    // The classic families are drawn from closed forms; away from their corners the picture and
    // the full-bandwidth stored frame agree.
    const auto& bank = WavetableBank::get();
    for (int frame = 0; frame < WavetableBank::kNumFrames; ++frame)
    {
        const float* picture = bank.displayFrame (frame);
        const float* stored = bank.level (frame, 0);
        std::vector<float> difference (2048);
        for (int j = 0; j < 2048; ++j)
            difference[(size_t) j] = std::abs (picture[j] - stored[j]);
        std::nth_element (difference.begin(), difference.begin() + 1024, difference.end());
        EXPECT_LT (difference[1024], 0.002f) << "frame " << frame;
    }
}

TEST (WavetableBank, ReadPlanFollowsPositionPitchAndRate)
{
    auto p = WavetableBank::plan (1.0f, 0.001, 0.5, false, false);
    EXPECT_EQ (p.frame0, 16);
    EXPECT_EQ (p.frameFrac, 0.0f) << "position 1 reads frame 16 alone";
    p = WavetableBank::plan (0.0f, 0.001, 0.5, false, false);
    EXPECT_EQ (p.frame0, 0);
    EXPECT_EQ (p.frame1, 1);

    for (double f : { 1.0e-6, 0.0004, 0.003, 0.02, 0.1, 0.3, 0.6, 2.0 })
    {
        p = WavetableBank::plan (0.99f, f, 0.5465, true, true);
        EXPECT_LE (p.frame1, 16);
        EXPECT_LE (p.level1, 10);
        // The level read first never holds a partial above the limit (a lone fundamental may be).
        if (f < 0.5465)
        {
            EXPECT_LE (std::min (1024 >> p.level0, 1023) * f, 0.5465 + 1.0e-12) << f;
        }
    }
    EXPECT_FLOAT_EQ (WavetableBank::plan (0.5f, 0.47, 0.5, false, false).nyquistGain, 0.5f);
    EXPECT_FLOAT_EQ (WavetableBank::plan (0.5f, 0.49, 0.5, false, false).nyquistGain, 0.0f);

    EXPECT_DOUBLE_EQ (WavetableBank::plan (0.0f, 0.01, 0.5, true, false).pulseWidth, 0.5);
    EXPECT_NEAR (WavetableBank::plan (1.0f, 0.01, 0.5, true, false).pulseWidth, 0.04, 1.0e-12);

    const auto plainSaw = WavetableBank::plan (0.0f, 0.01, 0.5, false, true);
    EXPECT_DOUBLE_EQ (plainSaw.syncRatio, 1.0);
    EXPECT_DOUBLE_EQ (plainSaw.syncDc, 0.0);
    EXPECT_NEAR (plainSaw.syncGain, 1.2247, 1.0e-4);
    EXPECT_DOUBLE_EQ (WavetableBank::plan (1.0f, 0.001, 0.5, false, true).syncRatio, 8.0);
    EXPECT_NEAR (WavetableBank::plan (1.0f, 0.1, 0.5, false, true).syncRatio * 0.1, 0.45, 1.0e-12)
        << "the slave stays below 0.45 of the rate";
    // The gain keeps well inside the cap that would hold the peak in bounds, 2 / (|dc| + 1), at
    // every ratio, so the plan need not apply it.
    for (int i = 0; i <= 700; ++i)
    {
        const auto synced = WavetableBank::plan ((float) i / 700.0f, 0.001, 0.5, false, true);
        EXPECT_LT (synced.syncGain, 0.76 * 2.0 / (std::abs (synced.syncDc) + 1.0)) << synced.syncRatio;
    }

    for (const auto& [rate, limit] : { std::pair { 44100.0, 1.0 - 20000.0 / 44100.0 }, { 96000.0, 0.6 }, { 22050.0, 0.48 } })
    {
        WavetableReadState state;
        state.prepare (1, 0.5f, rate, 0.01);
        EXPECT_NEAR (state.partialLimit, limit, 1.0e-12) << rate;
    }
}

TEST (WavetableBank, LevelsHoldThroughoutTheirSteadyRange)
{
    // Drift moves the frequency of every sample; inside the steady range the plan is kept as it is,
    // so planLevels must give the same levels there, right up to both ends.
    constexpr double limit = 1.0 - 20000.0 / 48000.0;
    int steadyPlans = 0;
    for (double f = 1.0e-5; f < 0.5; f *= 1.013)
    {
        const auto p = WavetableBank::plan (0.5f, f, limit, false, false);
        double lowest, highest;
        WavetableBank::steadyLevelRange (p, limit, lowest, highest);
        if (p.levelMix > 0.0f || p.nyquistGain < 1.0f)
        {
            EXPECT_GT (lowest, highest) << f << ": a blend of two levels is never steady";
            continue;
        }
        ASSERT_TRUE (lowest < f && f < highest) << f;
        ++steadyPlans;
        const double from = std::max (lowest, 1.0e-7), to = std::min (highest, 0.499);
        for (double g : { std::nextafter (from, to), from + 0.25 * (to - from), from + 0.5 * (to - from),
                          std::nextafter (to, from) })
        {
            auto q = p;
            WavetableBank::planLevels (q, g, limit);
            EXPECT_EQ (q.level0, p.level0) << f << " -> " << g;
            EXPECT_EQ (q.level1, p.level1) << f << " -> " << g;
            EXPECT_EQ (q.levelMix, p.levelMix) << f << " -> " << g;
            EXPECT_EQ (q.nyquistGain, p.nyquistGain) << f << " -> " << g;
        }
    }
    EXPECT_GT (steadyPlans, 100);
}

TEST (WavetableBank, ReadingManyCopiesAtOnceGivesEachCopysOwnSample)
{
    // The copies of an oscillator are read together; each must come out as its own read would,
    // to the bit, for every blend of frames and levels and for angles at and past the cycle's ends.
    const auto& bank = WavetableBank::get();
    constexpr double twoPi = 2.0 * 3.14159265358979323846;
    const double angles[] = { 0.0, 1.0e-12, 0.7, 2.0, 3.14159, 4.5, twoPi - 1.0e-9, std::nextafter (twoPi, 0.0),
                              6.0, 0.3, 5.9, 1.1, -0.5, twoPi + 0.25, 3.0 * twoPi + 1.0, 2.5 };
    constexpr int count = (int) std::size (angles);
    const double weight = 0.8125;

    struct Case
    {
        int family;
        float position;
        double normFreq;
    };
    const Case cases[] = {
        { 0, 0.0f, 0.001 },   // one frame, one level
        { 0, 0.4f, 0.001 },   // two frames
        { 3, 1.0f, 0.0068 },  // one frame, two levels
        { 5, 0.37f, 0.0069 }, // both blends
        { 11, 0.9f, 0.02 },
        { WavetableBank::kPulseFamily, 0.6f, 0.003 },
        { WavetableBank::kPulseFamily, 0.3f, 0.004 }, // two levels
        { WavetableBank::kPulseFamily, 1.0f, 0.47 },  // narrowest, fading out near Nyquist
        { WavetableBank::kSyncFamily, 0.8f, 0.003 },
    };
    for (const auto& c : cases)
    {
        const auto plan = WavetableBank::plan (c.position, c.normFreq, 0.5465, c.family == WavetableBank::kPulseFamily,
                                               c.family == WavetableBank::kSyncFamily);
        for (int n = 1; n <= count; ++n)
        {
            double out[count];
            std::fill (std::begin (out), std::end (out), 0.25);
            bank.addSamples (c.family, plan, angles, weight, out, n);
            for (int j = 0; j < n; ++j)
                ASSERT_EQ (out[j], 0.25 + weight * bank.sample (c.family, plan, angles[j] * (1.0 / twoPi)))
                    << "family " << c.family << ", " << n << " copies, copy " << j;
        }
    }
}

TEST (WavetableBank, SyncIsThePlainSyncedSawWithEveryStepBandLimited)
{
    // The read takes only the steps within reach of the band-limited step, found from the phase;
    // summing the band-limited step of every step in a wide stretch around the phase, master
    // resets and slave wraps alike, must give the same sample at any pitch, position and phase.
    const auto& bank = WavetableBank::get();
    double largest = 0.0;
    // The step reaches from well under one slave cycle to almost four at a master frequency just
    // under 0.025 (half a master cycle), and past half a master cycle above it.
    for (double normFreq : { 0.0005, 0.0027, 0.0183, 0.0249, 0.061, 0.2, 0.44 })
    {
        for (float position : { 0.0f, 0.1f, 0.3f, 0.4999f, 0.71f, 1.0f })
        {
            const auto p = WavetableBank::plan (position, normFreq, 0.5465, false, true);
            const double r = p.syncRatio;
            const int innerWraps = (int) std::ceil (r) - 1;
            const int reach = (int) std::ceil (WavetableBank::kStepHalfWidth * normFreq) + 1;
            for (int j = 0; j < 1001; ++j)
            {
                // Off the instants of the steps, where the two sides of a step differ by the step.
                const double x = (j + 0.2718281828) / 1001.0;
                double e = 2.0 * (r * x - std::floor (r * x)) - 1.0;
                for (int m = -reach; m <= reach; ++m)
                {
                    e += -2.0 * p.wrapFrac * bank.stepResidual ((x - m) / normFreq);
                    for (int k = 1; k <= innerWraps; ++k)
                        e += -2.0 * bank.stepResidual ((x - m - k / r) / normFreq);
                }
                const double expected = (e - p.syncDc) * p.syncGain;
                const double difference = std::abs (bank.syncSample (p, x) - expected);
                largest = std::max (largest, difference);
                ASSERT_LT (difference, 1.0e-12) << "frequency " << normFreq << ", position " << position << ", phase " << x;
            }
        }
    }
    std::printf ("[ info     ] largest difference from the sum over every step %.3g\n", largest);
}

TEST (WavetableBank, SyncStaysContinuousThroughTheInstantOfEveryStep)
{
    // At each step the plain synced saw jumps and the band-limited step's correction jumps back:
    // phases a least step apart on either side of a step, or at it, must read almost the same
    // sample, at exact instants (a slave ratio of 8 puts the wraps on eighths) and rounded ones.
    const auto& bank = WavetableBank::get();
    for (double normFreq : { 0.0027, 0.0183, 0.0249, 0.2, 0.44 })
    {
        for (float position : { 0.0f, 0.37f, 0.5f, 1.0f })
        {
            const auto p = WavetableBank::plan (position, normFreq, 0.5465, false, true);
            std::vector<double> instants { 1.0 }; // the master's reset, reached from the cycle's end
            for (int k = 1; k < p.syncRatio; ++k)
                instants.push_back (k / p.syncRatio);
            for (double instant : instants)
            {
                // The 8 phases below the instant, then the instant (0 for the reset) and 8 above it.
                std::vector<double> phases;
                double x = instant;
                for (int i = 0; i < 8; ++i)
                    phases.insert (phases.begin(), x = std::nextafter (x, 0.0));
                x = instant < 1.0 ? instant : 0.0;
                phases.push_back (x);
                for (int i = 0; i < 8; ++i)
                    phases.push_back (x = std::nextafter (x, 1.0));

                for (size_t i = 1; i < phases.size(); ++i)
                    ASSERT_NEAR (bank.syncSample (p, phases[i]), bank.syncSample (p, phases[i - 1]), 1.0e-9)
                        << "frequency " << normFreq << ", position " << position << ", step at " << instant
                        << ", phase " << phases[i];
            }
        }
    }
}

TEST (WavetableReadState, KeptPlanAndReadsMatchFreshOnesWhilePositionAndPitchMove)
{
    // The reader renews only the parts of its plan whose inputs moved; every field must stay what
    // a fresh plan gives, for the shapes formed at read time as for the stored ones.
    constexpr double rate = 48000.0;
    struct Case
    {
        int table;
        bool positionMoves;
        bool pitchMoves;
    };
    const Case cases[] = {
        { 8, true, false }, { 8, false, true }, { 8, true, true },
        { 9, true, false }, { 9, false, true }, { 9, true, true },
        { 4, true, true },
    };
    for (const auto& c : cases)
    {
        WavetableReadState state;
        state.restart (c.table, 0.2f);
        const bool pulse = c.table == WavetableBank::kPulseFamily + 1;
        const bool sync = c.table == WavetableBank::kSyncFamily + 1;
        double normFreq = 0.0004;
        for (int i = 0; i < 6000; ++i)
        {
            const float position = c.positionMoves ? (i / 1500 % 2 == 0 ? 0.9f : 0.1f) : 0.2f;
            if (c.pitchMoves)
                normFreq = i < 3000 ? normFreq * 1.0024 : normFreq / 1.0017; // up past 0.49, then back down
            state.prepare (c.table, position, rate, normFreq);

            const auto fresh = WavetableBank::plan ((float) state.smoothedPosition, normFreq, state.partialLimit, pulse, sync);
            const auto& kept = state.plan;
            const bool same = kept.frame0 == fresh.frame0 && kept.frame1 == fresh.frame1 && kept.level0 == fresh.level0
                           && kept.level1 == fresh.level1 && kept.frameFrac == fresh.frameFrac && kept.levelMix == fresh.levelMix
                           && kept.nyquistGain == fresh.nyquistGain && kept.pulseWidth == fresh.pulseWidth
                           && kept.pulseGain == fresh.pulseGain && kept.syncRatio == fresh.syncRatio
                           && kept.normFreq == fresh.normFreq && kept.wrapFrac == fresh.wrapFrac && kept.syncDc == fresh.syncDc
                           && kept.syncGain == fresh.syncGain && kept.syncRatioCeiling == fresh.syncRatioCeiling
                           && kept.stepPointsPerCycle == fresh.stepPointsPerCycle
                           && kept.stepPointsPerWrap == fresh.stepPointsPerWrap && kept.syncWraps == fresh.syncWraps
                           && kept.syncRings == fresh.syncRings;
            ASSERT_TRUE (same) << kTableNames[c.table] << ", sample " << i << ", position moves " << c.positionMoves
                               << ", pitch moves " << c.pitchMoves;

            // The reads it keeps for a family sounding alone follow the plan as well.
            WavetableFrameReads freshReads {};
            const auto* lone = state.loneFrameReads();
            const auto keptReads = lone != nullptr ? *lone : WavetableFrameReads {};
            const bool keptFound = lone != nullptr;
            const bool freshFound = WavetableBank::get().frameReads (c.table - 1, fresh,
                                                                     state.weights[c.table] * state.fadeGain, freshReads);
            const bool sameReads = keptFound == freshFound
                                && (! freshFound
                                    || (keptReads.first == freshReads.first && keptReads.firstThinner == freshReads.firstThinner
                                        && keptReads.second == freshReads.second
                                        && keptReads.secondThinner == freshReads.secondThinner
                                        && keptReads.levelMix == freshReads.levelMix
                                        && keptReads.frameFrac == freshReads.frameFrac && keptReads.gain == freshReads.gain
                                        && keptReads.weight == freshReads.weight));
            ASSERT_TRUE (sameReads) << kTableNames[c.table] << ", sample " << i << ", position moves "
                                    << c.positionMoves << ", pitch moves " << c.pitchMoves;
        }
    }
}

TEST (WavetableReadState, LevelsPlacedFromOctavesReadAsLevelsPlacedFromTheFrequency)
{
    // A voice hands its reader the pitch in octaves as well, summed from its parts, which may miss
    // the logarithm of the frequency by about 1e-12. The levels placed from them must read the
    // same sound as the pitch sweeps through level boundaries and the blends between levels, with
    // a vibrato on top, for the stored families and for the shapes formed at read time.
    constexpr double rate = 48000.0;
    constexpr double twoPi = 2.0 * 3.14159265358979323846;
    constexpr int samples = 24000;
    struct Case
    {
        int table;
        float position;
        double octavesError;
    };
    const Case cases[] = {
        { 1, 0.0f, 0.0 },
        { 4, 0.6f, 1.0e-12 },
        { 6, 0.37f, -1.0e-12 },
        { WavetableBank::kPulseFamily + 1, 0.3f, 1.0e-12 },
        { WavetableBank::kSyncFamily + 1, 0.8f, -1.0e-12 },
    };
    const double angles[] = { 0.0, 0.7, 3.14159, 5.5 };
    for (const auto& c : cases)
    {
        WavetableReadState fromFrequency, fromOctaves;
        fromFrequency.restart (c.table, c.position);
        fromOctaves.restart (c.table, c.position);
        int blended = 0;
        for (int i = 0; i < samples; ++i)
        {
            // Three octaves up and back, and 16 cents of vibrato at 5 Hz.
            const double sweep = 3.0 * (i < samples / 2 ? i : samples - i) / (samples / 2);
            const double vibrato = (16.0 / 1200.0) * std::sin (twoPi * 5.0 * i / rate);
            const double octaves = std::log2 (0.001) + sweep + vibrato;
            const double normFreq = std::exp2 (octaves);
            fromFrequency.prepare (c.table, c.position, rate, normFreq);
            fromOctaves.prepare (c.table, c.position, rate, normFreq, true, [&] { return octaves + c.octavesError; });
            blended += fromOctaves.plan.levelMix > 0.0f ? 1 : 0;
            for (double angle : angles)
                ASSERT_NEAR (fromOctaves.sample (0.0, angle), fromFrequency.sample (0.0, angle), 1.0e-6)
                    << kTableNames[c.table] << ", sample " << i << ", angle " << angle;
        }
        EXPECT_GT (blended, samples / 10) << kTableNames[c.table] << ": the sweep passes through blends";
    }
}

TEST (WavetableReadState, ALoneReadGivesWhatTheGeneralReadGives)
{
    // An oscillator playing one stored family or Pulse alone is read without the general path;
    // its sample must be that path's to the bit, during the fade-in and after it, for every blend
    // of frames and levels. Original, Sync and a table crossfade keep the general path.
    constexpr double rate = 48000.0;
    constexpr double twoPi = 2.0 * 3.14159265358979323846;
    struct Case
    {
        int table;
        float position;
        double normFreq;
        bool lone; // whether a lone read is offered once the table has settled
    };
    const Case cases[] = {
        { 1, 0.0f, 0.001, true },   // one frame, one level
        { 7, 0.4f, 0.004, true },   // two frames
        { 4, 1.0f, 0.0068, true },  // one frame, two levels
        { 6, 0.37f, 0.0069, true }, // both blends
        { 12, 0.9f, 0.02, true },
        { WavetableBank::kPulseFamily + 1, 0.3f, 0.004, true },
        { WavetableBank::kPulseFamily + 1, 1.0f, 0.0068, true },
        { WavetableBank::kSyncFamily + 1, 0.8f, 0.003, false },
        { 0, 0.5f, 0.003, false },
    };
    const double angles[] = { 0.0, 0.7, 3.14159, std::nextafter (twoPi, 0.0), twoPi + 0.25, -0.5 };
    for (const auto& c : cases)
    {
        WavetableReadState state;
        state.restart (c.table, c.position);
        for (int i = 0; i < 400; ++i) // through the fade-in and past it
        {
            state.prepare (c.table, c.position, rate, c.normFreq);
            WavetablePulseReads pulse;
            const auto* frames = state.loneFrameReads();
            const bool isFrames = frames != nullptr;
            const bool isPulse = state.lonePulseReads (pulse);
            ASSERT_EQ (isFrames || isPulse, c.lone) << kTableNames[c.table];
            ASSERT_FALSE (isFrames && isPulse);
            if (! c.lone)
                continue;
            for (double angle : angles)
                ASSERT_EQ (isFrames ? frames->readAt (angle) : pulse.readAt (angle), state.sample (0.0, angle))
                    << kTableNames[c.table] << ", sample " << i << ", angle " << angle;
        }
    }

    // While one table crossfades into another, both sound and the general path reads them.
    WavetableReadState state;
    state.restart (2, 0.5f);
    state.prepare (5, 0.5f, rate, 0.002);
    WavetablePulseReads pulse;
    EXPECT_EQ (state.loneFrameReads(), nullptr);
    EXPECT_FALSE (state.lonePulseReads (pulse));
}

TEST (WavetableReadState, AnUnheardReaderRestsOnlyWhilePreparingWouldChangeNothing)
{
    // A silent oscillator skips preparing its reader while it rests; any input that moves the
    // smoothing or the table must end the rest at once, and a moved pitch, which an unheard
    // reader ignores, must not.
    struct Change
    {
        const char* name;
        int table;
        float position;
        double rate;
        double normFreq;
        bool rests;
    };
    const Change changes[] = {
        { "nothing", 4, 0.3f, 48000.0, 0.002, true },
        { "pitch", 4, 0.3f, 48000.0, 0.0071, true },
        { "position", 4, 0.7f, 48000.0, 0.002, false },
        { "table", 7, 0.3f, 48000.0, 0.002, false },
        { "rate", 4, 0.3f, 96000.0, 0.002, false },
    };
    for (const auto& change : changes)
    {
        WavetableReadState state;
        state.restart (4, 0.3f);
        EXPECT_FALSE (state.restsUnheard (4, 0.3f, 48000.0)) << "a fresh note fades in first";
        for (int i = 0; i < 2000; ++i)
            state.prepare (4, 0.3f, 48000.0, 0.002, false);

        ASSERT_EQ (state.restsUnheard (change.table, change.position, change.rate), change.rests) << change.name;
        const double position = state.smoothedPosition;
        const double weight = state.weights[4];
        const double limit = state.partialLimit;
        state.prepare (change.table, change.position, change.rate, change.normFreq, false);
        const bool changed = state.smoothedPosition != position || state.weights[4] != weight || state.partialLimit != limit;
        EXPECT_EQ (changed, ! change.rests) << change.name;
        EXPECT_EQ (state.loneFrameReads(), nullptr) << change.name;
    }
}

TEST (WavetableReadState, ASettledReaderTakesEveryChangeAtOnce)
{
    // A reader whose table, position, fade and pitch have all settled skips its work until one of
    // its inputs moves; each input must still take hold on the very next sample.
    struct Inputs
    {
        int table = 4;
        float position = 0.3f;
        double rate = 48000.0;
        double normFreq = 0.002;
        bool heard = true;
    };
    struct Change
    {
        const char* name;
        Inputs inputs;
    };
    const Change changes[] = {
        { "position", { 4, 0.7f, 48000.0, 0.002, true } },
        { "table", { 7, 0.3f, 48000.0, 0.002, true } },
        { "pitch", { 4, 0.3f, 48000.0, 0.0071, true } },
        { "rate", { 4, 0.3f, 96000.0, 0.002, true } },
        { "silence", { 4, 0.3f, 48000.0, 0.002, false } },
    };
    const auto prepare = [] (WavetableReadState& state, const Inputs& in)
    { state.prepare (in.table, in.position, in.rate, in.normFreq, in.heard); };

    for (const auto& change : changes)
    {
        WavetableReadState state;
        const Inputs held;
        state.restart (held.table, held.position);
        for (int i = 0; i < 2000; ++i)
            prepare (state, held);
        const double position = state.smoothedPosition;
        const double limit = state.partialLimit;
        ASSERT_NE (state.loneFrameReads(), nullptr) << "settled on one stored table";

        prepare (state, change.inputs);
        const auto& in = change.inputs;
        EXPECT_EQ (state.smoothedPosition != position, in.position != held.position) << change.name;
        EXPECT_EQ (state.weights[held.table] < 1.0, in.table != held.table) << change.name;
        EXPECT_EQ (state.partialLimit != limit, in.rate != held.rate) << change.name;
        EXPECT_EQ (state.loneFrameReads() != nullptr, in.heard && in.table == held.table) << change.name;
        if (in.heard)
        {
            const auto fresh = WavetableBank::plan ((float) state.smoothedPosition, in.normFreq, state.partialLimit,
                                                    false, false);
            EXPECT_EQ (state.plan.level0, fresh.level0) << change.name;
            EXPECT_EQ (state.plan.levelMix, fresh.levelMix) << change.name;
            EXPECT_EQ (state.plan.frame0, fresh.frame0) << change.name;
            EXPECT_EQ (state.plan.frameFrac, fresh.frameFrac) << change.name;
        }
    }
}

TEST (WavetableReadState, FadesANoteInAndCrossfadesATableChange)
{
    constexpr double rate = 48000.0;
    WavetableReadState state;
    state.restart (1, 0.5f);
    state.prepare (1, 0.5f, rate, 0.001);
    EXPECT_EQ (state.sample (0.0, 1.0), 0.0) << "a fresh note starts silent";
    for (int i = 0; i < (int) (0.003 * rate); ++i)
        state.prepare (1, 0.5f, rate, 0.001);
    EXPECT_DOUBLE_EQ (state.fadeGain, 1.0) << "and is at full level after 3 ms";

    // Original passes untouched.
    state.restart (0, 0.5f);
    state.prepare (0, 0.5f, rate, 0.001);
    EXPECT_EQ (state.sample (0.123, 1.0), 0.123);

    // From Original to Classic: 5 ms one-pole crossfade.
    for (int i = 0; i < (int) (0.005 * rate); ++i)
        state.prepare (1, 0.5f, rate, 0.001);
    EXPECT_NEAR (state.weights[1], 1.0 - std::exp (-1.0), 0.01);
    EXPECT_NEAR (state.weights[0] + state.weights[1], 1.0, 1.0e-9);
}

//==============================================================================
class BankThroughProcessor : public testing::Test
{
protected:
    void playOn (double sampleRate)
    {
        processor = test::makePreparedProcessor (sampleRate, 256);
        measure::usePlainPatch (*processor);
        rate = sampleRate;
    }

    void choose (int table, float position)
    {
        test::setParameter (*processor, "osc1Table", (float) table);
        test::setParameter (*processor, "osc1Wave", position);
    }

    std::unique_ptr<SynthAudioProcessor> processor;
    double rate = 48000.0;
};

TEST_F (BankThroughProcessor, EveryFrameHasTheRmsOfAUnitSineUnlessItsPeakWouldPassTwo)
{
    // The position dial moves in steps of 0.01: these are the stored frames it reaches exactly.
    playOn (48000.0);
    const int note = 36;
    const double hz = 440.0 * std::exp2 ((note - 69) / 12.0);
    const int window = (int) std::lround (40.0 * rate / hz); // whole cycles
    const int skip = 1024;

    for (int table = 1; table <= 12; ++table)
    {
        // The synced saw's corrections at each reset take a little of its level.
        const double tolerance = table == 9 ? 0.025 : 0.01;
        for (float position : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            choose (table, position);
            const auto audio = measure::renderNote (*processor, note, skip + window);
            const double level = measure::rms (audio.data() + skip, window) / kVoiceVolume;
            const double top = measure::peak (audio.data() + skip, window) / kVoiceVolume;
            if (std::abs (level - kSineRms) > tolerance * kSineRms)
            {
                EXPECT_LT (level, kSineRms) << kTableNames[table] << " at " << position;
                EXPECT_GT (top, 1.9) << kTableNames[table] << " at " << position << " is quiet (RMS " << level
                                     << ") but not held by its peak";
            }
            EXPECT_LT (top, 2.35) << kTableNames[table] << " at " << position;
        }
    }
}

TEST_F (BankThroughProcessor, PulseNarrowsFromHalfToFourPercentDuty)
{
    playOn (48000.0);
    for (const auto& [position, duty] : { std::pair { 0.0f, 0.5 }, { 1.0f, 0.04 } })
    {
        choose (8, position);
        const auto audio = measure::renderNote (*processor, 48, 1024 + 36700);
        // Half way between the two levels, above the ripple of the band-limited edges.
        const auto [lowest, highest] = std::minmax_element (audio.begin() + 1024, audio.end());
        const float middle = 0.5f * (*lowest + *highest);
        int high = 0;
        for (size_t i = 1024; i < audio.size(); ++i)
            high += audio[i] > middle ? 1 : 0;
        EXPECT_NEAR ((double) high / (double) (audio.size() - 1024), duty, 0.004) << "position " << position;
    }
}

TEST_F (BankThroughProcessor, SyncReachesEightSlaveCyclesPerNoteForLowNotes)
{
    playOn (48000.0);
    choose (9, 1.0f);
    const int note = 36;
    const double hz = 440.0 * std::exp2 ((note - 69) / 12.0);
    const auto audio = measure::renderNote (*processor, note, 2048 + 32768);
    const auto s = measure::spectrum (audio.data() + 2048, 32768, rate);
    const double eighth = s.peakNear (8.0 * hz);
    for (int h = 1; h < 32; ++h)
    {
        if (h % 8 != 0)
        {
            EXPECT_LT (s.peakNear (h * hz), 0.01 * eighth) << "harmonic " << h;
        }
    }
    EXPECT_GT (eighth, s.peakNear (16.0 * hz));
}

TEST_F (BankThroughProcessor, NoAudibleAliasingAtAnyPitchPositionOrRate)
{
    // Fundamentals in semitones above C-1, up to 0.45 of the rate; notes above 127 play an
    // octave up. Every table also passes through the quarter octave where two levels blend.
    const int pitches[] = { 40, 47, 54, 61, 68, 75, 82, 89, 94, 99, 103, 107, 110, 113,
                            116, 119, 121, 123, 125, 127, 129, 131, 133, 134, 136 };
    const float positions[] = { 0.0f, 0.35f, 1.0f };
    constexpr int fftSize = 8192;
    constexpr int skip = 512;

    double worstOverall = -1000.0;
    for (double sampleRate : { 44100.0, 48000.0 })
    {
        playOn (sampleRate);
        for (int table = 1; table <= 12; ++table)
        {
            double worst = -1000.0;
            juce::String where;
            for (float position : positions)
            {
                choose (table, position);
                for (int pitch : pitches)
                {
                    const double hz = 440.0 * std::exp2 ((pitch - 69) / 12.0);
                    if (hz >= 0.45 * sampleRate)
                        continue;
                    test::setParameter (*processor, "globalOctave", pitch > 127 ? 1.0f : 0.0f);
                    const auto audio = measure::renderNote (*processor, pitch > 127 ? pitch - 12 : pitch, skip + fftSize);
                    const auto s = measure::spectrum (audio.data() + skip, fftSize, sampleRate);
                    // A synced saw at a whole ratio has almost no fundamental: it is judged
                    // against its strongest partial.
                    const double db = measure::worstNonHarmonicDb (s, hz, 20000.0, 6, table == 9);
                    if (db > worst)
                    {
                        worst = db;
                        where = juce::String (sampleRate / 1000.0, 1) + " kHz, " + juce::String (hz, 1)
                              + " Hz, position " + juce::String (position);
                    }
                }
            }
            std::printf ("[ alias    ] %-9s worst non-harmonic component %6.1f dB (%s)\n", kTableNames[table], worst,
                         where.toRawUTF8());
            EXPECT_LT (worst, -60.0) << kTableNames[table] << " at " << where;
            worstOverall = std::max (worstOverall, worst);
        }
    }
    std::printf ("[ alias    ] worst of all tables %.1f dB\n", worstOverall);
}
} // namespace
