#include "processor/PluginProcessor.h"

#include "dsp/SameBits.h"
#include "dsp/SynthSound.h"
#include "dsp/SynthVoice.h"
#include "editor/PluginEditor.h"
#include "processor/BoundedXml.h"
#include "processor/EffectsChain.h"
#include "processor/PlayableRate.h"
#include "processor/PresetManager.h"
#include "processor/StoredValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
constexpr int kNumVoices = 16;
constexpr const char* kInitialPresetId = "3fae9aea";

// While the preset manager holds the lock, the block queues at most this many short events.
constexpr int kMaxQueuedMidiEvents = 256;
// Enough for the queue above and for a busy block of host, keyboard and arpeggiator MIDI.
constexpr int kMidiReserveBytes = 65536;

constexpr double kTransitionSeconds = 0.01;

// The fastest tempo followed, beyond any music (a sixteenth lasts 15 ms), and the one the voices'
// synced LFOs already stop at. A faster host tempo is followed as this one: every
// arpeggiator step and LFO cycle stays as long as at a tempo a musician can set, so no tempo makes
// a block cost more than it does here.
constexpr double kFastestTempoBpm = 999.0;

// Parameters that the oscillator randomiser puts back to their defaults before it rolls the dice.
constexpr EP kOscFilterResetOrder[] = {
    osc1Wave, osc1Coarse, osc1Fine, osc1Unison, osc1Mix,
    osc2Wave, osc2Coarse, osc2Fine, osc2Unison, osc2Mix,
    osc3Wave, osc3Coarse, osc3Fine, osc3Unison, osc3Mix,
    noiseType, noiseAttack, noiseDecay, noiseHighpass, noiseMix,
    ampAttack, ampDecay, ampSustain, ampRelease,
    drift, phaseRandom, unison,
    f1Cutoff, f1Resonance, f1EnvMod, f1Type, f1Feedback, drive, f1Saturation,
    f1Attack, f1Decay, f1Sustain, f1Release,
    filterRouting, filterMix, f1Accent,
    f2Cutoff, f2Resonance, f2EnvMod, f2Type, f2Feedback, f2Drive, f2Saturation,
    f2Attack, f2Decay, f2Sustain, f2Release,
};

int countEvents (const juce::MidiBuffer& buffer)
{
    return buffer.getNumEvents();
}

// Held by the host's calls that remake or retire the memory the block and a preset change work in.
// They may wait: the audio thread and the preset manager only ever try the lock, and hold it for
// one block or one preset.
class WaitedBlockLock
{
public:
    explicit WaitedBlockLock (std::atomic<int>& blockLock) : lock (blockLock)
    {
        for (int expected = 0; ! lock.compare_exchange_weak (expected, 1, std::memory_order_acquire); expected = 0)
            std::this_thread::yield();
    }

    ~WaitedBlockLock() { lock.store (0, std::memory_order_release); }

private:
    std::atomic<int>& lock;

    JUCE_DECLARE_NON_COPYABLE (WaitedBlockLock)
};
} // namespace

SynthAudioProcessor::SynthAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (int i = 0; i < EP::count; ++i)
    {
        rawParameters[i] = apvts.getRawParameterValue (kBaseIds[i]);
        parameterObjects[i] = apvts.getParameter (kBaseIds[i]);
        if (parameterObjects[i] != nullptr)
            parameterBounds[i] = ParameterBounds::of (*parameterObjects[i]);
    }

    lfoRateParams[0] = rawParameters[lfo1Rate];
    lfoRateParams[1] = rawParameters[lfo2Rate];
    lfoSyncParams[0] = rawParameters[lfo1Sync];
    lfoSyncParams[1] = rawParameters[lfo2Sync];
    lfoSpeedParams[0] = rawParameters[lfo1Speed];
    lfoSpeedParams[1] = rawParameters[lfo2Speed];
    lfoSpeedParams[2] = rawParameters[lfo3Speed];
    lfoSpeedParams[3] = rawParameters[lfo4Speed];

    for (int i = 0; i < kNumVoices; ++i)
    {
        auto* voice = new SynthVoice (i);
        voice->displayRecord = &sharedDisplayRecord;
        voice->lfoClock = &sharedLfoClock;
        voice->lfoWaves = &sharedLfoWaves;
        synth.addVoice (voice);
    }
    synth.addSound (new SynthSound());

    // The queue belongs to the blocks alone, so that it is never touched by a host call that may
    // run beside one; reserved once, queuing never allocates.
    pendingMidi.ensureSize (kMidiReserveBytes);

    presetManager = std::make_unique<PresetManager> (*this);
    const int initial = presetManager->indexOfId (kInitialPresetId);
    if (initial >= 0)
        presetManager->loadPreset (initial);
}

