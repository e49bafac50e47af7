#include "dsp/ModulationMatrix.h"
#include "dsp/FastMath.h"
#include "dsp/SharedDisplayRecord.h"
#include "dsp/SharedLfoClock.h"
#include "dsp/SharedLfoWaves.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// "Noise Osc - Decay" passes an LFO's output through unscaled, which makes it easy to read.
constexpr int kUnscaledTarget = 19;
constexpr int kDelayMixTarget = 60;
constexpr int kModRateTarget = 53;

enum Mode
{
    shared = 0,
    retrigger,
    oneShot,
    fade1x,
    fade2x,
    fade4x,
    fade8x,
    rise4x
};

enum Wave
{
    sine = 0,
    triangle,
    rampUp,
    rampDown,
    square,
    sampleAndHold,
    randomRamp,
    drift,
    smoothRandom,
    impulse
};

struct LfoSettings
{
    int division = 6;
    int wave = sine;
    int phase = 0;
    float depth = 1.0f;
    int target = kUnscaledTarget;
    int mode = retrigger;
    bool sync = false;
    float speed = 1.0f;
};

class ModulationMatrixTest : public ::testing::Test
{
protected:
    ModulationMatrixTest() { matrix.setSampleRate (kRate); }

    void setLfo (int lfo, const LfoSettings& s)
    {
        matrix.setGenericLFO (lfo, s.division, s.wave, s.phase, s.depth, s.target, s.mode, s.sync, s.speed);
    }

    // What the LFOs and envelopes add to one voice setting, sample by sample, as the voice renders.
    std::vector<float> run (double seconds, float VoiceModulation::* field = &VoiceModulation::noiseDecay,
                            const SharedLfoClock* clock = nullptr)
    {
        std::vector<float> out (static_cast<size_t> (seconds * kRate));
        for (size_t n = 0; n < out.size(); ++n)
        {
            if (clock != nullptr)
                matrix.followSharedClock (*clock, static_cast<int> (n));
            matrix.calculateGenericLFOModulations (sums);
            matrix.calculateModEnvelopeModulations (sums);
            out[n] = sums.*field;
            matrix.advanceLfos (clock != nullptr);
        }
        return out;
    }

    ModulationMatrix matrix;
    VoiceModulation sums;
};

// Frequency from the rising zero crossings, interpolated between samples.
double frequencyOf (const std::vector<float>& signal)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t n = 1; n < signal.size(); ++n)
    {
        if (signal[n - 1] < 0.0f && signal[n] >= 0.0f)
        {
            const double at = (n - 1) + signal[n - 1] / (signal[n - 1] - signal[n]);
            if (crossings == 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * kRate / (last - first);
}

float peakOf (const std::vector<float>& signal, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t n = from; n < to && n < signal.size(); ++n)
        peak = std::max (peak, std::abs (signal[n]));
    return peak;
}

size_t at (double seconds) { return static_cast<size_t> (seconds * kRate); }
} // namespace

TEST_F (ModulationMatrixTest, RatesFollowTheTempoOrTheFreeSpeed)
{
    struct Case
    {
        bool sync;
        int division;
        float speed;
        double bpm;
        double expectedHz;
    };
    const Case cases[] = {
        { true, 6, 1.0f, 120.0, 0.5 },    // "1/1" at 120 BPM: one bar, two seconds
        { true, 0, 1.0f, 120.0, 8.0 },    // a sixteenth of a bar
        { true, 4, 1.0f, 90.0, 0.75 },
        { true, 0, 1.0f, 10.0, 2.0 / 3.0 }, // as slow as the host goes
        { true, 0, 1.0f, 0.0, 2.0 / 3.0 },  // no tempo: the last one stays
        { true, 0, 1.0f, 1200.0, 66.6 },  // tempo taken as 999 BPM
        { false, 0, 5.0f, 120.0, 5.0 },
        { false, 0, 30.0f, 120.0, 10.0 }, // free speed at most 10 Hz
    };

    for (const auto& c : cases)
    {
        matrix.setBPM (c.bpm);
        LfoSettings s;
        s.sync = c.sync;
        s.division = c.division;
        s.speed = c.speed;
        setLfo (0, s);
        matrix.noteStarted();
        EXPECT_NEAR (frequencyOf (run (8.0)), c.expectedHz, c.expectedHz * 0.002)
            << "sync " << c.sync << " division " << c.division << " bpm " << c.bpm;
    }
}

