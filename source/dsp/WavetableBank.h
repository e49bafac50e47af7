#pragma once

#include "dsp/FastMath.h"
#include "dsp/WavetableFrameReads.h"
#include "dsp/WavetableReadPlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

// The twelve band-limited wave families every oscillator can play, built once per process and
// read without locks by all voices and by the centre display.
//
// Each stored family has 17 frames (positions 0, 1/16 ... 1); every frame is kept at 11 band
// limits ("levels"), level L holding harmonics 1 to min(1024 >> L, 1023), so a note always reads a
// version whose top partial stays under the rate's limit. "Pulse" and "Sync" are formed at read
// time from the band-limited saw.
class WavetableBank
{
public:
    static constexpr int kNumFamilies = 12;
    static constexpr int kNumTables = 13;       // "Original" plus the twelve families
    static constexpr int kFramesPerSlot = 17;
    static constexpr int kNumFrames = 171;
    static constexpr int kNumLevels = 11;
    static constexpr int kTableSize = WavetableFrameReads::kTableSize;
    static constexpr int kFrameStride = kTableSize + 1; // the extra sample repeats sample 0
    static constexpr int kMaxHarmonic = 1023;

    static constexpr int kPulseFamily = 7;
    static constexpr int kSyncFamily = 8;
    static constexpr int kWavefoldFamily = 11;
    static constexpr int kSawFrame = 170;

    // The process-wide bank; the first call builds it.
    static const WavetableBank& get();

    // Harmonic amplitudes of a recipe family at a position 0..1 (index 1..1023; index 0 is 0).
    // Families without a recipe give all zeros.
    static std::array<double, 1024> recipe (int family, double position);

    // position 0..1, normFreq = Hz / sample rate, limit = highest partial in cycles per sample.
    static WavetableReadPlan plan (float position, double normFreq, double limit, bool pulse, bool sync);

    // The parts of plan() that depend on the position alone (frames and their mix) and on the
    // frequency alone (levels, their mix and the Nyquist fade), for a plan of the other families
    // whose other input has not moved: modulation moves the position, drift the frequency, of
    // every sample.
    static void planFrames (WavetableReadPlan& p, float position) noexcept;
    static void planLevels (WavetableReadPlan& p, double normFreq, double limit) noexcept;

    // planLevels in two steps: where the frequency lies among the levels,
    // log2 (1024 normFreq / limit), and the levels there. A caller that knows log2 (normFreq)
    // already can place it without the logarithm; the level mix moves smoothly across the ends of
    // the levels, so a position off by 1e-12 changes nothing that can be heard.
    static double levelPosition (double normFreq, double limit) noexcept
    {
        return fastmath::log2 (1024.0 * std::max (1.0e-9, normFreq) / limit);
    }
    static void planLevelsAt (WavetableReadPlan& p, double normFreq, double levelPosition) noexcept;

    // The parts of plan() that shape Pulse (from the position alone) and Sync (from the
    // frequency, then the position): a plan whose levels hold needs only these and planFrames, and
    // planSync only after planSyncFrequency for the plan's frequency.
    static void planPulse (WavetableReadPlan& p, float position) noexcept;
    static void planSyncFrequency (WavetableReadPlan& p, double normFreq) noexcept;
    static void planSync (WavetableReadPlan& p, float position) noexcept;

    // The frequencies strictly between lowest and highest for which planLevels gives p's levels,
    // level mix and Nyquist gain again, kept a little inside the true range so that rounding can
    // never cross it. Empty (lowest above highest) while p blends two levels or fades out.
    static void steadyLevelRange (const WavetableReadPlan& p, double limit, double& lowest, double& highest) noexcept;

