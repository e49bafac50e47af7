/*
 * Checks the saturation stage sample by sample against curve formulas written out again here, and
 * by the level and spectrum of driven sines. A stage overwrites the sample it is given and carries
 * a follower from call to call, so tests that need a known follower start from a new stage. Other
 * tests cover the drive threshold, the mapping of modulation to a curve, and the batch path. That
 * path gathers stages with addStage, runs them together with processStagesWith and must match
 * process() bit for bit.
 */
#include "dsp/Saturation.h"
#include "support/FilterMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = filtermeasure::kPi;

// The curves written out from their definitions, with a fresh follower for "Rectify".
double expectedCurve (int curve, double x, double a, double followerCoefficient)
{
    // Input gain shared by warm, rectify and crush, from 1 at no drive to 4 at full drive.
    const double b = 3.0 * a + 1.0;
    switch (curve)
    {
        case Saturation::warm:
        {
            // The slope of 0.4 c² + c is zero at exactly -1.25, so the clamp stops where the
            // parabola would turn back up. The squared term makes the curve lopsided: 1.25 gives
            // 1.875, while -1.25 gives -0.625.
            const double c = std::clamp (x, -1.25, 1.25);
            return (1.0 + 0.4 * a) * std::tanh ((0.4 * c * c + c) * b);
        }
        case Saturation::tube:
        {
            const double c = std::clamp (x, -1.25, 1.25);
            const double y = std::tanh ((0.15 * c * c + c) * (5.0 * a + 1.0));
            return (1.0 + 0.4 * a) * (y - 0.2 * std::pow (y, 3.0));
        }
        case Saturation::hard:
            // The clip limits are rounded to the grid as well: 0.7 becomes 1434/2048, about
            // 0.7002, and -0.9 becomes -1843/2048, about -0.8999.
            return (1.0 + 1.2 * a) * std::round (2048.0 * std::clamp ((9.0 * a + 1.0) * x, -0.9, 0.7)) / 2048.0;
        case Saturation::fold:
            // The arcsine of the sine is a triangle wave. With u as the driven input, it returns u
            // up to 1 and reflects beyond, so 1.5 comes back as 0.5.
            return x + a * ((2.0 / kPi) * std::asin (std::sin ((11.0 * a + 1.0) * x * kPi / 2.0)) - x);
        case Saturation::rectify:
        {
            const double y = std::abs (std::tanh (b * x));
            // One follower step starting from zero, so this holds only for the first sample of a
            // new stage.
            const double follower = y * (1.0 - followerCoefficient);
            return x + a * (2.0 * (y - follower) - x);
        }
        case Saturation::crush:
        {
            // Steps per unit, from 512 at no drive down to 2 at full drive.
            const double levels = std::pow (2.0, 9.0 - 8.0 * a);
            return x + a * (std::round (std::tanh (b * x) * levels) / levels - x);
        }
        // A curve added to the enumeration without a case here is compared with its untouched
        // input.
        default:
            return x;
    }
}

std::vector<double> sine (double frequencyHz, double amplitude, double seconds)
{
    std::vector<double> signal (static_cast<std::size_t> (seconds * kRate));
    for (std::size_t n = 0; n < signal.size(); ++n)
        signal[n] = amplitude * std::sin (2.0 * kPi * frequencyHz * static_cast<double> (n) / kRate);
    return signal;
}
} // namespace

TEST (Saturation, CurvesFollowTheirFormulasAtNearlyFullDrive)
{
    const double inputs[] = { -2.0, -1.3, -0.9, -0.5, -0.2, -0.03, 0.0, 0.01, 0.1, 0.33, 0.5, 0.8, 1.2, 3.0 };
    const double drive = 0.999;
    for (int curve = 0; curve < Saturation::kCurveCount; ++curve)
    {
        for (const double x : inputs)
        {
            // A new stage for every input, because the expected value of rectify assumes a
            // follower at zero.
            Saturation stage;
            stage.prepare (kRate);
            double sample = x;
            stage.process (sample, drive, curve, 0.0);
            EXPECT_NEAR (sample, expectedCurve (curve, x, drive, stage.rectifyCoefficient), 1.0e-12)
                << "curve " << curve << " input " << x;
        }
    }
}

TEST (Saturation, DriveBelowAThousandthLeavesSampleAndFollowerAlone)
{
    for (int curve = 0; curve < Saturation::kCurveCount; ++curve)
    {
        for (const double drive : { 0.0, 0.0009 })
        {
            Saturation stage;
            // A non-zero start shows up a reset of the follower as well as an update.
            stage.state = 0.25;
            double sample = 0.731;
            stage.process (sample, drive, curve, 0.0);
            EXPECT_EQ (sample, 0.731) << "curve " << curve;
            EXPECT_EQ (stage.state, 0.25) << "curve " << curve;
        }
    }
}

TEST (Saturation, HardClipsLowerOnThePositiveSide)
{
    Saturation stage;
    double highest = 0.0, lowest = 0.0;
    for (double x : sine (100.0, 2.0, 0.05))
    {
        stage.process (x, 1.0, Saturation::hard, 0.0);
        highest = std::max (highest, x);
        lowest = std::min (lowest, x);
    }
    // 0.7 and -0.9 on a grid of 1/2048, then the make-up gain 2.2.
    EXPECT_NEAR (highest, 2.2 * 0.7, 2.2 / 2048.0);
    EXPECT_NEAR (lowest, -2.2 * 0.9, 2.2 / 2048.0);
}

