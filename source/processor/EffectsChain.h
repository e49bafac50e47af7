#pragma once

#include "dsp/EffectsProcessor.h"
#include "dsp/EqProcessor.h"
#include "processor/OutputLimiter.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The output chain after the voices, apart from the processor so that it can be driven and
// measured without voices: the effect and EQ settings of a block from the parameter cache and the
// block's modulation, and one run of the chain in its fixed order.
namespace effectschain
{
// The effect settings from the parameter cache (values in parameter units, indexed by EP).
FXParams makeFXParams (const float* parameterValues) noexcept;

// The EQ settings from the parameter cache plus the block's EQ modulation: a modulation of 1
// moves a frequency by four octaves, a Q by two and a gain by 15 dB, each held to its range.
EqProcessor::Params makeEqParams (const float* parameterValues, const FXModulation& modulation) noexcept;

struct Stages
{
    EffectsProcessor& effects;
    EffectsProcessor::DelayLine& delayLine;
    EqProcessor& eq;
    OutputLimiter& limiter;
};

// Modulation effect, delay, grit, reverb, EQ, output volume and limiter, in place. A sample that
// is not finite after the volume leaves as silence; returns true when that happened, so the
// stages with memory can be reset before the next block.
bool process (juce::AudioBuffer<float>& buffer, Stages stages, const FXParams& fxParams,
              const EqProcessor::Params& eqParams, const FXModulation& modulation, double sampleRate, double bpm);

struct SilentBlockOutcome
{
    bool foundNonFinite = false;
    bool everyStagePassed = false; // no stage had anything left to do
};

// The same run for a block that reaches the chain silent: a stage whose memory has rung out is
// passed by, moving on only what runs through silence, while the others run as usual; once one
// of them gives out sound, the stages after it run too. The samples and the state it leaves are
// those of process.
SilentBlockOutcome processSilentBlock (juce::AudioBuffer<float>& buffer, Stages stages, const FXParams& fxParams,
                                       const EqProcessor::Params& eqParams, const FXModulation& modulation,
                                       double sampleRate, double bpm);
} // namespace effectschain
