/*
 * Drives a voice's LFOs and modulation envelopes from settings and note events, and works out
 * which field of the voice's sums each one adds into. The setters rebuild routes and lists only on
 * a change that affects them, so the per-sample calls in the header just walk them. For a render
 * loop, claimSharedWaves comes before a block's samples; stepUnroutedEnvelopes and
 * settleSharedLfos come after them, so that the effects and the display read values of the block's
 * end.
 */
#include "dsp/ModulationMatrix.h"

#include "dsp/SharedDisplayRecord.h"

#include <algorithm>
#include <cmath>

namespace
{
// The fastest tempo the processor follows; a synced LFO then cycles at most 67 times a second.
constexpr double kMaxBpm = 999.0;

// Depths this small add nothing to the voice: a switched-off LFO costs no dispatch per sample.
constexpr float kMinVoiceDepth = 0.001f;

// The attack-release envelopes skip their decay at full sustain.
constexpr float kAttackReleaseDecaySeconds = 0.001f;
constexpr float kAttackReleaseSustain = 1.0f;
// Both indices count from 0, so 2 means the third of four.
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
    // The lists and routes start out empty and are built here from the default settings.
    updateRouting();
}

void ModulationMatrix::setSampleRate (double newSampleRate) noexcept
{
    if (newSampleRate <= 0.0)
        return;

    sampleRate = newSampleRate;
    lfoStepsPrepared = false;
    for (auto& env : envelopes)
        env.envelope.setSampleRate (newSampleRate);
    // Each envelope has to step again at the new rate before it can count as resting.
    restingEnvelopes = 0;
}

void ModulationMatrix::setBPM (double newBpm) noexcept
{
    // As slow as the host goes, as the shared clock and the LFO picture follow it; a tempo that is
    // no positive number leaves the last one.
    if (! (newBpm > 0.0 && std::isfinite (newBpm)))
        return;

    bpm = std::min (newBpm, kMaxBpm);
    lfoStepsPrepared = false;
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

    auto& changed = lfos[lfo];
    // The old values are compared with what setSettings stored, not with the arguments, so an
    // argument that ends up as the same stored value rebuilds no routes.
    const float oldDepth = changed.depth;
    const int oldTarget = changed.target;
    const int oldMode = changed.mode;
    changed.setSettings (division, wave, phase, depth, target, mode, sync, speed, bpm);
    lfoStepsPrepared = false;
    sharedTables[lfo] = nullptr; // claimed for the settings it had
    if (changed.depth != oldDepth || changed.target != oldTarget || changed.mode != oldMode)
        updateRouting();
    else
        updateSineLists(); // the wave may have changed
}

void ModulationMatrix::updateSineLists() noexcept
{
    numClockSineLfos = numFreeSineLfos = 0;
    for (int k = 0; k < kNumLfos; ++k)
    {
        const auto& lfo = lfos[k];
        if (! lfo.hearsSine())
            continue;
        // The free list takes every heard sine, the clock list only those outside Shared mode.
        // With heard sines on LFO 0 (Shared) and LFO 1 (not Shared), the free list is {0, 1} and
        // the clock list {1}.
        freeSineLfos[numFreeSineLfos++] = k;
        if (lfo.mode != GenericLfo::shared)
            clockSineLfos[numClockSineLfos++] = k;
    }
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

    auto& changed = envelopes[env];
    const float oldDepth = changed.depth;
    const int oldTarget = changed.target;
    changed.setSettings (depth, target, attack, decay, sustain, release);
    // A resting envelope is not stepped, so with the bit left set a new sustain level would never
    // reach lastValue.
    restingEnvelopes &= ~(1u << env);
    if (changed.depth != oldDepth || changed.target != oldTarget)
        updateRouting();
}

ModulationMatrix::Route ModulationMatrix::routeOf (float depth, int target) noexcept
{
    // The sign of the depth does not matter here: -0.5 gets a route if its target has one, while
    // 0.0005 gets none and adds nothing.
    return std::abs (depth) > kMinVoiceDepth ? VoiceModulation::destinationOf (target) : nullptr;
}