    // One sample of a family (0..11) at a phase in cycles (any value; its fraction is used).
    // Inline: the voices call it for every oscillator copy of every sample.
    float sample (int family, const WavetableReadPlan& plan, double phase) const noexcept
    {
        const float g = plan.nyquistGain;
        if (g <= 0.0f)
            return 0.0f;

        if (phase < 0.0 || phase >= 1.0)
            phase -= std::floor (phase);

        if (family == kSyncFamily)
            return (float) (syncSample (plan, phase) * g);

        int index;
        float fraction;
        split (phase, index, fraction);

        if (family == kPulseFamily)
        {
            // The difference of two saws a pulse width apart is a band-limited pulse.
            const float m = readFrame (kSawFrame, plan, index, fraction);
            double shifted = phase - plan.pulseWidth;
            if (shifted < 0.0)
                shifted += 1.0;
            int index2;
            float fraction2;
            split (shifted, index2, fraction2);
            const float q = readFrame (kSawFrame, plan, index2, fraction2);
            return (float) (g * (m - q) * plan.pulseGain);
        }

        const int base = familySlot[std::clamp (family, 0, kNumFamilies - 1)] * kFramesPerSlot;
        float v = readFrame (base + plan.frame0, plan, index, fraction);
        if (plan.frameFrac > 0.0f)
            v += (readFrame (base + plan.frame1, plan, index, fraction) - v) * plan.frameFrac;
        return g * v;
    }

    // Adds weight x sample (family, plan, angle / 2 pi) to out[j] for count angles in radians: the
    // copies of one oscillator share the plan, so the frames and levels are looked up once for all.
    void addSamples (int family, const WavetableReadPlan& plan, const double* angles, double weight, double* out,
                     int count) const noexcept
    {
        constexpr double kCyclesPerRadian = 1.0 / (2.0 * 3.14159265358979323846);
        const float g = plan.nyquistGain;
        if (g <= 0.0f)
        {
            for (int j = 0; j < count; ++j)
                out[j] += weight * 0.0;
            return;
        }
        if (family == kSyncFamily)
        {
            for (int j = 0; j < count; ++j)
                out[j] += weight * sample (family, plan, angles[j] * kCyclesPerRadian);
            return;
        }
        if (family == kPulseFamily)
        {
            WavetablePulseReads reads;
            pulseReads (plan, weight, reads);
            reads.add (angles, out, count);
            return;
        }

        WavetableFrameReads reads;
        frameReads (family, plan, weight, reads);
        reads.add (angles, out, count);
    }

    // The reads of a stored family (neither Pulse nor Sync) under a plan, weighted: what
    // addSamples reads with for that family. False, and reads untouched, for Pulse and Sync and
    // while the plan fades every shape out.
    bool frameReads (int family, const WavetableReadPlan& plan, double weight, WavetableFrameReads& reads) const noexcept
    {
        if (family == kPulseFamily || family == kSyncFamily || plan.nyquistGain <= 0.0f)
            return false;
        const int base = familySlot[std::clamp (family, 0, kNumFamilies - 1)] * kFramesPerSlot;
        reads = { level (base + plan.frame0, plan.level0), level (base + plan.frame0, plan.level1),
                  level (base + plan.frame1, plan.level0), level (base + plan.frame1, plan.level1),
                  plan.levelMix, plan.frameFrac, plan.nyquistGain, weight };
        return true;
    }

    // The reads of the Pulse family under a plan, weighted: what addSamples reads Pulse with.
    // False, and reads untouched, while the plan fades every shape out.
    bool pulseReads (const WavetableReadPlan& plan, double weight, WavetablePulseReads& reads) const noexcept
    {
        if (plan.nyquistGain <= 0.0f)
            return false;
        reads = { level (kSawFrame, plan.level0), level (kSawFrame, plan.level1), plan.levelMix, plan.nyquistGain,
                  plan.pulseWidth, plan.pulseGain, weight };
        return true;
    }

    // The hard-synced saw at a master phase 0..1. Every step of the plain synced saw (the slave's
    // own wraps and the master's resets) is replaced by a band-limited step, so the shape keeps
    // its aliases below the level of every other family at any pitch.
    double syncSample (const WavetableReadPlan& plan, double phase) const noexcept;

    // Half the length, in samples, of the band-limited step.
    static constexpr int kStepHalfWidth = 20;

    const float* level (int frame, int levelIndex) const noexcept
    {
        return mipFrames.data() + (static_cast<std::size_t> (frame) * kNumLevels + static_cast<std::size_t> (levelIndex)) * kFrameStride;
    }

    const float* displayFrame (int frame) const noexcept
    {
        return displayFrames.data() + static_cast<std::size_t> (frame) * kFrameStride;
    }

    int familySlot[kNumFamilies] = { 0, 1, 2, 3, 4, 5, 6, 10, 10, 7, 8, 9 };
    std::vector<float> mipFrames;
    std::vector<float> displayFrames;