SynthAudioProcessor::~SynthAudioProcessor() = default;

juce::AudioProcessorEditor* SynthAudioProcessor::createEditor()
{
    return new SynthAudioProcessorEditor (*this);
}

bool SynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

bool SynthAudioProcessor::isArpParameterId (const juce::String& id)
{
    return id == "arpEnable" || id == "arpChord" || id == "arpMode" || id == "arpRhythm"
        || id == "arpRate" || id == "arpOctaves" || id == "arpGate" || id == "arpLatch";
}

//==============================================================================
void SynthAudioProcessor::prepareToPlay (double hostSampleRate, int samplesPerBlock)
{
    // Never beside a block or a preset being applied, whichever threads the host uses: both work
    // in the memory remade here.
    const WaitedBlockLock lock (processingLock);

    // At a rate it does not play at, every block is silent; everything is still prepared, at the
    // nearest rate it plays at, so that nothing is left unmade or sized from a senseless number.
    playableRate = playablerate::contains (hostSampleRate);
    const double sampleRate = playablerate::nearest (hostSampleRate);

    for (auto* scratch : { &blockInputMidi, &voiceMidi, &arpScratchMidi, &controlCopies })
    {
        scratch->ensureSize (kMidiReserveBytes);
        scratch->clear();
    }

    synth.setCurrentPlaybackSampleRate (sampleRate);

    sharedDisplayRecord.sampleRate.store (sampleRate, std::memory_order_relaxed);
    sharedLfoClock.reset();

    delayLine.setMaximumDelayInSamples (EffectsProcessor::delayLineSamples (sampleRate));
    delayLine.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, samplesPerBlock), 2 });
    delayLine.reset();

    effects.prepare (sampleRate, samplesPerBlock);
    eq.prepare (sampleRate, samplesPerBlock, 2);
    limiter.prepare (sampleRate);

    synth.clearNotesAndStopVoices (false);
    chordArp.clearRunningState();
    bassline.resetAll();

    transitionGain.reset ((int) std::floor (sampleRate * kTransitionSeconds));
    transitionGain.setCurrentAndTargetValue (1.0f);
    transitionSilent = false;
    configured = {};
    pushedWhileResting = false;
    prepared = true;

    // A preset change that was fading out when the host re-prepared us asks for its fade again.
    presetManager->processorPrepared();
}

void SynthAudioProcessor::releaseResources()
{
    const WaitedBlockLock lock (processingLock);
    prepared = false;
}

void SynthAudioProcessor::reset()
{
    resetRequest = true;
}

void SynthAudioProcessor::panic()
{
    resetRequest = true;
}

//==============================================================================
void SynthAudioProcessor::queueMidiWhileLocked (const juce::MidiBuffer& midi)
{
    // Once events were lost, the queue is gone for this wait; only the pedal is kept.
    if (pendingMidiOverflowed)
    {
        pedalCarryOver.note (midi);
        return;
    }

    for (const auto metadata : midi)
    {
        if (metadata.numBytes > 3)
        {
            resetRequest = true;
            continue;
        }

        if (countEvents (pendingMidi) >= kMaxQueuedMidiEvents)
        {
            // Events were lost, note-offs perhaps among them: the reset that follows silences
            // everything, so nothing queued before or after the loss may sound after it. The pedal
            // still follows the player's foot: its last position in the wait is carried over.
            pedalCarryOver.note (pendingMidi);
            pedalCarryOver.note (midi);
            pendingMidi.clear();
            pendingMidiOverflowed = true;
            resetRequest = true;
            return;
        }

        pendingMidi.addEvent (metadata.data, metadata.numBytes, 0);
    }
}

void SynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    runBlock (buffer, midi, false);
}

void SynthAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The block runs as usual and only its output is dropped: a key released or a note ended by
    // all-notes-off during the bypass is over when the bypass ends, while a key held through it,
    // a latched chord and the arpeggiator's clock carry on as the player left them. It costs what
    // an ordinary block costs, and takes the block lock like one.
    runBlock (buffer, midi, true);
}

void SynthAudioProcessor::runBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    lastBlockIdle = false;
    if (! playableRate.load (std::memory_order_relaxed))
    {
        // Nothing plays at this rate; the next prepare at a rate that plays starts afresh, with
        // the pedal where the player's foot is.
        pedalCarryOver.note (midi);
        buffer.clear();
        midi.clear();
        spectrumTap.push (buffer);
        return;
    }

    int expected = 0;
    if (! processingLock.compare_exchange_strong (expected, 1, std::memory_order_acquire))
    {
        queueMidiWhileLocked (midi);
        buffer.clear();
        midi.clear();
        return;
    }

    // In the order the host sent it: the pedal as blocks that played nothing left it, what was
    // queued while a preset was applied, then the block's own MIDI, the older events first at the
    // first sample. A host may place an event before the block (VST3's offsets are signed) or
    // after its end: it plays at the first or the last sample rather than being lost.
    blockInputMidi.clear();
    pedalCarryOver.handOver (blockInputMidi);
    blockInputMidi.addEvents (pendingMidi, 0, -1, 0);
    pendingMidi.clear();
    pendingMidiOverflowed = false;
    const int lastSample = juce::jmax (numSamples, 1) - 1;
    for (const auto metadata : midi)
        blockInputMidi.addEvent (metadata.data, metadata.numBytes, juce::jlimit (0, lastSample, metadata.samplePosition));
    midi.clear();

    if (fadeInRequest.exchange (false))
    {
        transitionSilent = false;
        transitionGain.setCurrentAndTargetValue (0.0f);
        transitionGain.setTargetValue (1.0f);
    }
    if (fadeOutRequest.exchange (false))
        transitionGain.setTargetValue (0.0f);

    syncArpSettings();

    const double sampleRate = getSampleRate();

    if (transitionSilent)
    {
        // Whatever the arpeggiator makes of it, this MIDI reaches no voice; the pedal must still
        // follow the player's foot once the change ends.
        pedalCarryOver.note (blockInputMidi);
        if (arpLocked)
        {
            // The held keys, the latch and the arpeggiator's clock keep going under a locked arp.
            keyboardState.processNextMidiBuffer (blockInputMidi, 0, numSamples, true);
            arpScratchMidi.clear();
            chordArp.process (blockInputMidi, arpScratchMidi, numSamples, currentTempo, sampleRate);
            arpScratchMidi.clear();
            // Its note-ons were thrown away: it must sound them again once the output returns.
            chordArp.forgetSoundingNotes();
        }
        buffer.clear();
        spectrumTap.push (buffer);
        processingLock.store (0, std::memory_order_release);
        return;
    }

    const bool effectsReset = effectsResetRequest.exchange (false);
    const bool fullReset = resetRequest.exchange (false);
    if (fullReset)
        performFullReset();
    if (fullReset || effectsReset)
        resetOutputStages();
    if (stopNotesRequest.exchange (false))
    {
        synth.clearNotesAndStopVoices (true);
        chordArp.forgetSoundingNotes();
        bassline.resetRunningNote();
    }

    updateTempo();
    handleMidiControllers (blockInputMidi);
    updateLfoClockIncrements();

    const bool voicesResting = skipSilentWork && synth.allVoicesResting();
    updateVoiceParameters (voicesResting, configureVoices (voicesResting));

    buffer.clear();

    keyboardState.processNextMidiBuffer (blockInputMidi, 0, numSamples, true);
    voiceMidi.clear();
    chordArp.process (blockInputMidi, voiceMidi, numSamples, currentTempo, sampleRate);
    if (chordArp.takeFlushNotice())
        arpControls.releasePedals (voiceMidi);
    addControlCopies (arpControls, blockInputMidi, chordArp.enabled.load (std::memory_order_relaxed), numSamples);
    if (isStandalone())
    {
        const bool bassOn = basslineEnabled.load (std::memory_order_relaxed);
        bassline.renderBass (voiceMidi, numSamples, sampleRate, currentTempo, bassOn);
        addControlCopies (bassControls, voiceMidi, bassOn, numSamples);
    }

    // Resting voices that are given no MIDI would only be visited to find nothing to do.
    const bool silentVoices = voicesResting && voiceMidi.isEmpty();
    if (! silentVoices)
        synth.renderNextBlock (buffer, voiceMidi, 0, numSamples);
    voiceMidi.clear();

    for (int k = 0; k < 4; ++k)
    {
        sharedLfoClock.phase[k] += sharedLfoClock.increment[k] * numSamples;
        sharedLfoClock.displayPhase[k].store (sharedLfoClock.phase[k], std::memory_order_relaxed);
    }

    lastBlockIdle = applyEffects (buffer, silentVoices) && silentVoices;
    applyTransitionGain (buffer);
    if (bypassed)
        buffer.clear();
    spectrumTap.push (buffer);
    processingLock.store (0, std::memory_order_release);
}

