#pragma once

#include "dsp/SameBits.h"
#include "dsp/WavetableBank.h"

#include <algorithm>
#include <cmath>

// One oscillator's reader of the bank. A table change crossfades over 5 ms instead of jumping,
// the position glides with the same 5 ms smoothing, and a fresh note fades the bank shapes in
// over 3 ms so a note never starts on a step.
class WavetableReadState
{
public:
    static constexpr int kNumTables = WavetableBank::kNumTables;
    static constexpr double kSmoothingSeconds = 0.005;
    static constexpr double kFadeInSeconds = 0.003;
    static constexpr double kWeightFloor = 1.0e-6;

    WavetableReadState() : bank (&WavetableBank::get()) {}

    // A fresh note: the table sounds at once at full weight, the position without a glide, and the
    // bank shapes fade in from silence.
    void restart (int tableIndex, float position) noexcept
    {
        std::fill (std::begin (weights), std::end (weights), 0.0);
        weights[std::clamp (tableIndex, 0, kNumTables - 1)] = 1.0;
        smoothedPosition = position;
        fadeProgress = 0.0;
        fadeGain = 0.0;
        planValid = false;
        steady = false;
        settledApartFromPosition = false;
        loneFramesKnown = false;
        collectActiveTables();
    }

    // Once per sample, before any read of that sample. An oscillator that is not heard this sample
    // (readsFollow false) keeps its smoothing moving but makes no read plan.
    void prepare (int tableIndex, float position, double sampleRate, double normFreq, bool readsFollow = true) noexcept
    {
        prepareWith (tableIndex, position, sampleRate, normFreq, readsFollow,
                     [normFreq, this] { return WavetableBank::levelPosition (normFreq, partialLimit); });
    }

    // The same for a caller that tracks the pitch in octaves as well: octaves() gives
    // log2 (normFreq) to within about 1e-12, and is asked only when the band-limit levels must be
    // placed anew, which then need no logarithm.
    template <typename Octaves>
    void prepare (int tableIndex, float position, double sampleRate, double normFreq, bool readsFollow,
                  Octaves octaves) noexcept
    {
        prepareWith (tableIndex, position, sampleRate, normFreq, readsFollow,
                     [&octaves, this] { return octaves() + levelOffset; });
    }

    // Whether prepare with these inputs would change nothing, on this sample and on every later
    // one asked with the same.
    bool holdsAt (int tableIndex, float position, double sampleRate, double normFreq, bool readsFollow) const noexcept
    {
        return holdsApartFromPitch (tableIndex, position, sampleRate, readsFollow)
            && (normFreq == plannedFrequency || ! steadyReadsFollow || weights[0] == 1.0);
    }

    // Whether prepare for an oscillator that is not heard would change nothing: its reader rests
    // with these inputs, and an unheard reader has no plan for the pitch to move.
    bool restsUnheard (int tableIndex, float position, double sampleRate) const noexcept
    {
        return holdsApartFromPitch (tableIndex, position, sampleRate, false);
    }

    // A reader whose table has taken over alone, whose fade-in is done and whose smoothed position
    // has arrived (its next step adds a zero that changes no bit), with a plan made for that
    // position, does the same work on every sample while those inputs hold: none but what a moved
    // pitch asks for. Vibrato and drift move the pitch of every sample and nothing else.
    bool holdsApartFromPitch (int tableIndex, float position, double sampleRate, bool readsFollow) const noexcept
    {
        return steady && tableIndex == steadyTable && sameBits (position, steadyPosition)
            && readsFollow == steadyReadsFollow && sampleRate == lastSampleRate;
    }

