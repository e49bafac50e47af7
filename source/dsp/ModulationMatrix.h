#pragma once

#include "dsp/FXModulation.h"
#include "dsp/ModEnvelope.h"
#include "dsp/SharedLfoClock.h"
#include "dsp/SharedLfoWaves.h"
#include "dsp/VoiceLfo.h"
#include "dsp/VoiceModulation.h"

#include <cstdint>

struct SharedDisplayRecord;

// The modulation sources of one voice, four LFOs and four modulation envelopes, and the routing of
// their outputs into the voice's per-sample sums and the block's effect modulation. The voice
// drives it from its note events and its render loop.
class ModulationMatrix
{
public:
    static constexpr int kNumLfos = 4;
    static constexpr int kNumEnvelopes = 4;

    ModulationMatrix();

    void setSampleRate (double newSampleRate) noexcept;

    // Tempo for the synced LFOs, clamped to 20..999 BPM; rates follow at once.
    void setBPM (double newBpm) noexcept;

    // LFO 3 and 4 have no mode, phase or sync settings: they always run free on the shared clock.
    void setGenericLFO (int lfo, int division, int wave, int phase, float depth, int target, int mode, bool sync,
                        float speed) noexcept;

    // Envelopes 3 and 4 are attack-release shapes: they rise to 1, hold and fall.
    void setModEnvelope (int env, float depth, int target, float attack, float decay, float sustain,
                         float release) noexcept;

    // A fresh note (not a legato glide): LFOs outside Shared mode and every envelope restart.
    void noteStarted() noexcept;
    // The key is let go: the envelopes release, the LFOs run on.
    void noteReleased() noexcept;
    // The voice is cut off: the envelopes drop to idle at 0.
    void hardStopped() noexcept;

    // Puts the Shared-mode LFOs where the shared clock is at a sample of the block.
    void followSharedClock (const SharedLfoClock& clock, int sampleIndex) noexcept;

    // Clears the sums and adds every LFO's output into them.
    void calculateGenericLFOModulations (VoiceModulation& sums, const double* sines = nullptr) noexcept;

    // The same two steps for a voice's render loop, called together for each sample. It passes
    // over the Shared-mode LFOs that nothing listens to and reads only the wave of those that are
    // heard; settleSharedLfos places every Shared-mode LFO once, at the block's last sample, where
    // the display and the effects read them. The sums must be the same record on every call: only
    // the fields that were written are cleared.
    void followSharedClockWhereHeard (const SharedLfoClock& clock, int sampleIndex) noexcept;
    // Once a block, before its samples: with a wave record shared by the voices of a processor,
    // a wave that another voice already worked out for the same block and settings is read back
    // from it. Settings changed afterwards leave the rest of the block to this voice alone.
    void claimSharedWaves (const SharedLfoClock& clock, SharedLfoWaves* waves) noexcept;
    void calculateHeardLFOModulations (VoiceModulation& sums, const double* sines = nullptr) noexcept;
    void settleSharedLfos (const SharedLfoClock& clock, int lastSampleIndex) noexcept;

    // The angles whose sines the next calculateHeardLFOModulations (with a shared clock) or
    // calculateGenericLFOModulations (without) works out, in the order it does; returns how many.
    // A caller that works out the sines of several voices at once hands them to that call, which
    // then takes them in this order instead of working them out one by one.
    int collectSineAngles (bool followsSharedClock, double* angles) noexcept;

    // Steps every envelope by one sample and adds its output into the sums.
    void calculateModEnvelopeModulations (VoiceModulation& sums) noexcept;

    // The same split in two for a voice's render loop, which gives the same sums and envelopes:
    // on every sample the envelopes routed to a voice setting, and once at the end of a block of
    // that many samples those that add to no voice setting (only the effects and the display read
    // them, and only between blocks), stepped in one go.
    void calculateRoutedEnvelopeModulations (VoiceModulation& sums) noexcept;
    void stepUnroutedEnvelopes (int numSamples) noexcept;

    // Whether the sums may hold anything but 0 at any of a set of voice targets (bit t for target
    // t): only the targets of the sources routed to the voice are ever written.
    bool mayModulate (uint64_t targets) const noexcept { return (writableTargets & targets) != 0; }
    // Those of a set of voice targets whose sums may hold anything but 0, as bits.
    uint64_t modulatedAmong (uint64_t targets) const noexcept { return writableTargets & targets; }
    static constexpr uint64_t targetBits (int first, int last) noexcept
    {
        return ((~uint64_t { 0 }) >> (63 - last)) & ((~uint64_t { 0 }) << first);
    }