void SynthAudioProcessor::addControlCopies (ChannelControlMirror& mirror, const juce::MidiBuffer& source,
                                            bool mirroring, int numSamples)
{
    // Gathered apart and then added, since the source may be the voices' MIDI itself.
    controlCopies.clear();
    mirror.process (source, controlCopies, mirroring, numSamples);
    voiceMidi.addEvents (controlCopies, 0, -1, 0);
    controlCopies.clear();
}

void SynthAudioProcessor::applyTransitionGain (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    if (transitionGain.isSmoothing() || transitionGain.getCurrentValue() != 1.0f)
    {
        auto* const* channels = buffer.getArrayOfWritePointers();
        for (int i = 0; i < numSamples; ++i)
        {
            const float gain = transitionGain.getNextValue();
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                channels[ch][i] *= gain;
        }
    }

    if (transitionGain.getTargetValue() == 0.0f && ! transitionGain.isSmoothing())
        transitionSilent = true;
}

void SynthAudioProcessor::performFullReset()
{
    keyboardState.reset();
    chordArp.clearRunningState();
    bassline.resetRunningNote();
    synth.clearNotesAndStopVoices (false);
}

void SynthAudioProcessor::resetOutputStages()
{
    delayLine.reset();
    effects.reset();
    eq.reset();
    limiter.resetGainState();
}

void SynthAudioProcessor::updateTempo()
{
    if (isStandalone())
    {
        currentTempo = standaloneTempo.load (std::memory_order_relaxed);
    }
    else if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
            if (const auto bpm = position->getBpm())
                // A host that reports no sensible tempo leaves the last one in force.
                if (std::isfinite (*bpm) && *bpm > 0.0)
                    currentTempo = std::min (*bpm, kFastestTempoBpm);
    }
    sharedDisplayRecord.bpm.store (currentTempo, std::memory_order_relaxed);
}

float SynthAudioProcessor::legalValue (EP slot) const noexcept
{
    return parameterBounds[slot].legal (rawParameters[slot]->load (std::memory_order_relaxed));
}

void SynthAudioProcessor::syncArpSettings()
{
    auto value = [this] (EP slot) { return legalValue (slot); };
    auto roundToInt = [] (float v) { return (int) std::nearbyint (v); }; // ties to even

    chordArp.enabled.store (value (arpEnable) > 0.5f, std::memory_order_relaxed);
    chordArp.chord.store (roundToInt (value (arpChord)), std::memory_order_relaxed);
    chordArp.mode.store (juce::jlimit (0, 12, roundToInt (value (arpMode))), std::memory_order_relaxed);
    chordArp.rhythm.store (juce::jlimit (0, 14, roundToInt (value (arpRhythm))), std::memory_order_relaxed);
    chordArp.rate.store (roundToInt (value (arpRate)), std::memory_order_relaxed);
    chordArp.octaves.store (juce::jlimit (1, 5, roundToInt (value (arpOctaves))), std::memory_order_relaxed);
    chordArp.gate.store (juce::jlimit (0.01f, 1.0f, value (arpGate) / 100.0f), std::memory_order_relaxed);
    chordArp.latch.store (value (arpLatch) > 0.5f, std::memory_order_relaxed);
}