    // The band-limited step minus the plain step, by time from the step in samples.
    double stepResidual (double samplesSinceStep) const noexcept;

private:
    WavetableBank();
    void buildStepResidual();

    static constexpr int kStepResolution = 128; // table points per sample
    static constexpr int kStepReach = kStepHalfWidth * kStepResolution; // table points from a step to either end

    // The residual after a step, by table point from the step to the end of the band-limited step,
    // and a zero beyond. Before a step the residual is the negative of this at the same distance
    // (the band-limited step is symmetric about its middle), so a read knows from the side alone
    // which value a phase at the very instant of a step takes.
    std::vector<double> stepResidualAfter;

    // The residual at a distance in table points after a step (before it while negative); zero at
    // and beyond the ends of the band-limited step.
    double residualAt (double points) const noexcept;

    // syncSample for a plan with syncRings above 0 at a phase from 0 up to 1, reading a fixed set
    // of steps around the phase.
    double syncSampleNear (const WavetableReadPlan& plan, double phase) const noexcept;

    static void split (double phase, int& index, float& fraction) noexcept
    {
        const double scaled = kTableSize * phase;
        index = std::min ((int) scaled, kTableSize - 1);
        fraction = (float) (scaled - index);
    }

    // Linear read of one frame at the plan's level(s); index and fraction of the table position.
    float readFrame (int frame, const WavetableReadPlan& plan, int index, float fraction) const noexcept
    {
        const float* s = level (frame, plan.level0) + index;
        float value = s[0] + (s[1] - s[0]) * fraction;
        if (plan.levelMix > 0.0f)
        {
            const float* t = level (frame, plan.level1) + index;
            const float thinner = t[0] + (t[1] - t[0]) * fraction;
            value += (thinner - value) * plan.levelMix;
        }
        return value;
    }
};

// Inline: a pitch that moves (vibrato, drift, glide) remakes the levels of every oscillator on every
// sample.
inline void WavetableBank::planLevels (WavetableReadPlan& p, double normFreq, double limit) noexcept
{
    planLevelsAt (p, normFreq, levelPosition (normFreq, limit));
}

inline void WavetableBank::planLevelsAt (WavetableReadPlan& p, double normFreq, double v) noexcept
{
    const double k = std::ceil (v);
    if (k > 9.0)
    {
        p.level0 = p.level1 = kNumLevels - 1;
        p.levelMix = 0.0f;
    }
    else
    {
        p.level0 = std::max ((int) k, 0);
        p.level1 = p.level0 + 1;
        const double d = p.level0 - v;
        p.levelMix = d < 0.25 ? (float) (1.0 - 4.0 * d) : 0.0f;
    }

    // Up to the last 0.04 of the rate the quotient is at least 1: full gain without the division.
    const double headroom = 0.49 - normFreq;
    p.nyquistGain = headroom >= 0.04 ? 1.0f : (float) std::clamp (headroom / 0.04, 0.0, 1.0);
}

inline void WavetableBank::steadyLevelRange (const WavetableReadPlan& p, double limit, double& lowest,
                                              double& highest) noexcept
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    lowest = kInfinity;
    highest = -kInfinity;
    if (p.levelMix > 0.0f || p.nyquistGain < 1.0f)
        return;

    // In v = log2 (1024 normFreq / limit), level L sounds alone for v in (L - 1, L - 0.25]; level 0
    // for every v up to -0.25 and the last level for every v above 9. The margin (1e-9 of the
    // frequency) dwarfs the error of v (about 1e-15).
    constexpr double kMargin = 1.0e-9;
    constexpr double kQuarterOctaveDown = 0.84089641525371454; // 2^-0.25
    const double frequencyAtZero = limit / 1024.0; // the normFreq where v = 0
    if (p.level0 == kNumLevels - 1)
    {
        lowest = std::ldexp (frequencyAtZero, kNumLevels - 2) * (1.0 + kMargin);
        highest = kInfinity;
    }
    else
    {
        lowest = p.level0 == 0 ? -kInfinity : std::ldexp (frequencyAtZero, p.level0 - 1) * (1.0 + kMargin);
        highest = std::ldexp (frequencyAtZero * kQuarterOctaveDown, p.level0) * (1.0 - kMargin);
    }
    // Full gain holds while 0.49 - normFreq stays at or above 0.04.
    highest = std::min (highest, 0.45 * (1.0 - kMargin));
}