    // One sample forward. LFOs that follow a shared clock are placed by it instead.
    void advanceLfos (bool followsSharedClock) noexcept
    {
        if (! followsSharedClock)
        {
            for (auto& lfo : lfos)
                lfo.advance (sampleRate);
            return;
        }

        // Only the LFOs outside Shared mode run their own phase; every one of them is visited, heard
        // or not, since its mode gain and display move on. Their steps move only with the setters
        // below, so they are made again only after one of those.
        if (! lfoStepsPrepared)
        {
            for (auto& lfo : lfos)
                lfo.prepareStep (sampleRate);
            lfoStepsPrepared = true;
        }
        for (int n = 0; n < numOwnLfos; ++n)
            lfos[ownLfos[n]].advanceByPreparedStep();
    }

    // This voice's own contribution to the effects: its LFOs outside Shared mode and its envelopes.
    FXModulation getVoiceFXModulation() const noexcept;
    // The Shared-mode LFOs at the clock's current position; the same in every voice.
    FXModulation getSharedFXModulation (const SharedLfoClock* clock) const noexcept;

    // Copies what the editor's LFO and envelope views show.
    void writeDisplay (SharedDisplayRecord& record) const noexcept;

    GenericLfo lfos[kNumLfos];
    ModEnvelope envelopes[kNumEnvelopes];
    double bpm = 120.0;
    double sampleRate = 44100.0;

private:
    static bool isUnheardShared (const GenericLfo& lfo) noexcept;

    // The field a source adds into, fixed by its depth and target until they change: none when
    // the depth is too small to count or the target is not a voice setting.
    using Route = const VoiceModulation::Destination*;
    static Route routeOf (float depth, int target) noexcept;
    static void addRouted (VoiceModulation& sums, Route route, float output, float depth) noexcept
    {
        // The same operations, in the same order, as VoiceModulation::addTarget (target, output * depth).
        if (route != nullptr)
            sums.*route->field += (output * depth) * route->scale;
    }

    // Works out the routes and which LFOs the render loop visits; run whenever a depth, target or
    // mode changes, which happens only through setGenericLFO and setModEnvelope.
    void updateRouting() noexcept;

    // Envelope k's level on this sample: stepped, or held while it rests.
    float envelopeLevel (int k) noexcept
    {
        auto& env = envelopes[k];
        const unsigned bit = 1u << k;
        if ((restingEnvelopes & bit) != 0)
            return env.lastValue;
        const float level = env.step();
        if (env.isResting())
            restingEnvelopes |= bit;
        return level;
    }

    Route lfoRoutes[kNumLfos] {};
    Route envelopeRoutes[kNumEnvelopes] {};

    // The LFOs that the render loop visits, in index order so the sums add up in the same order
    // as over all four: those that follow the shared clock and are heard, those that run their
    // own phase (every mode but Shared), and both together.
    int clockedLfos[kNumLfos] {};
    int numClockedLfos = 0;
    int ownLfos[kNumLfos] {};
    int numOwnLfos = 0;
    int evaluatedLfos[kNumLfos] {};
    int numEvaluatedLfos = 0;

    // Bit k: LFO k's sine was collected by collectSineAngles, to be handed back.
    unsigned sineLfos = 0;
    // The LFOs whose wave is a heard sine, in index order: those collectSineAngles may collect
    // with the shared clock (outside Shared mode, whose heard LFOs take their wave from the clock)
    // and without it. Made again whenever a setting changes.
    int clockSineLfos[kNumLfos] {};
    int numClockSineLfos = 0;
    int freeSineLfos[kNumLfos] {};
    int numFreeSineLfos = 0;
    void updateSineLists() noexcept;

    // The wave of each heard Shared-mode LFO at the sample that followSharedClockWhereHeard placed
    // it on; its gain is 1, so this is its output.
    float sharedWaves[kNumLfos] {};
    // The tables of the shared record this voice reads this block, by LFO; none outside it.
    SharedLfoWaves::Table* sharedTables[kNumLfos] {};

    // The fields the routed sources write, which are all a clear has to set back to 0, and their
    // targets as bits. After a change of routes the sums may still hold what the old routes
    // wrote, so the next clear is a full one.
    float VoiceModulation::* routedFields[kNumLfos + kNumEnvelopes] {};
    int numRoutedFields = 0;
    uint64_t routedTargets = 0;
    uint64_t writableTargets = ~uint64_t { 0 };
    bool sumsUnknown = true;