// A tempo change reaches a synced LFO that is already set up.
TEST_F (ModulationMatrixTest, SyncedRateFollowsATempoChange)
{
    LfoSettings s;
    s.sync = true;
    s.division = 2; // a quarter bar
    setLfo (0, s);
    matrix.setBPM (60.0);
    matrix.noteStarted();
    EXPECT_NEAR (frequencyOf (run (6.0)), 1.0, 0.002);
}

// On a shared clock the voice steps its own LFOs with steps made once; a change of tempo, speed
// or sample rate after they were made must reach them.
TEST_F (ModulationMatrixTest, RateChangesReachLfosThatStepOnAClock)
{
    struct Case
    {
        const char* name;
        bool sync;
        void (*change) (ModulationMatrix&);
        double expectedHz;
    };
    const Case cases[] = {
        { "tempo", true, [] (ModulationMatrix& m) { m.setBPM (60.0); }, 1.0 },
        { "speed", false,
          [] (ModulationMatrix& m) { m.setGenericLFO (0, 2, sine, 0, 1.0f, kUnscaledTarget, retrigger, false, 5.0f); },
          5.0 },
        { "sample rate", false, [] (ModulationMatrix& m) { m.setSampleRate (2.0 * kRate); }, 1.0 },
    };

    for (const auto& c : cases)
    {
        matrix = ModulationMatrix();
        matrix.setSampleRate (kRate);
        matrix.setBPM (120.0);
        LfoSettings s;
        s.sync = c.sync;
        s.division = 2; // a quarter bar: 2 Hz at 120 BPM
        s.speed = 2.0f;
        setLfo (0, s);
        SharedLfoClock clock;
        matrix.noteStarted();
        run (0.5, &VoiceModulation::noiseDecay, &clock); // the steps are made for 2 Hz
        c.change (matrix);
        const double hz = frequencyOf (run (6.0, &VoiceModulation::noiseDecay, &clock));
        EXPECT_NEAR (hz, c.expectedHz, 0.002 * c.expectedHz) << c.name;
    }
}

TEST_F (ModulationMatrixTest, StartPhaseShiftsTheWaveByQuarterCycles)
{
    const float expectedStart[] = { 0.0f, 1.0f, 0.0f, -1.0f };
    for (int quarter = 0; quarter < 4; ++quarter)
    {
        LfoSettings s;
        s.phase = quarter;
        setLfo (0, s);
        matrix.noteStarted();
        EXPECT_NEAR (run (0.001).front(), expectedStart[quarter], 1.0e-6) << quarter;
    }
}

// Random waves follow the cycle count plus the start phase: each quarter starts their sequence a
// quarter cycle further on, from the first sample after the setting changes.
TEST_F (ModulationMatrixTest, StartPhaseShiftsRandomWavesByQuarterCycles)
{
    for (const int wave : { sampleAndHold, randomRamp, drift, smoothRandom })
    {
        for (const int quarter : { 0, 3, 1, 2, 0 })
        {
            LfoSettings s;
            s.wave = wave;
            s.phase = quarter;
            setLfo (0, s);
            matrix.noteStarted();
            const auto out = run (1.0);
            for (const double second : { 0.0, 0.1, 0.3, 0.6, 0.9 })
            {
                RandomLfo::Curve reference;
                const float expected = reference.evaluate (wave, second + 0.25 * quarter, 0);
                EXPECT_NEAR (out[at (second)], expected, 1.0e-4)
                    << "wave " << wave << ", quarter " << quarter << ", at " << second;
            }
        }
    }
}

