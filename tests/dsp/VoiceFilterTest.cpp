/*
 * Tests a single filter: the level and slope of its models, the arithmetic behind cutoff,
 * resonance and type modulation, what becomes of its state when the model changes, and its
 * behaviour when it oscillates or is overdriven. Frequency checks go through filterGainDb, which
 * measures a newly prepared filter at one frequency. The tests of state run two filters side by
 * side on the same noise and demand identical output. Settings go in with each process call, so
 * model and cutoff can change from one sample to the next while the filter object keeps the
 * memory.
 */
#include "dsp/VoiceFilter.h"
#include "support/FilterMeasure.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using filtermeasure::gainDb;

namespace
{
constexpr double kRate = 48000.0;

// Fields not named here, such as drive, envelope amount and type modulation, keep their defaults
// unless a test sets them afterwards.
VoiceFilter::Settings modelAt (int type, double cutoffHz, double resonance = 0.0, double feedback = 0.0)
{
    VoiceFilter::Settings s;
    s.type = type;
    s.cutoffHz = cutoffHz;
    s.resonance = resonance;
    s.feedback = feedback;
    return s;
}

// Gain of a freshly prepared filter at a frequency, in the small-signal range of every model.
double filterGainDb (const VoiceFilter::Settings& settings, double frequencyHz, double sampleRate = kRate)
{
    VoiceFilter filter;
    filter.prepare (sampleRate);
    return gainDb ([&] (double x) { return filter.process (x, settings); }, frequencyHz, sampleRate);
}

// The fixed seed gives the same signal on each run, so a failure can be repeated.
std::vector<double> noise (std::size_t length, int seed = 1)
{
    std::mt19937 random (static_cast<unsigned> (seed));
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> signal (length);
    for (auto& x : signal)
        x = uniform (random);
    return signal;
}

struct LevelCase
{
    const char* name;
    int type;
    double cutoffHz;
    double frequencyHz;
    double expectedDb;
    double toleranceDb;
};

struct SlopeCase
{
    const char* name;
    int type;
    double cutoffHz;
    double fromHz;       // the level change from here to one octave up
    double expectedDb;
    double toleranceDb;
};
} // namespace