    // Bit k: envelope k holds still (see ModEnvelope::isResting) and is not stepped until its
    // settings or the note change.
    unsigned restingEnvelopes = 0;
    static constexpr unsigned kAllEnvelopes = (1u << kNumEnvelopes) - 1;
    bool anyEnvelopeRouted = false;

    // Whether every LFO's step is made for its rate and the sample rate (see advanceLfos); the rates
    // move only with setSampleRate, setBPM and setGenericLFO.
    bool lfoStepsPrepared = false;
};

// The per-sample steps are defined here so that the voice's render loop can compile them into
// itself.
inline void ModulationMatrix::followSharedClockWhereHeard (const SharedLfoClock& clock, int sampleIndex) noexcept
{
    for (int n = 0; n < numClockedLfos; ++n)
    {
        const int k = clockedLfos[n];
        // The wave is a function of the clock position and the wave settings alone, so a value
        // the table holds for this block is exactly the one this LFO would work out.
        auto* table = sharedTables[k];
        const bool tabled = table != nullptr && sampleIndex < SharedLfoWaves::kSamples;
        if (tabled && table->filledIn[sampleIndex] == table->generation)
        {
            sharedWaves[k] = table->values[sampleIndex];
            continue;
        }
        auto& lfo = lfos[k];
        lfo.followClock (clock.phase[k] + clock.increment[k] * sampleIndex);
        sharedWaves[k] = lfo.waveValue();
        if (tabled)
        {
            table->values[sampleIndex] = sharedWaves[k];
            table->filledIn[sampleIndex] = table->generation;
        }
    }
}

inline int ModulationMatrix::collectSineAngles (bool followsSharedClock, double* angles) noexcept
{
    const int* listed = followsSharedClock ? clockSineLfos : freeSineLfos;
    const int numListed = followsSharedClock ? numClockSineLfos : numFreeSineLfos;
    int count = 0;
    unsigned collected = 0;
    for (int n = 0; n < numListed; ++n)
    {
        const int k = listed[n];
        const auto& lfo = lfos[k];
        if (! lfo.wantsSine()) // a one-shot that has ended
            continue;
        angles[count++] = lfo.cycleAngle();
        collected |= 1u << k;
    }
    sineLfos = collected;
    return count;
}

inline void ModulationMatrix::calculateHeardLFOModulations (VoiceModulation& sums, const double* sines) noexcept
{
    if (sumsUnknown)
    {
        sums.clear();
        sumsUnknown = false;
        writableTargets = routedTargets;
    }
    else
    {
        for (int n = 0; n < numRoutedFields; ++n)
            sums.*routedFields[n] = 0.0f;
    }

    const unsigned given = sines != nullptr ? sineLfos : 0u;
    for (int n = 0; n < numEvaluatedLfos; ++n)
    {
        const int k = evaluatedLfos[n];
        auto& lfo = lfos[k];
        // A heard Shared-mode LFO has a gain of 1, so its output is its wave; its position,
        // display and effect values are settled once at the end of the block.
        float output;
        if (lfo.mode == GenericLfo::shared)
            output = sharedWaves[k];
        else if ((given & (1u << k)) != 0)
            output = lfo.evaluateWithSine (*sines++);
        else
            output = lfo.evaluate();
        addRouted (sums, lfoRoutes[k], output, lfo.depth);
    }
}

inline void ModulationMatrix::calculateRoutedEnvelopeModulations (VoiceModulation& sums) noexcept
{
    if (! anyEnvelopeRouted)
        return;

    for (int k = 0; k < kNumEnvelopes; ++k)
    {
        if (envelopeRoutes[k] == nullptr)
            continue;
        addRouted (sums, envelopeRoutes[k], envelopeLevel (k), envelopes[k].depth);
    }
}

inline void ModulationMatrix::calculateModEnvelopeModulations (VoiceModulation& sums) noexcept
{
    // Resting envelopes that add to nothing have nothing to do: the common case of a patch
    // without modulation envelopes, once they have settled.
    if (restingEnvelopes == kAllEnvelopes && ! anyEnvelopeRouted)
        return;

    for (int k = 0; k < kNumEnvelopes; ++k)
    {
        addRouted (sums, envelopeRoutes[k], envelopeLevel (k), envelopes[k].depth);
    }
}