TEST_F (ModulationMatrixTest, WavesHaveTheirShapes)
{
    struct Case
    {
        int wave;
        double cycle; // position inside the cycle
        float expected;
    };
    const Case cases[] = {
        { sine, 0.25, 1.0f },     { triangle, 0.0, 1.0f },    { triangle, 0.5, -1.0f },
        { rampUp, 0.0, -1.0f },   { rampUp, 0.75, 0.5f },     { rampDown, 0.25, 0.5f },
        { square, 0.2, 1.0f },    { square, 0.7, -1.0f },     { impulse, 0.0, 1.0f },
        { impulse, 0.125, -0.875f }, { impulse, 0.5, 0.5f },
    };
    for (const auto& c : cases)
    {
        LfoSettings s;
        s.wave = c.wave;
        setLfo (0, s);
        matrix.noteStarted();
        const auto out = run (1.0);
        EXPECT_NEAR (out[at (c.cycle)], c.expected, 1.0e-3) << "wave " << c.wave << " at " << c.cycle;
    }
}

TEST_F (ModulationMatrixTest, OneShotPlaysOneCycleThenHoldsUntilTheNextNote)
{
    LfoSettings s;
    s.wave = rampUp;
    s.mode = oneShot;
    setLfo (0, s);
    matrix.noteStarted();
    auto out = run (3.0);

    EXPECT_NEAR (out[0], -1.0f, 1.0e-4);
    EXPECT_NEAR (out[at (0.5)], 0.0f, 1.0e-3);
    EXPECT_NEAR (out[at (1.0) - 1], 1.0f, 1.0e-3);
    for (size_t n = at (1.0) + 2; n < out.size(); n += 100)
        EXPECT_NEAR (out[n], -1.0f, 1.0e-3) << n;

    matrix.noteStarted();
    out = run (0.5);
    EXPECT_NEAR (out[at (0.25)], -0.5f, 1.0e-3);
}

TEST_F (ModulationMatrixTest, FadeAndRiseShapeTheOutputOverTheirCycles)
{
    struct Case
    {
        int mode;
        double second;
        float expectedLevel;
    };
    // A square wave at 1 Hz shows the mode's gain directly.
    const Case cases[] = {
        { fade1x, 0.25, 0.75f }, { fade1x, 0.5, 0.5f }, { fade1x, 1.5, 0.0f }, { fade1x, 5.5, 0.0f },
        { fade2x, 1.0, 0.5f },   { fade4x, 2.0, 0.5f }, { fade8x, 6.0, 0.25f }, { rise4x, 0.0, 0.0f },
        { rise4x, 2.0, 0.5f },   { rise4x, 4.5, 1.0f }, { rise4x, 7.5, 1.0f },
    };
    for (const auto& c : cases)
    {
        LfoSettings s;
        s.wave = square;
        s.mode = c.mode;
        setLfo (0, s);
        matrix.noteStarted();
        const auto out = run (c.second + 0.01);
        EXPECT_NEAR (std::abs (out[at (c.second)]), c.expectedLevel, 1.0e-3) << "mode " << c.mode << " at " << c.second;
    }
}

// Voices started at different moments play a Shared LFO in step, because they all read the clock.
TEST_F (ModulationMatrixTest, SharedLfosFollowTheClockInEveryVoice)
{
    SharedLfoClock clock;
    clock.phase[0] = 3.125;
    clock.increment[0] = 2.0 / kRate;
    LfoSettings s;
    s.wave = smoothRandom;
    s.mode = shared;
    setLfo (0, s);

    ModulationMatrix other;
    other.setSampleRate (kRate);
    other.setGenericLFO (0, s.division, s.wave, s.phase, s.depth, s.target, s.mode, s.sync, s.speed);

    run (0.3); // this voice has been running on its own for a while
    matrix.noteStarted();
    VoiceModulation otherSums;
    for (int n = 0; n < 4800; n += 7)
    {
        matrix.followSharedClock (clock, n);
        other.followSharedClock (clock, n);
        matrix.calculateGenericLFOModulations (sums);
        other.calculateGenericLFOModulations (otherSums);
        ASSERT_EQ (sums.noiseDecay, otherSums.noiseDecay) << n;
        RandomLfo::Curve reference;
        EXPECT_NEAR (sums.noiseDecay, reference.evaluate (smoothRandom, 3.125 + n * 2.0 / kRate, 0), 1.0e-5f) << n;
    }
}