    // prepare for a caller that knows the reader holds apart from the pitch with the inputs it
    // would ask with: only what the pitch moves.
    template <typename Octaves>
    void preparePitch (double normFreq, Octaves octaves) noexcept
    {
        followPitch (normFreq, [&octaves, this] { return octaves() + levelOffset; });
    }

private:
    // levelPosition() gives where normFreq lies among the levels (see WavetableBank::levelPosition).
    template <typename LevelPosition>
    void prepareWith (int tableIndex, float position, double sampleRate, double normFreq, bool readsFollow,
                      LevelPosition levelPosition) noexcept
    {
        if (holdsApartFromPitch (tableIndex, position, sampleRate, readsFollow))
            followPitch (normFreq, levelPosition);
        else if (settledApartFromPosition && tableIndex == steadyTable && readsFollow == steadyReadsFollow
                 && sampleRate == lastSampleRate)
            followPosition (tableIndex, position, normFreq, levelPosition);
        else
            prepareAll (tableIndex, position, sampleRate, normFreq, readsFollow, levelPosition);
    }

    // What the pitch moves of a steady reader: the levels of its plan, and Sync's shape. Only a
    // plan that is read follows it; Original and a silent oscillator have none.
    template <typename LevelPosition>
    void followPitch (double normFreq, LevelPosition levelPosition) noexcept
    {
        if (normFreq == plannedFrequency || ! steadyReadsFollow || weights[0] == 1.0)
            return;
        movePlannedFrequency (normFreq, levelPosition);
        if (plannedSync)
        {
            WavetableBank::planSyncFrequency (plan, normFreq);
            WavetableBank::planSync (plan, plannedPosition);
        }
    }

    template <typename LevelPosition>
    void prepareAll (int tableIndex, float position, double sampleRate, double normFreq, bool readsFollow,
                     LevelPosition levelPosition) noexcept
    {
        loneFramesKnown = false;
        if (sampleRate != lastSampleRate)
        {
            lastSampleRate = sampleRate;
            smoothing = 1.0 - std::exp (-1.0 / (kSmoothingSeconds * sampleRate));
            // A partial at this limit folds back to 20 kHz, just out of hearing.
            partialLimit = std::clamp (1.0 - 20000.0 / std::max (1.0, sampleRate), 0.48, 0.6);
            levelOffset = fastmath::log2 (1024.0 / partialLimit);
            fadeStep = 1.0 / (kFadeInSeconds * sampleRate);
            planValid = false;
        }

        const int k = std::clamp (tableIndex, 0, kNumTables - 1);
        if (weights[k] != 1.0) // once settled the weights stay one-hot until the table changes
        {
            for (int i = 0; i < kNumTables; ++i)
                weights[i] += ((i == k ? 1.0 : 0.0) - weights[i]) * smoothing;
            if (weights[k] > 0.999999)
            {
                std::fill (std::begin (weights), std::end (weights), 0.0);
                weights[k] = 1.0;
            }
            collectActiveTables();
        }

        smoothedPosition += (position - smoothedPosition) * smoothing;

        fadeGain = fadeProgress * fadeProgress * (3.0 - 2.0 * fadeProgress);
        fadeProgress = std::min (1.0, fadeProgress + fadeStep);

        if (! readsFollow)
        {
            planValid = false;
        }
        else if (weights[0] != 1.0)
        {
            const float planPosition = (float) smoothedPosition;
            const bool pulse = weights[WavetableBank::kPulseFamily + 1] > kWeightFloor;
            const bool sync = weights[WavetableBank::kSyncFamily + 1] > kWeightFloor;
            // A steady note at a steady position reads with the same plan sample after sample. A
            // moving position only moves the frames, and a drifting pitch only the levels, and
            // those only while it nears the next level. Pulse takes the position into its shape and
            // Sync both, made again without the levels' logarithm and Sync's frequency part only
            // when the frequency moved.
            if (! planValid || pulse != plannedPulse || sync != plannedSync)
            {
                plan = WavetableBank::plan (planPosition, normFreq, partialLimit, pulse, sync);
                steadyRangeKnown = false; // found when the frequency alone moves, not for every new plan
                plannedPosition = planPosition;
                plannedFrequency = normFreq;
                plannedPulse = pulse;
                plannedSync = sync;
                planValid = true;
            }
            else
            {
                movePlan (planPosition, normFreq, levelPosition);
            }
        }

        // Steady once nothing but the pitch is left to move (see holdsApartFromPitch).
        const double nextPosition = smoothedPosition + (position - smoothedPosition) * smoothing;
        const bool settled = weights[k] == 1.0 && fadeProgress == 1.0 && fadeGain == 1.0;
        steady = settled && sameBits (nextPosition, smoothedPosition)
              && (! readsFollow || weights[0] == 1.0 || (planValid && (float) smoothedPosition == plannedPosition));
        settledApartFromPosition = settled && readsFollow && weights[0] != 1.0 && planValid;
        steadyTable = tableIndex;
        steadyPosition = position;
        steadyReadsFollow = readsFollow;
    }