void ModulationMatrix::updateRouting() noexcept
{
    numClockedLfos = numOwnLfos = numEvaluatedLfos = 0;
    for (int k = 0; k < kNumLfos; ++k)
    {
        const auto& lfo = lfos[k];
        lfoRoutes[k] = routeOf (lfo.depth, lfo.target);
        // This test is narrower than a missing route. A Shared-mode LFO at depth 0.0005 with a
        // target other than 0 has no route but stays on the lists; only a depth of exactly 0 or
        // target 0 takes it off. LFOs in other modes are listed whether heard or not.
        if (isUnheardShared (lfo))
            continue;
        evaluatedLfos[numEvaluatedLfos++] = k;
        if (lfo.mode == GenericLfo::shared)
            clockedLfos[numClockedLfos++] = k;
        else
            ownLfos[numOwnLfos++] = k;
    }
    anyEnvelopeRouted = false;
    updateSineLists();
    for (int k = 0; k < kNumEnvelopes; ++k)
    {
        envelopeRoutes[k] = routeOf (envelopes[k].depth, envelopes[k].target);
        anyEnvelopeRouted = anyEnvelopeRouted || envelopeRoutes[k] != nullptr;
    }

    float VoiceModulation::* fields[kNumLfos + kNumEnvelopes] {};
    int numFields = 0;
    uint64_t targets = 0;
    const auto collect = [&] (Route route, int target)
    {
        if (route == nullptr)
            return;
        fields[numFields++] = route->field;
        // The shift needs a target below 64, though an envelope's target may go up to 85, so a
        // target of 64 or more must have no route and leave at the check above. Two sources on one
        // target make two entries in fields but set one bit; clearing a field twice does no harm.
        targets |= uint64_t { 1 } << target;
    };
    for (int k = 0; k < kNumLfos; ++k)
        collect (lfoRoutes[k], lfos[k].target);
    for (int k = 0; k < kNumEnvelopes; ++k)
        collect (envelopeRoutes[k], envelopes[k].target);

    // With the same fields in the same order, the next partial clear still covers all that was
    // written. Otherwise the flag stays set until a full clear, even if a later change brings the
    // old routes back.
    if (numFields != numRoutedFields || ! std::equal (fields, fields + numFields, routedFields))
        sumsUnknown = true;
    std::copy (fields, fields + numFields, routedFields);
    numRoutedFields = numFields;
    routedTargets = targets;
    // Until that clear, leftovers may sit in any field, so mayModulate has to answer yes for every
    // target.
    if (sumsUnknown)
        writableTargets = ~uint64_t { 0 };
}

void ModulationMatrix::noteStarted() noexcept
{
    // Held levels are about to move; a bit left set would make envelopeLevel return the old
    // lastValue for the whole note.
    restingEnvelopes = 0;
    for (auto& lfo : lfos)
        lfo.restart();
    for (auto& env : envelopes)
        env.noteOn();
}

void ModulationMatrix::noteReleased() noexcept
{
    restingEnvelopes = 0;
    for (auto& env : envelopes)
        env.noteOff();
}

void ModulationMatrix::hardStopped() noexcept
{
    restingEnvelopes = 0;
    for (auto& env : envelopes)
        env.hardStop();
}

void ModulationMatrix::stepUnroutedEnvelopes (int numSamples) noexcept
{
    // Patches often leave several envelopes at the same times, started together: one that moves
    // exactly as one before it takes that one's result instead of stepping on its own.
    int leaderOf[kNumEnvelopes] {};
    unsigned moving = 0;
    // Pairing has a pass of its own, while no envelope has moved yet. Once a leader had stepped,
    // movesAs would compare its new state with a follower's old one.
    for (int k = 0; k < kNumEnvelopes; ++k)
    {
        if (envelopeRoutes[k] != nullptr || (restingEnvelopes & (1u << k)) != 0)
            continue;
        leaderOf[k] = k;
        for (int j = 0; j < k; ++j)
        {
            if ((moving & (1u << j)) != 0 && leaderOf[j] == j && envelopes[k].movesAs (envelopes[j]))
            {
                // Only envelopes that step themselves are taken as leaders, so there are no
                // chains: if 0, 2 and 3 move alike and 1 differs, both 2 and 3 follow 0.
                leaderOf[k] = j;
                break;
            }
        }
        moving |= 1u << k;
    }

    for (int k = 0; k < kNumEnvelopes; ++k)
    {
        if ((moving & (1u << k)) == 0)
            continue;
        const int leader = leaderOf[k];
        bool rests;
        if (leader == k)
        {
            rests = envelopes[k].stepUntilResting (numSamples);
        }
        else
        {
            envelopes[k].moveAs (envelopes[leader]);
            // A leader has a lower index, so it has already stepped in this pass. Its bit was
            // clear on entry; if set now, it came to rest during this run, and so did its
            // follower.
            rests = (restingEnvelopes & (1u << leader)) != 0;
        }
        if (rests)
            restingEnvelopes |= 1u << k;
    }
}