// Voices of one processor share the Shared-mode waves they work out: a voice that reads them back
// adds exactly what it adds alone, also when the voice that wrote them had other wave settings, and
// when its own settings change after it claimed the block's table.
TEST_F (ModulationMatrixTest, SharedWavesReadBackMatchWhatAVoiceWorksOutAlone)
{
    struct Case
    {
        const char* name;
        LfoSettings writer, reader;
        bool readerChangesAfterClaim = false; // the reader claims with the writer's settings first
    };
    LfoSettings sineAtZero;
    sineAtZero.mode = shared;
    LfoSettings sineAtHalf = sineAtZero;
    sineAtHalf.phase = 2;
    LfoSettings triangleAtZero = sineAtZero;
    triangleAtZero.wave = triangle;
    LfoSettings smooth = sineAtZero;
    smooth.wave = smoothRandom;
    const Case cases[] = {
        { "same settings", sineAtZero, sineAtZero },
        { "other start phase", sineAtHalf, sineAtZero },
        { "other wave", triangleAtZero, sineAtZero },
        { "random wave", smooth, smooth },
        { "random after sine", sineAtZero, smooth },
        { "wave changed after the claim", sineAtZero, triangleAtZero, true },
        { "start phase changed after the claim", sineAtZero, sineAtHalf, true },
    };

    constexpr int kBlock = 256;
    for (const auto& c : cases)
    {
        auto waves = std::make_unique<SharedLfoWaves>();
        SharedLfoClock clock;
        clock.phase[0] = 0.3;
        clock.increment[0] = 7.0 / kRate;

        ModulationMatrix writer, reader, alone;
        VoiceModulation writerSums, readerSums, aloneSums;
        for (auto* m : { &writer, &reader, &alone })
            m->setSampleRate (kRate);
        const auto apply = [] (ModulationMatrix& m, const LfoSettings& s)
        { m.setGenericLFO (0, s.division, s.wave, s.phase, s.depth, s.target, s.mode, s.sync, s.speed); };
        apply (writer, c.writer);
        apply (reader, c.reader);
        apply (alone, c.reader);

        for (int block = 0; block < 20; ++block)
        {
            // One voice renders the whole block before the next, as the synthesiser does.
            writer.claimSharedWaves (clock, waves.get());
            for (int n = 0; n < kBlock; ++n)
            {
                writer.followSharedClockWhereHeard (clock, n);
                writer.calculateHeardLFOModulations (writerSums);
            }
            if (c.readerChangesAfterClaim)
                apply (reader, c.writer);
            reader.claimSharedWaves (clock, waves.get());
            if (c.readerChangesAfterClaim)
                apply (reader, c.reader);
            alone.claimSharedWaves (clock, nullptr);
            for (int n = 0; n < kBlock; ++n)
            {
                reader.followSharedClockWhereHeard (clock, n);
                reader.calculateHeardLFOModulations (readerSums);
                alone.followSharedClockWhereHeard (clock, n);
                alone.calculateHeardLFOModulations (aloneSums);
                ASSERT_EQ (readerSums.noiseDecay, aloneSums.noiseDecay) << c.name << ", block " << block << ", sample " << n;
            }
            reader.settleSharedLfos (clock, kBlock - 1);
            alone.settleSharedLfos (clock, kBlock - 1);
            EXPECT_EQ (reader.lfos[0].displayCycles, alone.lfos[0].displayCycles) << c.name;
            clock.phase[0] += clock.increment[0] * kBlock;
        }
    }
}