TEST (VoiceFilter, ModelsHaveTheirLevelsAroundTheCutoff)
{
    // The ladder and diode levels are sums of one-pole stages, each 3 dB down at the cutoff: four
    // give -12, two give -6 and three give -9. The 6 dB model at 10 kHz follows from tan (pi f /
    // rate), which makes the ratio to 1 kHz about 11.7 instead of 10, hence -21.4 dB. A band-pass
    // with a Q of 1 passes 0.258 at a quarter of its cutoff, or -11.8 dB.
    const LevelCase cases[] = {
        { "6 dB pass band", VoiceFilter::lowpass6, 1000.0, 30.0, 0.0, 0.05 },
        { "6 dB at cutoff", VoiceFilter::lowpass6, 1000.0, 1000.0, -3.01, 0.05 },
        // About -20 dB a decade up; the bilinear mapping adds a little on the way to Nyquist.
        { "6 dB a decade up", VoiceFilter::lowpass6, 1000.0, 10000.0, -21.4, 0.6 },
        { "TPT 12 dB pass band", VoiceFilter::tpt12, 1000.0, 30.0, 0.0, 0.05 },
        { "TPT 12 dB at cutoff", VoiceFilter::tpt12, 1000.0, 1000.0, 0.0, 0.05 },
        { "12 dB pass band", VoiceFilter::lowpass12, 1000.0, 30.0, 0.0, 0.05 },
        { "12 dB at cutoff", VoiceFilter::lowpass12, 1000.0, 1000.0, 0.0, 0.3 },
        { "24 dB at cutoff", VoiceFilter::lowpass24, 1000.0, 1000.0, -3.0, 0.3 },
        { "36 dB at cutoff", VoiceFilter::lowpass36, 1000.0, 1000.0, -6.0, 0.3 },
        { "high-pass pass band", VoiceFilter::highpass, 1000.0, 15000.0, 0.0, 1.0 },
        { "high-pass at cutoff", VoiceFilter::highpass, 1000.0, 1000.0, 0.0, 0.3 },
        { "band-pass peak", VoiceFilter::bandpass, 1000.0, 1000.0, 0.0, 0.3 },
        { "band-pass two octaves down", VoiceFilter::bandpass, 1000.0, 250.0, -11.8, 0.6 },
        { "notch below", VoiceFilter::notch, 1000.0, 100.0, 0.0, 0.2 },
        { "notch above", VoiceFilter::notch, 1000.0, 10000.0, 0.0, 1.0 },
        { "ladder 24 pass band", VoiceFilter::ladder24, 1000.0, 30.0, 0.0, 0.05 },
        { "ladder 24 at cutoff", VoiceFilter::ladder24, 1000.0, 1000.0, -12.0, 0.3 },
        { "ladder 12 at cutoff", VoiceFilter::ladder12, 1000.0, 1000.0, -6.0, 0.3 },
        { "diode 18 at cutoff", VoiceFilter::diode18, 1000.0, 1000.0, -9.0, 0.3 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (filterGainDb (modelAt (c.type, c.cutoffHz), c.frequencyHz), c.expectedDb, c.toleranceDb) << c.name;

    // The Chamberlin band output lags half a sample, so the notch bottoms out just above the cutoff.
    const auto notch = modelAt (VoiceFilter::notch, 1000.0);
    EXPECT_LT (filterGainDb (notch, 1000.0), -15.0);
    // The dip may lie nearer to either frequency, so the deeper of the two readings counts.
    EXPECT_LT (std::min (filterGainDb (notch, 1050.0), filterGainDb (notch, 1100.0)), -25.0);
}

TEST (VoiceFilter, ModelsFallAtTheirSlopes)
{
    // The measured octave begins three octaves above the cutoff, or ends three octaves below it,
    // where the bend around the cutoff no longer affects the slope. Positive values mean the level
    // rises with frequency.
    const SlopeCase cases[] = {
        { "6 dB", VoiceFilter::lowpass6, 250.0, 2000.0, -6.0, 0.5 },
        { "TPT 12 dB", VoiceFilter::tpt12, 250.0, 2000.0, -12.0, 0.6 },
        { "12 dB", VoiceFilter::lowpass12, 250.0, 2000.0, -12.0, 0.5 },
        { "24 dB", VoiceFilter::lowpass24, 250.0, 2000.0, -24.0, 0.8 },
        { "36 dB", VoiceFilter::lowpass36, 250.0, 2000.0, -36.0, 1.0 },
        { "ladder 12 dB", VoiceFilter::ladder12, 250.0, 2000.0, -12.0, 0.6 },
        { "ladder 24 dB", VoiceFilter::ladder24, 250.0, 2000.0, -24.0, 0.6 },
        { "diode 18 dB", VoiceFilter::diode18, 250.0, 2000.0, -18.0, 0.6 },
        { "high-pass below its cutoff", VoiceFilter::highpass, 4000.0, 250.0, 12.0, 0.5 },
        { "band-pass above", VoiceFilter::bandpass, 250.0, 2000.0, -6.0, 0.5 },
        { "band-pass below", VoiceFilter::bandpass, 4000.0, 250.0, 6.0, 0.5 },
    };
    for (const auto& c : cases)
    {
        const auto settings = modelAt (c.type, c.cutoffHz);
        const double change = filterGainDb (settings, 2.0 * c.fromHz) - filterGainDb (settings, c.fromHz);
        EXPECT_NEAR (change, c.expectedDb, c.toleranceDb) << c.name;
    }
}

TEST (VoiceFilter, CombPeaksAtItsCutoffAndItsHarmonics)
{
    // 440 Hz is a delay of 109.09 samples: the fractional part is read by interpolation.
    const auto comb = modelAt (VoiceFilter::comb, 440.0, 1.2);
    double loudestHz = 0.0, loudestDb = -1000.0;
    // The grid of 2 Hz includes 440 itself, and the tolerance allows the peak to be one step off.
    for (double hz = 300.0; hz <= 600.0; hz += 2.0)
    {
        const double level = filterGainDb (comb, hz);
        if (level > loudestDb)
        {
            loudestDb = level;
            loudestHz = hz;
        }
    }
    EXPECT_NEAR (loudestHz, 440.0, 2.0);
    // At 880 Hz the delay holds two whole cycles and the echo again adds to the input. At 660 Hz
    // it holds one and a half, so the echo works against it.
    EXPECT_NEAR (filterGainDb (comb, 880.0), filterGainDb (comb, 440.0), 0.5) << "the second harmonic peaks too";
    EXPECT_LT (filterGainDb (comb, 660.0), filterGainDb (comb, 440.0) - 6.0) << "a trough between the peaks";
}

TEST (VoiceFilter, EnvelopeSweepsSevenOctavesAndAccentTwoMore)
{
    struct Case
    {
        const char* name;
        double cutoffHz, modulationHz, envAmount, envValue, accent, expectedHz;
    };
    // The envelope adds up to 7 octaves: 100 * 2^7 = 12800. Full accent adds 2 more, even with no
    // envelope amount: 30 * 2^9 = 15360, and 30 * 2^2 = 120. Modulation in Hz is added after the
    // sweep, 12800 + 50. Last come the limits: 100 - 500 is raised to 20, and 100 * 2^9 = 51200 is
    // cut to 20000.
    const Case cases[] = {
        { "no envelope", 100.0, 0.0, 1.0, 0.0, 0.0, 100.0 },
        { "full envelope", 100.0, 0.0, 1.0, 1.0, 0.0, 12800.0 },
        { "half amount", 100.0, 0.0, 0.5, 1.0, 0.0, 100.0 * std::exp2 (3.5) },
        { "half envelope", 100.0, 0.0, 1.0, 0.5, 0.0, 100.0 * std::exp2 (3.5) },
        { "full accent", 30.0, 0.0, 1.0, 1.0, 1.0, 15360.0 },
        { "accent without amount", 30.0, 0.0, 0.0, 1.0, 1.0, 120.0 },
        { "modulation after the sweep", 100.0, 50.0, 1.0, 1.0, 0.0, 12850.0 },
        { "floor", 100.0, -500.0, 0.0, 0.0, 0.0, 20.0 },
        { "ceiling at 20 kHz", 100.0, 0.0, 1.0, 1.0, 1.0, 20000.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (VoiceFilter::effectiveCutoff (c.cutoffHz, c.modulationHz, c.envAmount, c.envValue, c.accent, kRate),
                     c.expectedHz, 1.0e-9 * c.expectedHz) << c.name;
    EXPECT_DOUBLE_EQ (VoiceFilter::effectiveCutoff (15000.0, 0.0, 0.0, 0.0, 0.0, 22050.0), 0.45 * 22050.0)
        << "below 44.4 kHz the ceiling is 0.45 of the rate";

    // Accent needs a velocity above one half.
    EXPECT_DOUBLE_EQ (VoiceFilter::accentAmount (0.5, 1.0), 0.0);
    EXPECT_DOUBLE_EQ (VoiceFilter::accentAmount (0.3, 1.0), 0.0);
    // The upper half of the velocity range is stretched to 0 to 1 and scaled by the second
    // argument: (0.75 - 0.5) * 2 * 1.0 = 0.5.
    EXPECT_DOUBLE_EQ (VoiceFilter::accentAmount (0.75, 1.0), 0.5);
    EXPECT_DOUBLE_EQ (VoiceFilter::accentAmount (1.0, 0.6), 0.6);
    EXPECT_NEAR (VoiceFilter::effectiveResonance (0.5, 0.0, 1.0, 1.0), 0.6, 1.0e-12) << "accent lifts the resonance";
    // Modulation of 0.2 and the accent's 0.1 would make 1.8, but resonance stops at 1.5.
    EXPECT_DOUBLE_EQ (VoiceFilter::effectiveResonance (1.5, 0.2, 1.0, 1.0), 1.5);

    // Heard through the 6 dB model, whose -3 dB point marks the cutoff.
    auto swept = modelAt (VoiceFilter::lowpass6, 30.0);
    // With a full sweep the cutoff is 30 * 128 = 3840 Hz. The -3.01 dB found there shows that
    // process uses the same cutoff that effectiveCutoff computes.
    swept.envAmount = 1.0;
    swept.envValue = 1.0;
    EXPECT_NEAR (filterGainDb (swept, 30.0 * 128.0), -3.01, 0.05) << "seven octaves up";
    swept.accent = VoiceFilter::accentAmount (1.0, 1.0);
    swept.resonanceModulation = -0.1;  // cancels the accent's resonance lift, which would add a peak
    EXPECT_NEAR (filterGainDb (swept, 30.0 * 512.0), -3.01, 0.05) << "nine octaves up with full accent";
}

TEST (VoiceFilter, TypeModulationStepsOneModelPerTwelfth)
{
    struct Case
    {
        int type;
        double modulation;
        int sameAs;
    };
    // Modulation is turned into whole steps before it is added to the type. The two half steps
    // show this: +0.5 becomes +1 and -0.5 becomes -1. Rounding the sum instead would leave
    // lowpass24 where it was, since a half above a lower model rounds back up. Sums outside 0 to
    // 11 stop at the ends.
    const Case cases[] = {
        { VoiceFilter::notch, 1.0 / 12.0, VoiceFilter::comb },
        { VoiceFilter::diode18, 1.0 / 12.0, VoiceFilter::tpt12 },
        { VoiceFilter::lowpass36, -0.5, VoiceFilter::lowpass6 },     // below 0: the 6 dB model
        { VoiceFilter::highpass, 1.0, VoiceFilter::tpt12 },          // above 11: TPT
        { VoiceFilter::lowpass12, 0.5 / 12.0, VoiceFilter::lowpass24 }, // halves round away from zero
        { VoiceFilter::lowpass24, -0.5 / 12.0, VoiceFilter::lowpass12 },
        { VoiceFilter::ladder12, 0.4 / 12.0, VoiceFilter::ladder12 },
    };
    const auto input = noise (4000);
    for (const auto& c : cases)
    {
        auto modulated = modelAt (c.type, 800.0, 0.8, 0.3);
        modulated.drive = 0.3;
        modulated.typeModulation = c.modulation;
        auto plain = modulated;
        plain.type = c.sameAs;
        plain.typeModulation = 0.0;

        VoiceFilter a, b;
        a.prepare (kRate);
        b.prepare (kRate);
        bool same = true;
        // Once a sample differs, the short circuit stops both filters and the result stays false.
        // Exact equality is fair because the two must run the same model with the same numbers.
        for (const double x : input)
            same = same && a.process (x, modulated) == b.process (x, plain);
        EXPECT_TRUE (same) << "type " << c.type << " modulated by " << c.modulation;
    }
}

// A model that another model interrupted for a sample starts again from rest, exactly like a new
// filter; the comb's line is silent again. The Chamberlin models keep their shared core.
TEST (VoiceFilter, ModelReturningAfterAnotherStartsFromRest)
{
    // These six models restart when they return. The other six, from lowpass12 to notch, share a
    // core that keeps running among them, so the next test covers them instead.
    const int restarting[] = { VoiceFilter::lowpass6, VoiceFilter::comb, VoiceFilter::ladder12, VoiceFilter::ladder24,
                               VoiceFilter::diode18, VoiceFilter::tpt12 };
    const auto input = noise (3000);
    const std::size_t switchAt = 2000;

    for (const int model : restarting)
    {
        for (int other = 0; other < VoiceFilter::kModelCount; ++other)
        {
            if (other == model)
                continue;
            auto settings = modelAt (model, 600.0, 0.9, 0.4);
            settings.drive = 0.5;
            auto interrupting = settings;
            interrupting.type = other;

            VoiceFilter used, fresh;
            used.prepare (kRate);
            fresh.prepare (kRate);
            for (std::size_t n = 0; n < switchAt; ++n)
                used.process (input[n], settings);
            // A single sample of another model is enough to count as an interruption. The fresh
            // filter skips everything up to here and joins at the following sample.
            used.process (input[switchAt], interrupting);

            bool same = true;
            for (std::size_t n = switchAt + 1; n < input.size(); ++n)
                same = same && used.process (input[n], settings) == fresh.process (input[n], settings);
            EXPECT_TRUE (same) << "model " << model << " after model " << other;
        }
    }
}

TEST (VoiceFilter, ChamberlinModelsShareOneRunningCore)
{
    const auto input = noise (3000);
    // Counts through the model numbers, so the Chamberlin models have to stay consecutive from
    // lowpass12 to notch.
    for (int from = VoiceFilter::lowpass12; from <= VoiceFilter::notch; ++from)
    {
        for (int to = VoiceFilter::lowpass12; to <= VoiceFilter::notch; ++to)
        {
            const auto before = modelAt (from, 700.0, 0.8, 0.5);
            const auto after = modelAt (to, 700.0, 0.8, 0.5);
            VoiceFilter switched, steady;
            switched.prepare (kRate);
            steady.prepare (kRate);
            bool same = true;
            for (std::size_t n = 0; n < input.size(); ++n)
            {
                const double y = switched.process (input[n], n < 1500 ? before : after);
                const double reference = steady.process (input[n], after);
                // Compared from the very sample of the switch. The steady filter has run the
                // target model from the start, so equality means the core's state does not depend
                // on which of these models was being heard.
                if (n >= 1500)
                    same = same && y == reference;
            }
            EXPECT_TRUE (same) << "from " << from << " to " << to;
        }
    }
}

TEST (VoiceFilter, SelfOscillationAboveResonanceOneSustainsAndStaysBounded)
{
    // Left out are the 6 dB model, the comb and the TPT, so this test says nothing about whether
    // they sing.
    const int singing[] = { VoiceFilter::lowpass12, VoiceFilter::lowpass24, VoiceFilter::lowpass36,
                            VoiceFilter::bandpass,  VoiceFilter::highpass,  VoiceFilter::notch,
                            VoiceFilter::ladder12,  VoiceFilter::ladder24,  VoiceFilter::diode18 };
    const auto length = static_cast<std::size_t> (kRate);
    for (const int model : singing)
    {
        const auto settings = modelAt (model, 1000.0, 1.5);
        VoiceFilter filter;
        filter.prepare (kRate);
        std::vector<double> output (length);
        double peak = 0.0;
        for (std::size_t n = 0; n < length; ++n)
        {
            // One pulse starts the filter and the input is silent from then on, so whatever is
            // heard later comes from the filter's own feedback.
            output[n] = filter.process (n == 0 ? 0.5 : 0.0, settings);
            peak = std::max (peak, std::abs (output[n]));
        }
        // Measures the last 4800 samples, a tenth of a second, by which time a filter that only
        // rings would have died away.
        EXPECT_GT (filtermeasure::rms (output, length - 4800), 0.05) << "model " << model << " still sings after 1 s";
        EXPECT_LT (peak, 20.0) << "model " << model;
    }

    // The Chamberlin core and the four-pole ladder sing at the cutoff.
    for (const int model : { VoiceFilter::lowpass12, VoiceFilter::ladder24 })
    {
        const auto settings = modelAt (model, 1000.0, 1.5);
        VoiceFilter filter;
        filter.prepare (kRate);
        std::vector<double> output (static_cast<std::size_t> (kRate));
        for (std::size_t n = 0; n < output.size(); ++n)
            output[n] = filter.process (n == 0 ? 0.5 : 0.0, settings);
        // Uses the second half of the output, when the oscillation has settled. The tolerance is 5
        // percent of the cutoff.
        EXPECT_NEAR (filtermeasure::zeroCrossingFrequency (output, kRate, output.size() / 2), 1000.0, 50.0)
            << "model " << model;
    }
}

// The harshest settings a voice can reach: resonance 1.5, feedback and drive 1, a loud input,
// the cutoff swept across the whole range and beyond by modulation, and the type modulated
// through every model, then silence. Denormals are flushed as on the audio thread, where the
// decaying tails of silence would otherwise crawl through the subnormal range.
TEST (VoiceFilter, StaysFiniteAndBoundedAtExtremeSettings)
{
    juce::ScopedNoDenormals noDenormals;
    // The length is 48000 samples at each of the rates below, so the sweep takes a second at 48
    // kHz and half a second at 96 kHz.
    const auto length = static_cast<std::size_t> (kRate);
    const auto input = noise (length, 7);
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // Goes one number past each end of the models, so a type out of range also has to give
        // finite and bounded output.
        for (int type = -1; type <= VoiceFilter::kModelCount; ++type)
        {
            for (const bool modulateType : { false, true })
            {
                VoiceFilter filter;
                filter.prepare (rate);
                VoiceFilter::Settings s = modelAt (type, 20.0, 1.5, 1.0);
                s.drive = 1.0;
                s.envAmount = 1.0;
                s.accent = 1.0;
                double peak = 0.0;
                bool finite = true;
                for (std::size_t n = 0; n < 2 * length; ++n)
                {
                    // Runs from 0 to 1 twice, so the cutoff and the type go on sweeping through
                    // the silent half.
                    const double phase = static_cast<double> (n % length) / static_cast<double> (length);
                    // Up and down three times a second; the envelope pushes past 20 kHz.
                    s.envValue = 0.5 - 0.5 * std::cos (6.0 * filtermeasure::kPi * phase);
                    s.cutoffModulationHz = 30000.0 * std::sin (11.0 * filtermeasure::kPi * phase);
                    // One step is a twelfth, so a swing of 1 either way is 12 steps and passes
                    // through all 12 models from any starting type.
                    if (modulateType)
                        s.typeModulation = std::sin (4.0 * filtermeasure::kPi * phase);
                    // A loud saw plus noise, then a second of silence.
                    const double x = n < length ? 3.0 * (2.0 * std::fmod (110.0 * static_cast<double> (n) / rate, 1.0) - 1.0)
                                                      + input[n]
                                                : 0.0;
                    const double y = filter.process (x, s);
                    // Tracked apart from the peak, because std::max (peak, NaN) compares false and
                    // returns the old peak, so a NaN would slip past the limit of 20.
                    finite = finite && std::isfinite (y);
                    peak = std::max (peak, std::abs (y));
                }
                EXPECT_TRUE (finite) << "type " << type << " at " << rate;
                EXPECT_LT (peak, 20.0) << "type " << type << " at " << rate << (modulateType ? " modulated" : "");
            }
        }
    }
}