void ModulationMatrix::followSharedClock (const SharedLfoClock& clock, int sampleIndex) noexcept
{
    for (int k = 0; k < kNumLfos; ++k)
        if (lfos[k].mode == GenericLfo::shared)
            lfos[k].followClock (clock.phase[k] + clock.increment[k] * sampleIndex);
}

void ModulationMatrix::calculateGenericLFOModulations (VoiceModulation& sums, const double* sines) noexcept
{
    sums.clear();
    sumsUnknown = false;
    writableTargets = routedTargets;
    // The bits in sineLfos must come from the collectSineAngles call that produced these sines.
    // The pointer moves on only for marked LFOs: with bits 0 and 2 set, LFO 0 takes sines[0] and
    // LFO 2 takes sines[1].
    const unsigned given = sines != nullptr ? sineLfos : 0u;
    for (int k = 0; k < kNumLfos; ++k)
    {
        const float output = (given & (1u << k)) != 0 ? lfos[k].evaluateWithSine (*sines++) : lfos[k].evaluate();
        addRouted (sums, lfoRoutes[k], output, lfos[k].depth);
    }
}

bool ModulationMatrix::isUnheardShared (const GenericLfo& lfo) noexcept
{
    return lfo.mode == GenericLfo::shared && (lfo.depth == 0.0f || lfo.target == 0);
}

void ModulationMatrix::claimSharedWaves (const SharedLfoClock& clock, SharedLfoWaves* waves) noexcept
{
    // Last block's tables are dropped first, so without a wave record each LFO works out its own
    // wave.
    std::fill (std::begin (sharedTables), std::end (sharedTables), nullptr);
    if (waves == nullptr)
        return;
    for (int n = 0; n < numClockedLfos; ++n)
    {
        const int k = clockedLfos[n];
        const auto& lfo = lfos[k];
        sharedTables[k] = waves->claim (k, { clock.phase[k], clock.increment[k], lfo.startPhase, lfo.wave, lfo.seed });
    }
}

void ModulationMatrix::settleSharedLfos (const SharedLfoClock& clock, int lastSampleIndex) noexcept
{
    for (int k = 0; k < kNumLfos; ++k)
    {
        if (lfos[k].mode != GenericLfo::shared)
            continue;
        lfos[k].followClock (clock.phase[k] + clock.increment[k] * lastSampleIndex);
        // The returned output is dropped; the call is made for the values it leaves in the LFO.
        lfos[k].evaluate();
    }
}

FXModulation ModulationMatrix::getVoiceFXModulation() const noexcept
{
    FXModulation result;
    // Shared-mode LFOs are left out because getSharedFXModulation reports them; adding them here
    // too would count them twice.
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
        // The wave is read from the clock's position rather than from lfo.value, so it does not
        // depend on where this voice last placed the LFO.
        if (lfo.mode == GenericLfo::shared)
            result.addTarget (lfo.target, lfo.waveAtClockPosition (clock->phase[k]) * lfo.depth);
    }
    return result;
}

void ModulationMatrix::writeDisplay (SharedDisplayRecord& record) const noexcept
{
    for (int k = 0; k < kNumLfos; ++k)
    {
        // Relaxed stores keep each value whole but set no order between them, so a reader may see
        // a new phase beside an old gain.
        record.lfoCycles[k].store (lfos[k].displayCycles, std::memory_order_relaxed);
        record.lfoPhase[k].store (lfos[k].displayPhase, std::memory_order_relaxed);
        record.lfoGain[k].store (lfos[k].gain, std::memory_order_relaxed);
    }
    for (int k = 0; k < kNumEnvelopes; ++k)
    {
        record.envValue[k].store (envelopes[k].lastValue, std::memory_order_relaxed);
        record.envReleaseLevel[k].store (envelopes[k].releaseLevel, std::memory_order_relaxed);
        record.envStage[k].store (envelopes[k].displayStage, std::memory_order_relaxed);
    }
}