// The render loop gathers the LFOs' sine angles of all its voices and works the sines out together;
// handed back, they must give every sum, output and display value the LFOs give on their own, with
// and without the shared clock, for heard and unheard sines, other waves and a one-shot that ends.
TEST_F (ModulationMatrixTest, SinesWorkedOutTogetherGiveWhatEachLfoWorksOut)
{
    const auto configure = [] (ModulationMatrix& m)
    {
        m.setSampleRate (kRate);
        m.setGenericLFO (0, 6, sine, 1, 0.7f, 3, retrigger, false, 5.0f);          // vibrato on osc 1 fine
        m.setGenericLFO (1, 6, sine, 3, -0.4f, kUnscaledTarget, oneShot, false, 4.0f); // ends after a cycle
        m.setGenericLFO (2, 6, triangle, 0, 0.5f, 8, shared, false, 2.0f);
        m.setGenericLFO (3, 6, sine, 0, 0.3f, 31, shared, false, 3.0f);
        m.noteStarted();
    };
    for (const bool onClock : { false, true })
    {
        ModulationMatrix together, alone;
        configure (together);
        configure (alone);
        VoiceModulation togetherSums, aloneSums;
        SharedLfoClock clock;
        clock.increment[2] = 2.0 / kRate;
        clock.increment[3] = 3.0 / kRate;
        int collected = 0;
        for (int n = 0; n < static_cast<int> (0.6 * kRate); ++n)
        {
            if (onClock)
            {
                together.followSharedClockWhereHeard (clock, n % 256);
                alone.followSharedClockWhereHeard (clock, n % 256);
            }
            double angles[ModulationMatrix::kNumLfos];
            const int count = together.collectSineAngles (onClock, angles);
            ASSERT_LE (count, ModulationMatrix::kNumLfos);
            collected += count;
            double sines[ModulationMatrix::kNumLfos];
            for (int i = 0; i < count; ++i)
                sines[i] = fastmath::sinOfAngle (angles[i]);
            if (onClock)
            {
                together.calculateHeardLFOModulations (togetherSums, sines);
                alone.calculateHeardLFOModulations (aloneSums);
            }
            else
            {
                together.calculateGenericLFOModulations (togetherSums, sines);
                alone.calculateGenericLFOModulations (aloneSums);
            }
            ASSERT_EQ (std::memcmp (&togetherSums, &aloneSums, sizeof (VoiceModulation)), 0)
                << "clock " << onClock << ", sample " << n;
            for (int k = 0; k < ModulationMatrix::kNumLfos; ++k)
            {
                const auto& a = together.lfos[k];
                const auto& b = alone.lfos[k];
                ASSERT_TRUE (a.value == b.value && a.gain == b.gain && a.displayCycles == b.displayCycles)
                    << "clock " << onClock << ", LFO " << k << ", sample " << n;
            }
            together.advanceLfos (onClock);
            alone.advanceLfos (onClock);
        }
        // The vibrato's sine on every sample, the one-shot's for its one cycle only, and the
        // Shared-mode sine's only without a clock.
        const int vibrato = static_cast<int> (0.6 * kRate);
        const int oneShotCycle = static_cast<int> (kRate / 4.0);
        EXPECT_NEAR (collected, vibrato + oneShotCycle + (onClock ? 0 : vibrato), 2) << "clock " << onClock;
    }
}