void SynthAudioProcessor::handleMidiControllers (const juce::MidiBuffer& midiBuffer)
{
    for (const auto metadata : midiBuffer)
    {
        const auto message = metadata.getMessage();
        if (! message.isController())
            continue;

        const float x = juce::jlimit (0.0f, 1.0f, (float) message.getControllerValue() / 127.0f);
        auto set = [this, x] (EP slot)
        {
            if (auto* parameter = parameterObjects[slot])
                parameter->setValueNotifyingHost (x);
        };

        switch (message.getControllerNumber())
        {
            case 1:
            case 74: set (f1Cutoff); break;
            case 70: set (osc1Wave); set (osc2Wave); set (osc3Wave); break;
            case 71: set (f1Resonance); break;
            case 73: set (f1Attack); break;
            case 75: set (f1Decay); break;
            default: break;
        }
    }
}

void SynthAudioProcessor::updateLfoClockIncrements()
{
    const double sampleRate = getSampleRate();
    for (int k = 0; k < 4; ++k)
    {
        double hz = lfoSpeedParams[k]->load (std::memory_order_relaxed);
        if (k < 2 && lfoSyncParams[k]->load (std::memory_order_relaxed) > 0.5f)
        {
            const int division = legalIndex (lfoRateParams[k]->load (std::memory_order_relaxed), 14);
            hz = SynthVoice::calculateLFOFrequency (division, currentTempo);
        }
        sharedLfoClock.increment[k] = sampleRate > 0.0 && std::isfinite (hz) ? hz / sampleRate : 0.0;
    }
}

bool SynthAudioProcessor::configureVoices (bool voicesResting)
{
    const VoiceConfiguration now { voiceLimit.load (std::memory_order_relaxed), legalValue (mono) > 0.5f,
                                   legalValue (slide) };
    // The configuration only moves the voices when it changes.
    if (voicesResting && now.voiceLimit == configured.voiceLimit && now.mono == configured.mono
        && sameBits (now.slideMs, configured.slideMs))
        return false;

    synth.configure (now.voiceLimit, now.mono, now.slideMs);
    configured = now;
    return true;
}

void SynthAudioProcessor::refreshParameterCache()
{
    for (int i = 0; i < EP::count; ++i)
        if (rawParameters[i] != nullptr)
            parameterValues[i] = parameterBounds[i].legal (rawParameters[i]->load (std::memory_order_relaxed));
}

void SynthAudioProcessor::updateVoiceParameters (bool voicesResting, bool reconfigured)
{
    refreshParameterCache();

    // Voices that rest keep what they were given while resting; the same settings again would
    // change nothing in them.
    if (voicesResting && pushedWhileResting && ! reconfigured && sameBits (currentTempo, pushedTempo)
        && std::memcmp (parameterValues, pushedValues, sizeof (parameterValues)) == 0)
        return;

    pushVoiceParameters();
    std::memcpy (pushedValues, parameterValues, sizeof (parameterValues));
    pushedTempo = currentTempo;
    pushedWhileResting = voicesResting;
}