    // prepareAll for a reader whose table has taken over alone and whose fade-in is done, with a
    // plan that is read: of all its steps only the position's glide and what it and the pitch move
    // of the plan are left, and the weights, the fade and the plan's families stay as they are.
    template <typename LevelPosition>
    void followPosition (int tableIndex, float position, double normFreq, LevelPosition levelPosition) noexcept
    {
        smoothedPosition += (position - smoothedPosition) * smoothing;
        movePlan ((float) smoothedPosition, normFreq, levelPosition);

        // The plan now stands at the smoothed position, so steady depends on the glide alone.
        const double nextPosition = smoothedPosition + (position - smoothedPosition) * smoothing;
        steady = sameBits (nextPosition, smoothedPosition);
        steadyTable = tableIndex;
        steadyPosition = position;
    }

    // Moves a valid plan to a position and a frequency, redoing only the parts they change.
    template <typename LevelPosition>
    void movePlan (float planPosition, double normFreq, LevelPosition levelPosition) noexcept
    {
        const bool positionMoved = planPosition != plannedPosition;
        const bool frequencyMoved = normFreq != plannedFrequency;
        if (positionMoved)
        {
            const int frame0 = plan.frame0, frame1 = plan.frame1;
            WavetableBank::planFrames (plan, planPosition);
            plannedPosition = planPosition;
            // Between the same two frames only the blend of the lone reads moves.
            if (plan.frame0 == frame0 && plan.frame1 == frame1)
                loneFrames.frameFrac = plan.frameFrac;
            else
                loneFramesKnown = false;
        }
        if (frequencyMoved)
            movePlannedFrequency (normFreq, levelPosition);
        if (plannedPulse && positionMoved)
            WavetableBank::planPulse (plan, planPosition);
        if (plannedSync && frequencyMoved)
            WavetableBank::planSyncFrequency (plan, normFreq);
        if (plannedSync && (positionMoved || frequencyMoved))
            WavetableBank::planSync (plan, planPosition);
    }

    // The levels of the plan for a frequency it was not made for; they hold while the frequency
    // stays inside their steady range.
    template <typename LevelPosition>
    void movePlannedFrequency (double normFreq, LevelPosition levelPosition) noexcept
    {
        if (! steadyRangeKnown)
            WavetableBank::steadyLevelRange (plan, partialLimit, steadyAbove, steadyBelow);
        if (! (normFreq > steadyAbove && normFreq < steadyBelow))
        {
            const int level0 = plan.level0, level1 = plan.level1;
            const float gain = plan.nyquistGain;
            WavetableBank::planLevelsAt (plan, normFreq, levelPosition());
            // Between the same two levels, and heard on both sides of the move, only the blend
            // and the gain of the lone reads move.
            if (plan.level0 == level0 && plan.level1 == level1 && gain > 0.0f && plan.nyquistGain > 0.0f)
            {
                loneFrames.levelMix = plan.levelMix;
                loneFrames.gain = plan.nyquistGain;
            }
            else
            {
                loneFramesKnown = false;
            }
            WavetableBank::steadyLevelRange (plan, partialLimit, steadyAbove, steadyBelow);
        }
        steadyRangeKnown = true;
        plannedFrequency = normFreq;
    }

public:
    // value is the Original shape at this angle (radians); Original passes through untouched.
    double sample (double value, double angle) const noexcept
    {
        if (weights[0] == 1.0)
            return value;

        double v = weights[0] * value;
        const double phase = angle * (1.0 / (2.0 * 3.14159265358979323846));
        for (int n = 0; n < numActive; ++n)
        {
            const int i = activeTables[n];
            v += weights[i] * fadeGain * bank->sample (i - 1, plan, phase);
        }
        return v;
    }