// The render loop steps the envelopes that add to no voice setting once a block: every sum on
// every sample, and every envelope, its display and its effect value at each block's end, must be
// what stepping all of them on every sample gives, through a note's attack, decay, release and a
// hard stop, with envelopes on a voice setting, on an effect, without a target and without depth.
// Alike, the unrouted ones share their times as patches often leave them, where one that moves as
// another takes its steps, but for one whose sustain differs.
TEST_F (ModulationMatrixTest, UnroutedEnvelopesSteppedPerBlockEndWhereEverySampleWould)
{
    for (const bool alike : { false, true })
    {
        const auto configure = [alike] (ModulationMatrix& m)
        {
            m.setSampleRate (kRate);
            m.setModEnvelope (0, 0.6f, kUnscaledTarget, 0.01f, 0.05f, 0.4f, 0.03f);
            if (alike)
            {
                // Short enough to reach the sustain before the release, as the display moves.
                m.setModEnvelope (1, -0.5f, 68, 0.005f, 0.02f, 0.6f, 0.02f); // an effect, its own sustain
                m.setModEnvelope (2, 0.8f, 0, 0.005f, 0.02f, 0.5f, 0.02f);   // no target
                m.setModEnvelope (3, 0.0f, kUnscaledTarget, 0.005f, 0.02f, 0.5f, 0.02f);
            }
            else
            {
                m.setModEnvelope (1, -0.5f, 68, 0.002f, 0.02f, 0.7f, 0.05f); // an effect
                m.setModEnvelope (2, 0.8f, 0, 0.03f, 0.1f, 0.5f, 0.02f);      // no target
                m.setModEnvelope (3, 0.0f, kUnscaledTarget, 0.004f, 0.1f, 0.5f, 0.04f);
            }
        };
        ModulationMatrix split, whole;
        configure (split);
        configure (whole);
        VoiceModulation splitSums, wholeSums;
        constexpr int kBlock = 97;
        for (int block = 0; block < 40; ++block)
        {
            const auto both = [&] (auto event) { event (split); event (whole); };
            if (block == 0 || block == 30)
                both ([] (ModulationMatrix& m) { m.noteStarted(); });
            if (block == 12)
                both ([] (ModulationMatrix& m) { m.noteReleased(); });
            if (block == 36)
                both ([] (ModulationMatrix& m) { m.hardStopped(); });
            for (int n = 0; n < kBlock; ++n)
            {
                splitSums.clear();
                wholeSums.clear();
                split.calculateRoutedEnvelopeModulations (splitSums);
                whole.calculateModEnvelopeModulations (wholeSums);
                ASSERT_EQ (std::memcmp (&splitSums, &wholeSums, sizeof (VoiceModulation)), 0)
                    << "alike " << alike << ", block " << block << ", sample " << n;
            }
            split.stepUnroutedEnvelopes (kBlock);
            for (int k = 0; k < ModulationMatrix::kNumEnvelopes; ++k)
            {
                const auto& a = split.envelopes[k];
                const auto& b = whole.envelopes[k];
                ASSERT_TRUE (a.lastValue == b.lastValue && a.displayStage == b.displayStage
                             && a.releaseLevel == b.releaseLevel && a.envelope.state == b.envelope.state)
                    << "alike " << alike << ", block " << block << ", envelope " << k;
            }
            const auto a = split.getVoiceFXModulation();
            const auto b = whole.getVoiceFXModulation();
            for (auto field : FXModulation::kFields)
                ASSERT_EQ (a.*field, b.*field) << "alike " << alike << ", block " << block;
        }
    }
}

// Which LFOs hand their sines to the render loop follows every setting that decides it, the wave
// alone included.
TEST_F (ModulationMatrixTest, SineAnglesFollowTheWaveModeAndDepth)
{
    struct Change
    {
        const char* name;
        int wave, mode;
        float depth;
        int onClock, offClock; // angles collected with and without the shared clock
    };
    const Change changes[] = {
        { "heard sine", sine, retrigger, 0.5f, 1, 1 },
        { "triangle, same depth, target and mode", triangle, retrigger, 0.5f, 0, 0 },
        { "sine again", sine, retrigger, 0.5f, 1, 1 },
        { "Shared mode takes its wave from the clock", sine, shared, 0.5f, 0, 1 },
        { "no depth", sine, retrigger, 0.0f, 0, 0 },
    };
    ModulationMatrix m;
    m.setSampleRate (kRate);
    for (const auto& c : changes)
    {
        m.setGenericLFO (0, 6, c.wave, 0, c.depth, 3, c.mode, false, 5.0f);
        m.noteStarted();
        double angles[ModulationMatrix::kNumLfos];
        EXPECT_EQ (m.collectSineAngles (true, angles), c.onClock) << c.name;
        EXPECT_EQ (m.collectSineAngles (false, angles), c.offClock) << c.name;
    }
}

// Random waves are the same in every voice, and a Retrigger LFO starts its sequence again with each note.
TEST_F (ModulationMatrixTest, RetriggeredRandomWavesRepeatWithEachNote)
{
    LfoSettings s;
    s.wave = randomRamp;
    s.speed = 8.0f;
    setLfo (1, s);
    matrix.noteStarted();
    const auto first = run (1.0);
    matrix.noteStarted();
    const auto second = run (1.0);
    EXPECT_EQ (first, second);

    RandomLfo::Curve reference;
    EXPECT_NEAR (first[at (0.5)], reference.evaluate (randomRamp, 4.0, 1), 1.0e-4); // LFO 2 has seed 1
}