void SynthAudioProcessor::pushVoiceParameters()
{
    const auto& p = parameterValues;
    // Counts, choices and switches travel as floats in their own units; they are truncated.
    const auto asInt = [&p] (EP ep) { return (int) p[ep]; };

    for (int v = 0; v < synth.getNumVoices(); ++v)
    {
        auto* voice = dynamic_cast<SynthVoice*> (synth.getVoice (v));
        if (voice == nullptr)
            continue;

        voice->setBPM (currentTempo);
        voice->setGlobalOctave (asInt (globalOctave));
        voice->setPitchBendRange (asInt (pitchBendRange));
        voice->oscillators[0].tableIndex = juce::jlimit (0, 12, asInt (osc1Table));
        voice->oscillators[1].tableIndex = juce::jlimit (0, 12, asInt (osc2Table));
        voice->oscillators[2].tableIndex = juce::jlimit (0, 12, asInt (osc3Table));
        voice->setOscillator1 (p[osc1Wave], asInt (osc1Coarse), p[osc1Fine], p[osc1Unison], p[osc1Mix]);
        voice->setOscillator2 (p[osc2Wave], asInt (osc2Coarse), p[osc2Fine], p[osc2Unison], p[osc2Mix]);
        voice->setOscillator3 (p[osc3Wave], asInt (osc3Coarse), p[osc3Fine], p[osc3Unison], p[osc3Mix]);
        voice->setNoiseMix (p[noiseMix]);
        voice->setNoiseType (p[noiseType]);
        voice->setNoiseAttack (p[noiseAttack]);
        voice->setNoiseDecay (p[noiseDecay]);
        voice->setNoiseHighpass (p[noiseHighpass]);
        voice->setCutoff (p[f1Cutoff]);
        voice->setResonance (p[f1Resonance]);
        voice->setEnvMod (p[f1EnvMod]);
        voice->setAccent (p[f1Accent]);
        voice->setFilterType (asInt (f1Type));
        voice->setFilterFeedback (p[f1Feedback]);
        voice->setSaturationType (asInt (f1Saturation));
        voice->setFilterADSR (p[f1Attack], p[f1Decay], p[f1Sustain], p[f1Release]);
        voice->setCutoff2 (p[f2Cutoff]);
        voice->setResonance2 (p[f2Resonance]);
        voice->setEnvMod2 (p[f2EnvMod]);
        voice->setFilterType2 (asInt (f2Type));
        voice->setFilterFeedback2 (p[f2Feedback]);
        voice->setDrive2 (p[f2Drive]);
        voice->setSaturationType2 (asInt (f2Saturation));
        voice->setFilter2ADSR (p[f2Attack], p[f2Decay], p[f2Sustain], p[f2Release]);
        voice->setFilterRouting (asInt (filterRouting));
        voice->setFilterMix (p[filterMix]);
        voice->setAmpADSR (p[ampAttack], p[ampDecay], p[ampSustain], p[ampRelease]);
        voice->setDrive (p[drive]);
        voice->setVolume (p[volume]);
        voice->setDrift (p[drift]);
        voice->setPhaseRandom (p[phaseRandom]);
        voice->setUnison (p[unison]);

        // An LFO or envelope switched off keeps running with depth 0.
        voice->setGenericLFO (0, asInt (lfo1Rate), asInt (lfo1Wave), asInt (lfo1Phase), p[lfo1Depth] * p[lfo1Enable],
                              asInt (lfo1Target), asInt (lfo1Mode), asInt (lfo1Sync) != 0, p[lfo1Speed]);
        voice->setGenericLFO (1, asInt (lfo2Rate), asInt (lfo2Wave), asInt (lfo2Phase), p[lfo2Depth] * p[lfo2Enable],
                              asInt (lfo2Target), asInt (lfo2Mode), asInt (lfo2Sync) != 0, p[lfo2Speed]);
        // LFO 3 and 4 run free on the shared clock from phase 0.
        voice->setGenericLFO (2, 0, asInt (lfo3Wave), 0, p[lfo3Depth], asInt (lfo3Target), 0, false, p[lfo3Speed]);
        voice->setGenericLFO (3, 0, asInt (lfo4Wave), 0, p[lfo4Depth], asInt (lfo4Target), 0, false, p[lfo4Speed]);

        voice->setModEnvelope (0, p[modEnv1Depth] * p[modEnv1Enable], asInt (modEnv1Target),
                               p[modEnv1Attack], p[modEnv1Decay], p[modEnv1Sustain], p[modEnv1Release]);
        voice->setModEnvelope (1, p[modEnv2Depth] * p[modEnv2Enable], asInt (modEnv2Target),
                               p[modEnv2Attack], p[modEnv2Decay], p[modEnv2Sustain], p[modEnv2Release]);
        // Envelopes 3 and 4 are attack-release shapes.
        voice->setModEnvelope (2, p[modEnv3Depth], asInt (modEnv3Target), p[modEnv3Attack], 0.001f, 1.0f, p[modEnv3Release]);
        voice->setModEnvelope (3, p[modEnv4Depth], asInt (modEnv4Target), p[modEnv4Attack], 0.001f, 1.0f, p[modEnv4Release]);
    }
}

