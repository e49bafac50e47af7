#include "dsp/ModulationMatrix.h"

#include "processor/SharedDisplayRecord.h"
#include "processor/SharedLfoClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kMinBpm = 20.0;
constexpr double kMaxBpm = 999.0;

// Depths this small add nothing to the voice: a switched-off LFO costs no dispatch per sample.
constexpr float kMinVoiceDepth = 0.001f;

// The attack-release envelopes skip their decay at full sustain.
constexpr float kAttackReleaseDecaySeconds = 0.001f;
constexpr float kAttackReleaseSustain = 1.0f;
constexpr int kFirstAttackReleaseEnvelope = 2;
constexpr int kFirstClockOnlyLfo = 2;
} // namespace

ModulationMatrix::ModulationMatrix()
{
    // Each LFO has its own random sequence, the same in every voice, so a patch sounds alike
    // whichever voice plays it.
    for (int k = 0; k < kNumLfos; ++k)
    {
        lfos[k].seed = static_cast<uint32_t> (k);
        lfos[k].updateRate (bpm);
    }
}

void ModulationMatrix::setSampleRate (double newSampleRate) noexcept
{
    if (newSampleRate <= 0.0)
        return;

    sampleRate = newSampleRate;
    for (auto& env : envelopes)
        env.envelope.setSampleRate (newSampleRate);
}

void ModulationMatrix::setBPM (double newBpm) noexcept
{
    bpm = std::clamp (newBpm, kMinBpm, kMaxBpm);
    for (auto& lfo : lfos)
        lfo.updateRate (bpm);
}

void ModulationMatrix::setGenericLFO (int lfo, int division, int wave, int phase, float depth, int target, int mode,
                                      bool sync, float speed) noexcept
{
    if (lfo < 0 || lfo >= kNumLfos)
        return;

    if (lfo >= kFirstClockOnlyLfo)
    {
        phase = 0;
        mode = GenericLfo::shared;
        sync = false;
    }

    lfos[lfo].setSettings (division, wave, phase, depth, target, mode, sync, speed, bpm);
}

void ModulationMatrix::setModEnvelope (int env, float depth, int target, float attack, float decay, float sustain,
                                       float release) noexcept
{
    if (env < 0 || env >= kNumEnvelopes)
        return;

    if (env >= kFirstAttackReleaseEnvelope)
    {
        decay = kAttackReleaseDecaySeconds;
        sustain = kAttackReleaseSustain;
    }

    envelopes[env].setSettings (depth, target, attack, decay, sustain, release);
}

void ModulationMatrix::noteStarted() noexcept
{
    for (auto& lfo : lfos)
        lfo.restart();
    for (auto& env : envelopes)
        env.noteOn();
}

void ModulationMatrix::noteReleased() noexcept
{
    for (auto& env : envelopes)
        env.noteOff();
}

void ModulationMatrix::hardStopped() noexcept
{
    for (auto& env : envelopes)
        env.hardStop();
}

void ModulationMatrix::followSharedClock (const SharedLfoClock& clock, int sampleIndex) noexcept
{
    for (int k = 0; k < kNumLfos; ++k)
        if (lfos[k].mode == GenericLfo::shared)
            lfos[k].followClock (clock.phase[k] + clock.increment[k] * sampleIndex);
}

void ModulationMatrix::calculateGenericLFOModulations (VoiceModulation& sums) noexcept
{
    sums.clear();
    sumsWritten = false;
    for (auto& lfo : lfos)
    {
        const float output = lfo.evaluate();
        if (std::abs (lfo.depth) > kMinVoiceDepth)
        {
            sums.addTarget (lfo.target, output * lfo.depth);
            sumsWritten = true;
        }
    }
}

bool ModulationMatrix::isUnheardShared (const GenericLfo& lfo) noexcept
{
    return lfo.mode == GenericLfo::shared && (lfo.depth == 0.0f || lfo.target == 0);
}

void ModulationMatrix::followSharedClockWhereHeard (const SharedLfoClock& clock, int sampleIndex) noexcept
{
    for (int k = 0; k < kNumLfos; ++k)
        if (lfos[k].mode == GenericLfo::shared && ! isUnheardShared (lfos[k]))
            lfos[k].followClock (clock.phase[k] + clock.increment[k] * sampleIndex);
}

void ModulationMatrix::calculateHeardLFOModulations (VoiceModulation& sums) noexcept
{
    if (sumsWritten)
    {
        sums.clear();
        sumsWritten = false;
    }
    for (auto& lfo : lfos)
    {
        if (isUnheardShared (lfo))
            continue;
        const float output = lfo.evaluate();
        if (std::abs (lfo.depth) > kMinVoiceDepth)
        {
            sums.addTarget (lfo.target, output * lfo.depth);
            sumsWritten = true;
        }
    }
}

void ModulationMatrix::settleUnheardSharedLfos (const SharedLfoClock& clock, int lastSampleIndex) noexcept
{
    for (int k = 0; k < kNumLfos; ++k)
    {
        if (! isUnheardShared (lfos[k]))
            continue;
        lfos[k].followClock (clock.phase[k] + clock.increment[k] * lastSampleIndex);
        lfos[k].evaluate();
    }
}

void ModulationMatrix::calculateModEnvelopeModulations (VoiceModulation& sums) noexcept
{
    for (auto& env : envelopes)
    {
        const float level = env.step();
        if (std::abs (env.depth) > kMinVoiceDepth)
        {
            sums.addTarget (env.target, level * env.depth);
            sumsWritten = true;
        }
    }
}

void ModulationMatrix::advanceLfos (bool followsSharedClock) noexcept
{
    for (auto& lfo : lfos)
    {
        if (followsSharedClock && lfo.mode == GenericLfo::shared)
            continue;
        lfo.advance (sampleRate);
    }
}

FXModulation ModulationMatrix::getVoiceFXModulation() const noexcept
{
    FXModulation result;
    for (const auto& lfo : lfos)
        if (lfo.mode != GenericLfo::shared)
            result.addTarget (lfo.target, lfo.value * lfo.depth);
    for (const auto& env : envelopes)
        result.addTarget (env.target, env.lastValue * env.depth);
    return result;
}

FXModulation ModulationMatrix::getSharedFXModulation (const SharedLfoClock* clock) const noexcept
{
    FXModulation result;
    if (clock == nullptr)
        return result;

    for (int k = 0; k < kNumLfos; ++k)
    {
        const auto& lfo = lfos[k];
        if (lfo.mode == GenericLfo::shared)
            result.addTarget (lfo.target, lfo.waveAtClockPosition (clock->phase[k]) * lfo.depth);
    }
    return result;
}

void ModulationMatrix::writeDisplay (SharedDisplayRecord& record) const noexcept
{
    for (int k = 0; k < kNumLfos; ++k)
    {
        record.lfoCycles[k] = lfos[k].displayCycles;
        record.lfoPhase[k] = lfos[k].displayPhase;
        record.lfoGain[k] = lfos[k].gain;
    }
    for (int k = 0; k < kNumEnvelopes; ++k)
    {
        record.envValue[k] = envelopes[k].lastValue;
        record.envReleaseLevel[k] = envelopes[k].releaseLevel;
        record.envStage[k] = envelopes[k].displayStage;
    }
}