TEST_F (ModulationMatrixTest, LfosThreeAndFourIgnoreModePhaseAndSync)
{
    SharedLfoClock clock;
    clock.increment[2] = 5.0 / kRate;
    LfoSettings s;
    s.mode = oneShot;
    s.phase = 1;
    s.sync = true;
    s.division = 0;
    s.speed = 5.0f;
    setLfo (2, s);

    // Free running at its speed on the clock, from phase 0, without ending or restarting.
    const auto out = run (2.0, &VoiceModulation::noiseDecay, &clock);
    EXPECT_NEAR (out[at (0.05)], 1.0f, 1.0e-3);
    EXPECT_NEAR (peakOf (out, at (1.5), at (2.0)), 1.0f, 1.0e-3);

    // Without a clock it runs at its own speed.
    ModulationMatrix alone;
    alone.setSampleRate (kRate);
    alone.setGenericLFO (3, 0, sine, 2, 1.0f, kUnscaledTarget, retrigger, true, 5.0f);
    std::vector<float> own;
    for (int n = 0; n < static_cast<int> (2 * kRate); ++n)
    {
        alone.calculateGenericLFOModulations (sums);
        own.push_back (sums.noiseDecay);
        alone.advanceLfos (false);
    }
    EXPECT_NEAR (frequencyOf (own), 5.0, 0.01);
}

TEST_F (ModulationMatrixTest, SourcesReachVoiceTargetsScaledByDepth)
{
    LfoSettings s;
    s.phase = 1; // sine starting at its peak
    s.depth = -0.5f;
    s.target = 31; // filter 1 cutoff, 3 kHz per unit
    setLfo (0, s);
    matrix.setModEnvelope (0, 0.5f, 31, 0.001f, 0.001f, 1.0f, 0.1f);
    matrix.setModEnvelope (1, 1.0f, 2, 0.001f, 0.001f, 0.5f, 0.1f); // osc 1 coarse, 12 semitones
    matrix.noteStarted();
    const auto cutoff = run (0.01, &VoiceModulation::f1Cutoff);
    EXPECT_NEAR (cutoff.back(), -0.5f * 3000.0f * std::cos (2.0f * 3.1415927f * 0.01f) + 0.5f * 3000.0f, 1.0f);
    EXPECT_FLOAT_EQ (sums.osc1Coarse, 6.0f);
}

TEST_F (ModulationMatrixTest, TinyDepthsAndTargetOffAddNothingToTheVoice)
{
    LfoSettings s;
    s.phase = 1;
    s.depth = 0.001f;
    s.target = kDelayMixTarget;
    setLfo (0, s);
    s.target = kUnscaledTarget;
    setLfo (1, s);
    s.target = 0;
    s.depth = 1.0f;
    setLfo (2, s);
    matrix.setModEnvelope (0, 1.0f, 0, 0.001f, 0.001f, 1.0f, 0.1f);
    matrix.noteStarted();
    run (0.01);

    EXPECT_EQ (sums.noiseDecay, 0.0f);
    const auto fx = matrix.getVoiceFXModulation();
    EXPECT_NEAR (fx.delayMix, 0.001f * 0.5f * std::cos (2.0f * 3.1415927f * 0.01f), 1.0e-6f);
    for (auto field : FXModulation::kFields)
    {
        const float expected = field == &FXModulation::delayMix ? fx.delayMix : 0.0f;
        EXPECT_EQ (fx.*field, expected);
    }
}

