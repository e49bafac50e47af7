#pragma once

#include "dsp/VectorCode.h"

// The ladder and diode models of a voice filter: saturating one-pole stages in a feedback loop,
// run at twice the sample rate, with the loop's instantaneous feedback found by Newton's method
// so that high resonance neither lags a sample behind nor blows up.
//
// A plain record: the voice owns one per filter and clears it with clear() whenever another model
// takes over, so the next ladder sample starts from rest.
struct CharacterFilter
{
    static constexpr int kLadder12 = 8;  // four tanh stages, output after stage 2
    static constexpr int kLadder24 = 9;  // four tanh stages, output after stage 4
    static constexpr int kDiode18 = 10;  // three soft-clip stages, output after stage 3

    double stages[4] {};        // trapezoidal stage integrators
    double previousInput = 0.0; // last input, for the halfway sub-sample
    double lastStageOutput = 0.0;
    double earlierStageOutput = 0.0; // the last stage one sub-sample before lastStageOutput
    double earliestStageOutput = 0.0; // and two sub-samples before
    int activeType = -1;        // -1 = none

    // Stage coefficient for the last cutoff and sample rate: the cutoff moves with the envelope
    // but often stays put, and the tan is the costliest part of a coefficient update.
    double coefficientCutoff = -1.0;
    double coefficientSampleRate = 0.0;
    double stageCoefficient = 0.0;

    // At most this many filters of one model run side by side in processLanes.
    static constexpr int kMaxLanes = 16;

    // One sample's input and settings for one filter.
    struct Lane
    {
        double input, cutoff, resonance, drive, feedback, sampleRate;
    };

    void clear() noexcept;

    // One output sample. cutoff in Hz (already limited by the caller), resonance 0..1.5, drive
    // and feedback 0..1, type one of the three constants above.
    double process (double input, double cutoff, double resonance, double drive, double feedback,
                    double sampleRate, int type) noexcept;

    // One sample of up to kMaxLanes filters of the same model (each in its own voice) at once:
    // lane by lane the same arithmetic as process(), interleaved so that the processor overlaps
    // the lanes' long chains of dependent operations.
    static void processLanes (CharacterFilter* const* filters, const Lane* lanes, int count, int type,
                              double* outputs) noexcept;

    // The instruction sets the lanes are compiled for; processLanes takes the widest this
    // processor runs. All give the same bits, which processLanesWith lets a test confirm.
    using VectorCode = ::VectorCode;
    static void processLanesWith (VectorCode code, CharacterFilter* const* filters, const Lane* lanes, int count,
                                  int type, double* outputs) noexcept;

private:
    // Starts a sample: clears the stages when the model changes.
    void enterModel (double input, int type) noexcept;
};
