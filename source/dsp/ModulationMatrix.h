#pragma once

#include "dsp/FXModulation.h"
#include "dsp/ModEnvelope.h"
#include "dsp/VoiceLfo.h"
#include "dsp/VoiceModulation.h"

struct SharedDisplayRecord;
struct SharedLfoClock;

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
    void calculateGenericLFOModulations (VoiceModulation& sums) noexcept;

    // The same two steps for a voice's render loop, which passes over the Shared-mode LFOs that
    // nothing listens to: they add nothing, and settleUnheardSharedLfos places them once, at the
    // block's last sample, where the display and the effects read them. The sums must be the same
    // record on every call: they are cleared only when something was added to them.
    void followSharedClockWhereHeard (const SharedLfoClock& clock, int sampleIndex) noexcept;
    void calculateHeardLFOModulations (VoiceModulation& sums) noexcept;
    void settleUnheardSharedLfos (const SharedLfoClock& clock, int lastSampleIndex) noexcept;

    // Steps every envelope by one sample and adds its output into the sums.
    void calculateModEnvelopeModulations (VoiceModulation& sums) noexcept;

    // One sample forward. LFOs that follow a shared clock are placed by it instead.
    void advanceLfos (bool followsSharedClock) noexcept;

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

    // Whether anything was added to the sums since they were last cleared: sums that are still
    // all zero need no clearing, which spares the voice a full clear on every sample of a patch
    // without voice modulation.
    bool sumsWritten = true;
};
