#include "dsp/CharacterFilter.h"
#include "support/FilterMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kTypes[] = { CharacterFilter::kLadder12, CharacterFilter::kLadder24, CharacterFilter::kDiode18 };

struct LadderRun
{
    double cutoffHz = 1000.0;
    double resonance = 0.0;
    double drive = 0.0;
    double feedback = 0.0;
    int type = CharacterFilter::kLadder24;
};

// Output of a filter at rest after a short kick, for the given time.
std::vector<double> ringing (const LadderRun& run, double seconds)
{
    CharacterFilter filter;
    std::vector<double> output (static_cast<std::size_t> (seconds * kRate));
    for (std::size_t n = 0; n < output.size(); ++n)
        output[n] = filter.process (n < 4 ? 0.1 : 0.0, run.cutoffHz, run.resonance, run.drive, run.feedback, kRate, run.type);
    return output;
}

double lateLevel (const std::vector<double>& output)
{
    return filtermeasure::rms (output, output.size() - output.size() / 10);
}
} // namespace

// Drive raises the input into the stages and the output is scaled back by 1 / sqrt(1 + 4 drive):
// small signals come out louder by sqrt(1 + 4 drive), large ones saturate at about the same level.
TEST (CharacterFilter, DriveRaisesSmallSignalsBySquareRootOfItsGain)
{
    for (const int type : kTypes)
    {
        for (const double drive : { 0.0, 0.5, 1.0 })
        {
            CharacterFilter filter;
            const double level = filtermeasure::gainDb (
                [&] (double x) { return filter.process (x, 2000.0, 0.0, drive, 0.0, kRate, type); }, 50.0, kRate, 1.0e-5);
            EXPECT_NEAR (level, filtermeasure::toDb (std::sqrt (1.0 + 4.0 * drive)), 0.05)
                << "type " << type << " drive " << drive;
        }
    }
}

// With the feedback solved within the sample, the loop starts to sing where the analogue circuit
// does: a loop gain of 4 for four equal poles, 8 for three.
TEST (CharacterFilter, SelfOscillationStartsAtTheAnalogueLoopGain)
{
    struct Case
    {
        int type;
        double decayingResonance;
        double singingResonance;
    };
    const Case cases[] = {
        { CharacterFilter::kLadder24, 0.96, 0.99 },  // loop gain 4.1 x resonance: 4 at 0.976
        { CharacterFilter::kLadder12, 0.96, 0.99 },  // same loop, earlier tap
        { CharacterFilter::kDiode18, 1.01, 1.04 },   // loop gain 7.8 x resonance: 8 at 1.026
    };
    for (const auto& c : cases)
    {
        LadderRun decaying;
        decaying.type = c.type;
        decaying.resonance = c.decayingResonance;
        LadderRun singing = decaying;
        singing.resonance = c.singingResonance;
        EXPECT_LT (lateLevel (ringing (decaying, 2.0)), 1.0e-6) << "type " << c.type;
        EXPECT_GT (lateLevel (ringing (singing, 2.0)), 1.0e-3) << "type " << c.type;
    }
}

// Every stage is bounded by its saturation, so whatever the input, the output stays within the
// level compensation (1 + K / 2) / sqrt(1 + 4 drive).
TEST (CharacterFilter, OutputNeverExceedsItsCompensatedStageLimit)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<double> wild (-100.0, 100.0);
    for (const int type : kTypes)
    {
        for (const double cutoffHz : { 20.0, 500.0, 8000.0, 20000.0 })
        {
            for (const double drive : { 0.0, 1.0 })
            {
                CharacterFilter filter;
                const double loopGain = 1.12 * 1.5 * (type == CharacterFilter::kDiode18 ? 7.8 : 4.1);
                const double limit = (1.0 + 0.5 * loopGain) / std::sqrt (1.0 + 4.0 * drive);
                double peak = 0.0;
                bool finite = true;
                for (int n = 0; n < 20000; ++n)
                {
                    const double y = filter.process (wild (random), cutoffHz, 1.5, drive, 1.0, kRate, type);
                    finite = finite && std::isfinite (y);
                    peak = std::max (peak, std::abs (y));
                }
                EXPECT_TRUE (finite);
                EXPECT_LE (peak, limit * (1.0 + 1.0e-9)) << "type " << type << " at " << cutoffHz << " Hz";
            }
        }
    }
}