EffectsProcessor::FXModulation SynthAudioProcessor::gatherEffectModulation (bool silentVoices)
{
    // The Shared-mode LFOs are the same in every voice, so the first voice speaks for them once,
    // sounding or not; the per-voice sources count as their mean over the sounding voices.
    EffectsProcessor::FXModulation modulation;
    if (synth.getNumVoices() == 0)
        return modulation;

    if (auto* first = dynamic_cast<SynthVoice*> (synth.getVoice (0)))
        modulation = first->getSharedFXModulation();
    if (silentVoices)
        return modulation;

    EffectsProcessor::FXModulation voiceSum;
    int sounding = 0;
    for (int v = 0; v < synth.getNumVoices(); ++v)
    {
        auto* voice = dynamic_cast<SynthVoice*> (synth.getVoice (v));
        if (voice == nullptr || ! voice->isVoiceActive())
            continue;
        voiceSum.add (voice->getVoiceFXModulation());
        ++sounding;
    }

    if (sounding > 0)
        modulation.add (voiceSum, 1.0f / (float) sounding);
    return modulation;
}

bool SynthAudioProcessor::applyEffects (juce::AudioBuffer<float>& buffer, bool silentVoices)
{
    const auto modulation = gatherEffectModulation (silentVoices);
    const auto fxParams = effectschain::makeFXParams (parameterValues);
    const auto eqParams = effectschain::makeEqParams (parameterValues, modulation);
    const effectschain::Stages stages { effects, delayLine, eq, limiter };

    // Voices that gave nothing leave the block silent, and the stages at rest can pass it by.
    effectschain::SilentBlockOutcome outcome;
    if (silentVoices)
        outcome = effectschain::processSilentBlock (buffer, stages, fxParams, eqParams, modulation, getSampleRate(),
                                                    currentTempo);
    else
        outcome.foundNonFinite = effectschain::process (buffer, stages, fxParams, eqParams, modulation,
                                                        getSampleRate(), currentTempo);

    // The chain silences any sample that is not finite before the limiter; the stages with
    // memory then start again from silence at the next block.
    if (outcome.foundNonFinite)
        effectsResetRequest = true;
    return outcome.everyStagePassed;
}

//==============================================================================
void SynthAudioProcessor::resetOscFilterParametersToDefaults (int)
{
    for (auto slot : kOscFilterResetOrder)
        if (auto* parameter = parameterObjects[slot])
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    effectsResetRequest = true;
}

void SynthAudioProcessor::stopAllNotes()
{
    // Stopped here, the voices could take up a note that the block starts in the meantime, and
    // the arpeggiator, forgetting it, would never send its note-off.
    stopNotesRequest = true;
}

void SynthAudioProcessor::beginPresetTransition()
{
    fadeOutRequest = true;
}

void SynthAudioProcessor::finishPresetTransition()
{
    fadeOutRequest = false;
    fadeInRequest = true;
}

void SynthAudioProcessor::cancelPresetTransition()
{
    // The blocks the change held silent kept the key releases from the voices (with "Lock arp"
    // on, the arpeggiator took them and forgot the notes it sounds), and no preset's reset follows
    // to stop them: the voices end, with their tails, however the keys moved meanwhile.
    stopNotesRequest = true;
    finishPresetTransition();
}

bool SynthAudioProcessor::isPresetTransitionSilent() const
{
    return ! prepared.load() || ! playableRate.load() || isSuspendedByHost() || transitionSilent.load();
}

bool SynthAudioProcessor::isSuspendedByHost() const
{
    // The framework writes its flag under its callback lock, which the audio thread holds through
    // every block; only trying it, the message thread never waits for a block, and a suspension it
    // cannot see now it sees at its next look.
    const juce::ScopedTryLock lock (getCallbackLock());
    return lock.isLocked() && isSuspended();
}

void SynthAudioProcessor::resetPerformanceForPreset()
{
    if (! arpLocked)
    {
        keyboardState.reset();
        chordArp.clearRunningState();
    }
    else
    {
        // The voices stop below; the locked arpeggiator sounds its notes again at its next step.
        chordArp.forgetSoundingNotes();
    }
    bassline.resetRunningNote();
    synth.clearNotesAndStopVoices (false);
    resetOutputStages();
}