// The voice's own part of the effect modulation: its Retrigger-style LFOs and its envelopes.
TEST_F (ModulationMatrixTest, VoiceEffectModulationLeavesSharedLfosOut)
{
    LfoSettings s;
    s.phase = 1;
    s.depth = 0.8f;
    s.target = kDelayMixTarget;
    setLfo (0, s);
    s.mode = shared;
    setLfo (1, s);
    matrix.setModEnvelope (0, -0.5f, 68, 0.001f, 0.001f, 0.6f, 0.1f); // reverb pre-delay, 100 ms per unit
    matrix.noteStarted();
    run (0.1);

    const auto fx = matrix.getVoiceFXModulation();
    EXPECT_NEAR (fx.delayMix, matrix.lfos[0].value * 0.8f * 0.5f, 1.0e-6f);
    EXPECT_NEAR (fx.reverbPreDelay, 0.6f * -0.5f * 100.0f, 1.0e-4f);
}

// The Shared LFOs reach the effects from the clock's position, whether or not the voice sounds.
TEST_F (ModulationMatrixTest, SharedEffectModulationReadsTheClock)
{
    LfoSettings s;
    s.mode = shared;
    s.target = kModRateTarget;
    s.depth = 0.5f;
    setLfo (0, s);
    s.target = 71; // reverb hold, 240 ms per unit
    s.wave = sampleAndHold;
    setLfo (3, s);

    EXPECT_EQ (matrix.getSharedFXModulation (nullptr).modRate, 0.0f);

    SharedLfoClock clock;
    clock.phase[0] = 7.25;
    clock.phase[3] = 2.5;
    const auto fx = matrix.getSharedFXModulation (&clock);
    EXPECT_NEAR (fx.modRate, 0.5f, 1.0e-6f);
    RandomLfo::Curve reference;
    EXPECT_NEAR (fx.reverbGate, reference.evaluate (sampleAndHold, 2.5, 3) * 0.5f * 240.0f, 1.0e-4f);
}

TEST_F (ModulationMatrixTest, DisplayShowsWhereEverySourceIs)
{
    LfoSettings s;
    s.mode = fade2x;
    setLfo (1, s);
    matrix.setModEnvelope (2, 1.0f, 0, 0.2f, 0.1f, 0.5f, 0.3f);
    matrix.noteStarted();
    run (1.5);
    matrix.noteReleased();
    run (0.1);

    SharedDisplayRecord record;
    matrix.writeDisplay (record);
    EXPECT_NEAR (record.lfoCycles[1], 1.6, 1.0e-3);
    EXPECT_NEAR (record.lfoPhase[1], 0.6f, 1.0e-3f);
    EXPECT_NEAR (record.lfoGain[1], 0.2f, 1.0e-3f);
    EXPECT_EQ (record.envStage[2], 3);
    EXPECT_FLOAT_EQ (record.envReleaseLevel[2], 1.0f);
    EXPECT_NEAR (record.envValue[2], 2.0f / 3.0f, 1.0e-3f);
}

TEST_F (ModulationMatrixTest, EverySourceRunsWithoutAllocating)
{
    SharedLfoClock clock;
    for (int k = 0; k < 4; ++k)
    {
        clock.increment[k] = 3.0 / kRate;
        LfoSettings s;
        s.wave = sampleAndHold + k;
        s.mode = k == 0 ? shared : rise4x;
        s.target = k == 0 ? kModRateTarget : 1 + (k - 1) * 20;
        s.speed = 7.0f;
        setLfo (k, s);
        matrix.setModEnvelope (k, 0.7f, 60 + k, 0.01f, 0.02f, 0.5f, 0.3f);
    }
    matrix.noteStarted();

    const auto block = [&] (int samples) {
        for (int n = 0; n < samples; ++n)
        {
            matrix.followSharedClock (clock, n);
            matrix.calculateGenericLFOModulations (sums);
            matrix.calculateModEnvelopeModulations (sums);
            matrix.advanceLfos (true);
        }
    };

    ScopedAllocationCount count;
    block (24000);
    matrix.noteReleased();
    block (4800);
    const auto fx = matrix.getVoiceFXModulation();
    const auto shared = matrix.getSharedFXModulation (&clock);
    EXPECT_EQ (count.allocations(), 0);
    EXPECT_NE (fx.delayMix, 0.0f);
    EXPECT_NE (sums.osc1Wave, 0.0f);
    EXPECT_NE (shared.modRate, 0.0f);
}