    // sample() for several angles of this sample at once: out[j] = sample (values[j], angles[j]).
    // out may be values itself.
    void sampleMany (const double* values, const double* angles, double* out, int count) const noexcept
    {
        if (weights[0] == 1.0)
        {
            if (out != values)
                std::copy (values, values + count, out);
            return;
        }
        for (int j = 0; j < count; ++j)
            out[j] = weights[0] * values[j];
        addBankShapes (angles, out, count);
    }

    // Adds the bank tables' share of sample() at these angles to out[j]. While usesOriginal() is
    // false the Original shape has no weight (0 x any value is +0), so on zeros this is sampleMany.
    void addBankShapes (const double* angles, double* out, int count) const noexcept
    {
        for (int n = 0; n < numActive; ++n)
        {
            const int i = activeTables[n];
            bank->addSamples (i - 1, plan, angles, weights[i] * fadeGain, out, count);
        }
    }

    bool usesOriginal() const noexcept { return weights[0] > 0.0; }

    // The reads of this sample when one stored family sounds alone (no Original, no table
    // crossfade, neither Pulse nor Sync, not faded out near Nyquist): then addBankShapes on zeros
    // is exactly reads->add. None otherwise, and for an oscillator not heard this sample. They
    // stand until the next prepare.
    const WavetableFrameReads* loneFrameReads() const noexcept
    {
        // Kept from one sample to the next until the plan, the weights or the fade change.
        if (! loneFramesKnown)
        {
            loneFramesFound = findLoneFrameReads (loneFrames);
            loneFramesKnown = true;
        }
        return loneFramesFound ? &loneFrames : nullptr;
    }

    // The same for the Pulse family sounding alone.
    bool lonePulseReads (WavetablePulseReads& reads) const noexcept
    {
        if (usesOriginal() || numActive != 1 || ! planValid || activeTables[0] != WavetableBank::kPulseFamily + 1)
            return false;
        return bank->pulseReads (plan, weights[activeTables[0]] * fadeGain, reads);
    }

    const WavetableBank* bank;
    WavetableReadPlan plan;
    double weights[kNumTables] = { 1.0 };
    double smoothedPosition = 0.5;
    double fadeProgress = 0.0;
    double fadeGain = 0.0;
    double lastSampleRate = 0.0;
    double smoothing = 0.0;
    double partialLimit = 0.48;

private:
    bool findLoneFrameReads (WavetableFrameReads& reads) const noexcept
    {
        if (usesOriginal() || numActive != 1 || ! planValid)
            return false;
        const int i = activeTables[0];
        return bank->frameReads (i - 1, plan, weights[i] * fadeGain, reads);
    }

    void collectActiveTables() noexcept
    {
        numActive = 0;
        for (int i = 1; i < kNumTables; ++i)
            if (weights[i] > kWeightFloor)
                activeTables[numActive++] = i;
    }

    double fadeStep = 0.0;
    int activeTables[kNumTables] {};
    int numActive = 0;
    bool planValid = false;
    float plannedPosition = 0.0f;
    double plannedFrequency = 0.0;
    double steadyAbove = 0.0, steadyBelow = 0.0; // where the plan's levels hold (see steadyLevelRange)
    bool steadyRangeKnown = false;
    bool plannedPulse = false;
    bool plannedSync = false;
    double levelOffset = 0.0; // log2 (1024 / partialLimit)
    // Whether the last prepare left the reader steady, and what it was asked with then.
    bool steady = false;
    // Whether the last prepare left the table alone, the fade-in done and a plan read (see
    // followPosition).
    bool settledApartFromPosition = false;
    int steadyTable = -1;
    // What loneFrameReads found last, while loneFramesKnown.
    mutable WavetableFrameReads loneFrames {};
    mutable bool loneFramesKnown = false;
    mutable bool loneFramesFound = false;
    float steadyPosition = 0.0f;
    bool steadyReadsFollow = false;
};