//==============================================================================
void SynthAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    auto xml = apvts.copyState().createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute ("voiceLimit", voiceLimit.load());
    xml->setAttribute ("standaloneTempo", standaloneTempo.load());
    // A hand-edited bank may give a preset an id of any length, which the writer may escape to
    // several times its size: past this length the state names no preset rather than grow beyond
    // what a restore accepts. Morvala's own ids are eight characters.
    constexpr int kLongestSavedPresetId = 1024;
    const auto presetId = presetManager->getCurrentPresetId();
    xml->setAttribute ("presetId", presetId.length() <= kLongestSavedPresetId ? presetId : juce::String());
    xml->setAttribute ("version", 2);
    copyXmlToBinary (*xml, destination);
}

void SynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A state nested deeper than any this plug-in writes is damaged, and is set aside like one
    // that is no XML: the framework's parser would recurse until the host's stack ran out.
    auto xml = BoundedXml::fromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    // An attribute that holds no number counts as missing.
    const auto limit = storedvalues::numberIn (xml->getStringAttribute ("voiceLimit"));
    voiceLimit = limit ? (int) juce::jlimit (1.0, 16.0, *limit) : 16;
    const auto tempo = storedvalues::numberIn (xml->getStringAttribute ("standaloneTempo"));
    standaloneTempo = tempo ? juce::jlimit (20.0, 300.0, *tempo) : 120.0;

    // The standalone application keeps its own sound; only the performance settings come back.
    if (isStandalone())
        return;

    const auto presetId = xml->getStringAttribute ("presetId");

    // Only what Morvala reads is kept: no attribute of the root (a save writes its own four anew)
    // and of each parameter's child only its id and value. Whatever else another program wrote
    // would come back with the next save, escaped to several times its size or as more names than
    // a restore takes, and the sound would be refused at the next load. Only the first child of a
    // parameter's id counts, as the tree reads its parameters; the others, and children of no
    // parameter, are dropped in one pass, so a state of many children costs no more than its size.
    juce::ValueTree tree (apvts.state.getType());
    std::set<const juce::RangedAudioParameter*> parametersSeen;
    for (const auto* element : xml->getChildIterator())
    {
        if (element->isTextElement())
            continue;

        juce::NamedValueSet attributes;
        attributes.setFromXmlAttributes (*element);
        const auto* parameter = apvts.getParameter (attributes["id"].toString());
        if (parameter == nullptr || ! parametersSeen.insert (parameter).second)
            continue;

        tree.appendChild (storedvalues::keptStateChild (attributes, *parameter), nullptr);
    }

    // A preset change still pending must not land on top of the restored sound: cancel it first.
    presetManager->restoreCurrentId (presetId);
    // Noted before the parameters move, as an open editor hears them move at once.
    noteStateRestore (tree);
    apvts.replaceState (tree);
    chordArp.flushRequest.exchange (true);
    effectsResetRequest = true;
}

void SynthAudioProcessor::noteStateRestore (const juce::ValueTree& restoredState)
{
    // A state without the type leaves the current one.
    const auto& type = *parameterObjects[EP::modType];
    const auto currentType = juce::roundToInt (type.convertFrom0to1 (type.getValue()));
    auto modType = currentType;
    const auto child = restoredState.getChildWithProperty ("id", kBaseIds[EP::modType]);
    if (const auto stored = child.getProperty ("value"); ! stored.isVoid())
        modType = juce::roundToInt (type.convertFrom0to1 (type.convertTo0to1 ((float) stored)));
    if (modType == currentType)
        return;

    const auto count = (juce::uint32) (stateRestores.load() >> 32) + 1;
    stateRestores.store (((juce::uint64) count << 32) | (juce::uint32) modType);
}

SynthAudioProcessor::StateRestore SynthAudioProcessor::lastStateRestore() const noexcept
{
    const auto packed = stateRestores.load();
    return { (juce::uint32) (packed >> 32), (int) (juce::uint32) packed };
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SynthAudioProcessor();
}
