#pragma once

#include "dsp/VectorCode.h"

#include <algorithm>
#include <cmath>

// The saturation stage after a voice filter: six curves with a drive of 0..1. "Rectify" keeps a
// slow follower of its rectified signal so that it can take the resulting DC off again.
class Saturation
{
public:
    enum Curve
    {
        warm = 0,
        tube,
        hard,
        fold,
        rectify,
        crush
    };
    static constexpr int kCurveCount = 6;

    // Below this drive the stage is skipped: the sample passes untouched and the follower holds.
    static constexpr double kMinimumDrive = 0.001;

    // Sets the follower's coefficient (a 10 Hz one-pole). Keeps the follower's value.
    void prepare (double sampleRate) noexcept;

    // Forgets the follower (note start).
    void reset() noexcept { state = 0.0; }

    // The stage as the voice runs it: drive is this sample's effective drive (0..1), curve and
    // curveModulation the curve setting and its modulation sum (one curve per 0.2).
    void process (double& sample, double drive, int curve, double curveModulation) noexcept
    {
        if (drive >= kMinimumDrive)
            saturateSample (sample, drive, effectiveCurve (curve, curveModulation), state, rectifyCoefficient);
    }

    // The curve a setting and its modulation select: clamp(round(5 x modulation) + curve, 0, 5).
    static int effectiveCurve (int curve, double curveModulation) noexcept
    {
        // Without modulation the rounding is a library call for nothing; std::round takes halves
        // away from zero.
        const int steps = curveModulation == 0.0 ? 0 : static_cast<int> (std::round (5.0 * curveModulation));
        return std::clamp (steps + curve, 0, kCurveCount - 1);
    }

    // One sample through one curve at a drive, with the follower memory of "Rectify" in state;
    // every other curve zeroes state. An unknown curve leaves the sample as it is.
    static void saturateSample (double& sample, double drive, int curve, double& state,
                                double rectifyCoefficient) noexcept;

    // One stage of a voice's saturation in a sample: its sample, this sample's effective drive and
    // curve, and the Saturation whose follower it uses.
    struct Stage
    {
        double* sample;
        double drive;
        int curve;
        Saturation* owner;
    };
    static constexpr int kMaxStages = 32;

    // Adds the stage that process() would run to stages[count++], unless the drive skips it.
    void addStage (double& sample, double drive, int curve, double curveModulation, Stage* stages,
                   int& count) noexcept
    {
        if (drive >= kMinimumDrive)
            stages[count++] = { &sample, drive, effectiveCurve (curve, curveModulation), this };
    }

    // Runs stages that touch different samples, each as process() would (the same bits): the tanh
    // that four of the six curves bend through is worked out for all of them together, in the
    // widest vectors the processor has. count is at most kMaxStages.
    static void processStages (const Stage* stages, int count) noexcept;

    // The same with the tanh of one instruction set, so a test can confirm that all agree.
    using VectorCode = ::VectorCode;
    static void processStagesWith (VectorCode code, const Stage* stages, int count) noexcept;

    double state = 0.0;
    double rectifyCoefficient = followerCoefficient (44100.0);

private:
    static double followerCoefficient (double sampleRate) noexcept;

    // The curves that bend through one tanh (Warm, Tube, Rectify, Crush): the tanh's argument,
    // and the rest of the curve around its value.
    static bool bendsThroughTanh (int curve) noexcept
    {
        return curve == warm || curve == tube || curve == rectify || curve == crush;
    }
    static double tanhArgument (double sample, double drive, int curve) noexcept;
    static void finishTanhCurve (double& sample, double drive, int curve, double& state, double rectifyCoefficient,
                                 double bent) noexcept;
    static void saturateWithoutTanh (double& sample, double drive, int curve, double& state) noexcept;

    // processStages with tanhMany (x, count, out) for the tanh of many values.
    template <typename TanhMany>
    static void processStagesThrough (TanhMany tanhMany, const Stage* stages, int count) noexcept;
    // The same for stages that all bend through the tanh of one curve, Curve.
    template <int Curve, typename TanhMany>
    static void bendStagesThrough (TanhMany tanhMany, const Stage* stages, int count) noexcept;
};