// Full-wave rectification sounds an octave up; the follower keeps the result centred on zero.
TEST (Saturation, RectifySoundsAnOctaveUpWithoutOffset)
{
    Saturation stage;
    stage.prepare (kRate);
    auto signal = sine (200.0, 0.5, 2.0);
    for (auto& x : signal)
        stage.process (x, 1.0, Saturation::rectify, 0.0);

    // Only the second half is measured, once the follower has settled. It holds 48000 samples, a
    // whole number of the 240-sample periods, so the ripple itself adds nothing to the mean.
    const std::size_t lastSecond = signal.size() / 2;
    const double octave = filtermeasure::toneAmplitude (signal, 400.0, kRate, lastSecond);
    const double fundamental = filtermeasure::toneAmplitude (signal, 200.0, kRate, lastSecond);
    double mean = 0.0;
    for (std::size_t n = lastSecond; n < signal.size(); ++n)
        mean += signal[n];
    mean /= static_cast<double> (signal.size() - lastSecond);

    EXPECT_GT (octave, 0.5);
    EXPECT_LT (fundamental, 0.001 * octave);
    EXPECT_LT (std::abs (mean), 0.01);
}

TEST (Saturation, CrushAtFullDriveLeavesFiveLevels)
{
    Saturation stage;
    std::set<double> levels;
    for (double x : sine (50.0, 1.5, 0.1))
    {
        stage.process (x, 1.0, Saturation::crush, 0.0);
        levels.insert (x);
    }
    // The set compares exactly, so a result off by one rounding error would count as a sixth
    // level. Negative and positive zero count as the same one.
    EXPECT_EQ (levels, (std::set<double> { -1.0, -0.5, 0.0, 0.5, 1.0 }));
}

TEST (Saturation, CurveModulationStepsOneCurvePerFifth)
{
    struct Case
    {
        int curve;
        double modulation;
        int expected;
    };
    // The modulation times five is rounded and added to the curve's index: 0.09 gives 0.45 and no
    // step, 0.1 gives 0.5 and one step.
    const Case cases[] = {
        { Saturation::warm, 0.09, Saturation::warm },
        { Saturation::warm, 0.1, Saturation::tube },     // halves round away from zero
        { Saturation::hard, -0.1, Saturation::tube },
        { Saturation::fold, 0.2, Saturation::rectify },
        { Saturation::rectify, 1.0, Saturation::crush },  // clamped at the last curve
        { Saturation::tube, -1.0, Saturation::warm },     // and at the first
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (Saturation::effectiveCurve (c.curve, c.modulation), c.expected) << c.curve << " + " << c.modulation;

        Saturation modulated, plain;
        bool same = true;
        for (double x : sine (300.0, 0.9, 0.02))
        {
            // Copied before the first call, which overwrites x.
            double y = x;
            modulated.process (x, 0.6, c.curve, c.modulation);
            plain.process (y, 0.6, c.expected, 0.0);
            same = same && x == y;
        }
        EXPECT_TRUE (same) << c.curve << " + " << c.modulation;
    }
}

// The voices run the saturation stages of all their lanes together, with the tanh in vectors:
// every instruction set must give each stage, its follower included, the bits of process() run
// on it alone, whatever curves (one for all, or mixed), drives (some below the threshold) and
// counts.
TEST (Saturation, StagesRunTogetherGiveTheBitsOfEachStageAlone)
{
    using Code = Saturation::VectorCode;
    for (const auto code : { Code::baseline, Code::avx2, Code::avx512 })
    {
        // Running instructions the processor lacks would crash the test, so those versions are
        // skipped.
        if (! runsOn (code))
            continue;
        // Counts go 1, 4, 7, 10 and so on, so both full vectors and leftovers occur.
        for (int count = 1; count <= Saturation::kMaxStages; count += 3)
        {
            // Both sets live through all 64 samples, so a follower that strays once goes on to
            // affect later results.
            std::vector<Saturation> together ((size_t) count), alone ((size_t) count);
            for (int i = 0; i < count; ++i)
            {
                together[(size_t) i].prepare (kRate);
                alone[(size_t) i].prepare (kRate);
            }
            bool same = true;
            for (int n = 0; n < 64; ++n)
            {
                // Sized up front, so the slots passed to addStage stay in place until the batch
                // has run and the results are read back.
                std::vector<double> samples ((size_t) count), expected ((size_t) count);
                Saturation::Stage stages[Saturation::kMaxStages];
                int numStages = 0;
                for (int i = 0; i < count; ++i)
                {
                    // Inputs from tiny (the tanh's series) to far past the clip, curves in turn,
                    // and every seventh stage below the drive threshold.
                    const double x = 2.5 * std::sin (0.37 * n + 1.3 * i) * std::pow (10.0, -(i % 5));
                    const double drive = i % 7 == 6 ? 0.0005 : 0.15 * (i % 6) + 0.1;
                    // Every stage on one curve for a while too, as when the voices share it.
                    const int curve = n < 24 ? n / 4 : (i + n / 16) % Saturation::kCurveCount;
                    samples[(size_t) i] = expected[(size_t) i] = x;
                    alone[(size_t) i].process (expected[(size_t) i], drive, curve, 0.0);
                    together[(size_t) i].addStage (samples[(size_t) i], drive, curve, 0.0, stages, numStages);
                }
                Saturation::processStagesWith (code, stages, numStages);
                for (int i = 0; i < count; ++i)
                    same = same && samples[(size_t) i] == expected[(size_t) i]
                           && together[(size_t) i].state == alone[(size_t) i].state;
            }
            EXPECT_TRUE (same) << "code " << (int) code << ", " << count << " stages";
        }
    }
}
