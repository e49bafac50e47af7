/*
 * Sends tones and other signals through a whole filter section and judges from the output which
 * filters and saturations were in the path. A low-pass and a high-pass with cutoffs far apart act
 * as markers: a low tone that gets through has met only the first, a high tone only the second.
 * Settings go in with each sample, so routing and models can change on a running section once
 * prepare has given it the sample rate. The gain and peak helpers build a new section for each
 * measurement, so no filter state carries over.
 */
#include "dsp/VoiceFilterSection.h"
#include "support/AllocationCounter.h"
#include "support/FilterMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
// Two octaves or more outside the cutoffs of 250 Hz and 1000 Hz, so each tone is clearly passed or
// clearly blocked.
constexpr double kLow = 60.0;
constexpr double kHigh = 4000.0;

// Filter 1 keeps the lows, filter 2 the highs, so each routing shows in which tones get through.
VoiceFilterSection::Settings lowsAndHighs (int routing)
{
    VoiceFilterSection::Settings s;
    s.filter1.type = VoiceFilter::lowpass36;
    s.filter1.cutoffHz = 250.0;
    s.filter2.type = VoiceFilter::highpass;
    s.filter2.cutoffHz = 1000.0;
    s.routing = routing;
    return s;
}

double sectionGainDb (const VoiceFilterSection::Settings& settings, double frequencyHz)
{
    VoiceFilterSection section;
    section.prepare (kRate);
    return filtermeasure::gainDb ([&] (double x) { return section.process (x, settings); }, frequencyHz, kRate);
}
} // namespace

TEST (VoiceFilterSection, RoutingsChooseWhichFiltersTheSignalMeets)
{
    // The weaker block is the high-pass: 60 Hz lies four octaves below 1000 Hz, which at 12 dB an
    // octave is about -48 dB.
    constexpr double kBlocked = -40.0;
    struct Case
    {
        const char* name;
        int routing;
        double mixModulation;
        double lowDb;   // NAN: blocked
        double highDb;
    };
    // An even mix gives each filter half weight, or -6 dB, so 0.5 dB becomes -5.5 dB. Modulation
    // of 1 or -1 leaves a single filter audible.
    const Case cases[] = {
        { "filter 1 only", VoiceFilterSection::filter1Only, 0.0, 0.5, NAN },
        { "filter 2 only", VoiceFilterSection::filter2Only, 0.0, NAN, 0.5 },
        { "parallel, even mix", VoiceFilterSection::parallel, 0.0, -5.5, -5.5 },
        { "parallel, mix pushed to filter 2", VoiceFilterSection::parallel, 1.0, NAN, 0.5 },
        { "parallel, mix pushed to filter 1", VoiceFilterSection::parallel, -1.0, 0.5, NAN },
        { "serial", VoiceFilterSection::serial, 0.0, NAN, NAN },
        { "off", VoiceFilterSection::off, 0.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        auto settings = lowsAndHighs (c.routing);
        settings.mixModulation = c.mixModulation;
        const double low = sectionGainDb (settings, kLow);
        const double high = sectionGainDb (settings, kHigh);
        // The Chamberlin core rises half a decibel before its cutoff: allow for it.
        if (std::isnan (c.lowDb))
            EXPECT_LT (low, kBlocked) << c.name;
        else
            EXPECT_NEAR (low, c.lowDb, 0.6) << c.name;
        if (std::isnan (c.highDb))
            EXPECT_LT (high, kBlocked) << c.name;
        else
            EXPECT_NEAR (high, c.highDb, 0.6) << c.name;
    }
}

// Each saturation follows its own filter's drive and only where its filter is routed; in series
// both stages run after both filters.
TEST (VoiceFilterSection, SaturationFollowsItsOwnFilter)
{
    const auto peaks = [] (const VoiceFilterSection::Settings& settings)
    {
        VoiceFilterSection section;
        section.prepare (kRate);
        double highest = 0.0, lowest = 0.0;
        for (int n = 0; n < 4800; ++n)
        {
            const double y = section.process (2.0 * std::sin (2.0 * filtermeasure::kPi * 50.0 * n / kRate), settings);
            // Skips the first cycle of 50 Hz, 960 samples, where the filter is still settling.
            // Highest and lowest are kept apart because the hard curve clips the two sides
            // differently.
            if (n > 1000)
            {
                highest = std::max (highest, y);
                lowest = std::min (lowest, y);
            }
        }
        return std::make_pair (highest, lowest);
    };

    auto settings = lowsAndHighs (VoiceFilterSection::filter1Only);
    // With its cutoff at 20 kHz this filter barely touches a 50 Hz tone, so the change in the
    // peaks comes from the saturation.
    settings.filter1.type = VoiceFilter::tpt12;
    settings.filter1.cutoffHz = 20000.0;
    settings.saturationCurve1 = Saturation::hard;
    settings.filter1.drive = 1.0;
    auto [highest, lowest] = peaks (settings);
    EXPECT_NEAR (highest, 2.2 * 0.7, 0.01) << "filter 1's saturation clips";
    EXPECT_NEAR (lowest, -2.2 * 0.9, 0.01);

    settings.filter1.drive = 0.0;
    settings.filter1.driveModulation = 1.0;
    std::tie (highest, lowest) = peaks (settings);
    EXPECT_NEAR (highest, 2.2 * 0.7, 0.01) << "drive modulation reaches the saturation";

    settings.filter1.driveModulation = 0.0;
    settings.saturationCurve2 = Saturation::hard;
    settings.filter2.drive = 1.0;
    std::tie (highest, lowest) = peaks (settings);
    // The input peaks at 2.0. Had filter 2's saturation run, the peak would have been held to
    // 1.54.
    EXPECT_GT (highest, 1.9) << "filter 2's saturation is not in the path";

    settings.routing = VoiceFilterSection::serial;
    settings.filter2.type = VoiceFilter::tpt12;
    settings.filter2.cutoffHz = 20000.0;
    std::tie (highest, lowest) = peaks (settings);
    EXPECT_NEAR (highest, 2.2 * 0.7, 0.01) << "in series filter 2's saturation runs after both filters";
}

TEST (VoiceFilterSection, ProcessingAndResettingNeverAllocate)
{
    VoiceFilterSection section;
    section.prepare (kRate);
    auto settings = lowsAndHighs (VoiceFilterSection::parallel);
    settings.filter1.drive = settings.filter2.drive = 0.5;
    settings.saturationCurve1 = Saturation::rectify;

    // Starts counting only now, so what prepare may allocate is left out.
    const ScopedAllocationCount count;
    for (int n = 0; n < 24000; ++n)
    {
        // Every model of both filters in turn, with a reset now and then as at a note start.
        settings.filter1.type = (n / 1000) % VoiceFilter::kModelCount;
        // The periods of 1000, 700 and 5000 samples differ, so the pairs of models and routings
        // keep changing, and routing passes through 0 to 4 within the 24000 samples.
        settings.filter2.type = (n / 700) % VoiceFilter::kModelCount;
        settings.routing = (n / 5000) % 5;
        if (n % 3000 == 0)
            section.reset();
        section.process (std::sin (0.05 * n), settings);
    }
    EXPECT_EQ (count.allocations(), 0);
}