// A change of type starts the new model from rest; cleared, the record plays like a new one.
TEST (CharacterFilter, ChangingTypeOrClearingStartsFromRest)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> input (2000);
    for (auto& x : input)
        x = uniform (random);

    for (const bool clearInstead : { false, true })
    {
        CharacterFilter used, fresh;
        for (int n = 0; n < 1000; ++n)
            used.process (input[static_cast<std::size_t> (n)], 700.0, 0.9, 0.5, 0.5, kRate, CharacterFilter::kLadder24);
        if (clearInstead)
            used.clear();
        bool same = true;
        for (std::size_t n = 1000; n < input.size(); ++n)
            same = same && used.process (input[n], 700.0, 0.9, 0.5, 0.5, kRate, CharacterFilter::kDiode18)
                               == fresh.process (input[n], 700.0, 0.9, 0.5, 0.5, kRate, CharacterFilter::kDiode18);
        EXPECT_TRUE (same) << (clearInstead ? "cleared" : "type changed");
    }
}

// Filters run side by side give each filter the same output, to the bit, as the filter run alone
// on the baseline code: whatever the group size and whichever instruction set carries the lanes.
// The filters differ in input, cutoff, resonance, drive and feedback, and hard noise keeps the
// Newton solve taking different numbers of steps in different lanes.
TEST (CharacterFilter, FiltersRunSideBySideMatchFiltersRunAlone)
{
    constexpr int kFilters = CharacterFilter::kMaxLanes;
    constexpr int kSamples = 3000;
    std::mt19937 random (11);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<CharacterFilter::Lane> lanes (static_cast<std::size_t> (kFilters * kSamples));
    for (int f = 0; f < kFilters; ++f)
        for (int n = 0; n < kSamples; ++n)
            lanes[static_cast<std::size_t> (n * kFilters + f)] = { (1 + f % 3) * uniform (random), 200.0 + 900.0 * f,
                                                                   0.1 * f, f % 2 == 0 ? 0.0 : 0.6, f % 4 == 0 ? 1.0 : 0.0,
                                                                   kRate };

    using Code = CharacterFilter::VectorCode;
    for (const int type : kTypes)
    {
        // Each filter alone, on the baseline code.
        std::vector<double> alone (lanes.size());
        for (int f = 0; f < kFilters; ++f)
        {
            CharacterFilter filter;
            CharacterFilter* self = &filter;
            for (int n = 0; n < kSamples; ++n)
            {
                const auto i = static_cast<std::size_t> (n * kFilters + f);
                CharacterFilter::processLanesWith (Code::baseline, &self, &lanes[i], 1, type, &alone[i]);
            }
        }

        for (const Code code : { Code::baseline, Code::avx2, Code::avx512 })
        {
            if (! runsOn (code))
                continue;
            for (const int groupSize : { 3, 5, kFilters })
            {
                std::vector<CharacterFilter> filters (kFilters);
                std::vector<double> together (lanes.size());
                for (int n = 0; n < kSamples; ++n)
                {
                    for (int first = 0; first < kFilters; first += groupSize)
                    {
                        const int count = std::min (groupSize, kFilters - first);
                        CharacterFilter* group[CharacterFilter::kMaxLanes];
                        for (int l = 0; l < count; ++l)
                            group[l] = &filters[static_cast<std::size_t> (first + l)];
                        const auto i = static_cast<std::size_t> (n * kFilters + first);
                        CharacterFilter::processLanesWith (code, group, &lanes[i], count, type, &together[i]);
                    }
                }
                EXPECT_TRUE (together == alone) << "type " << type << ", code " << static_cast<int> (code)
                                                << ", groups of " << groupSize;
            }
        }
    }
}
