#pragma once

#include "dsp/EffectsProcessor.h"
#include "dsp/EqProcessor.h"
#include "dsp/SharedDisplayRecord.h"
#include "dsp/SharedLfoClock.h"
#include "dsp/SharedLfoWaves.h"
#include "processor/BasslineGenerator.h"
#include "processor/ChannelControlMirror.h"
#include "processor/ChordArp.h"
#include "processor/OutputLimiter.h"
#include "processor/OutputSpectrumTap.h"
#include "processor/ParameterBounds.h"
#include "processor/Parameters.h"
#include "processor/PedalCarryOver.h"
#include "processor/PerformanceSynth.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <map>
#include <memory>

class PresetManager;

// The plug-in: owns the parameters, the voices, the effects and the presets, and runs the
// per-block road of a note from MIDI to the output stage.
class SynthAudioProcessor : public juce::AudioProcessor
{
public:
    SynthAudioProcessor();
    ~SynthAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static bool isArpParameterId (const juce::String& id);

    const juce::String getName() const override { return "Morvala"; }
    double getTailLengthSeconds() const override { return 5.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // An instrument has no input to pass through, so a bypassed block is silent; it still
    // follows the MIDI as an ordinary block does (see the definition).
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    void reset() override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Operations for the editor, the tabs and the preset manager.
    void resetOscFilterParametersToDefaults (int unused = 0);
    void stopAllNotes();
    void panic();
    void beginPresetTransition();
    void finishPresetTransition();
    // A change given up before it was applied (a restored state): the fade returns and every
    // note ends.
    void cancelPresetTransition();
    bool isPresetTransitionSilent() const;
    void resetPerformanceForPreset();

    PresetManager& getPresetManager() noexcept { return *presetManager; }

    // While nothing sounds, a block skips the voices and every stage of the chain whose memory
    // has rung out; the output and all later blocks stay the same to the bit. Switched off, every
    // block does all its work, so that the tests and the benchmark can compare the two. Set it
    // before the first block.
    bool skipSilentWork = true;
    // Whether the last block found nothing to do: no voice sounding or starting, and every stage
    // of the chain at rest.
    bool lastBlockWasIdle() const noexcept { return lastBlockIdle; }

    // How many restored states changed the modulation type, and the type the last of them brought.
    // A new modulation type takes its usual settings from the FX page, but a restored state that
    // changes the type brings its own, which the page must keep; a restore that keeps the type
    // brings no type change for the page to hear, so it is not counted.
    struct StateRestore
    {
        juce::uint32 count = 0;
        int modType = 0;
    };
    StateRestore lastStateRestore() const noexcept;

    juce::AudioProcessorValueTreeState apvts;
    std::map<juce::String, int> uiState;
    juce::MidiKeyboardState keyboardState;
    std::atomic<int> processingLock { 0 };

private:
    juce::MidiBuffer pendingMidi;

public:
    std::atomic<float>* rawParameters[EP::count] {};
    // The parameter objects by slot (null for the step-modulator slots), so that the block's
    // controller mapping writes them without a lookup by ID.
    juce::RangedAudioParameter* parameterObjects[EP::count] {};
    float parameterValues[EP::count] {};
    PerformanceSynth synth;
    std::unique_ptr<PresetManager> presetManager;
    EffectsProcessor effects;
    // Sized for the longest echo at the prepared rate by prepareToPlay.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine { EffectsProcessor::kMinDelayLineSamples };
    EqProcessor eq;
    OutputLimiter limiter;
    double currentTempo = 120.0;
    std::atomic<double> standaloneTempo { 120.0 };
    std::atomic<int> voiceLimit { 16 };
    ChordArp chordArp;
    std::atomic<bool> arpLocked { false };
    BasslineGenerator bassline;
    std::atomic<bool> basslineEnabled { false };

private:
    std::atomic<bool> resetRequest { false };
    // Stop every voice with its tail at the next block, where the arpeggiator and the bassline
    // forget their notes in the same step.
    std::atomic<bool> stopNotesRequest { false };

public:
    std::atomic<bool> effectsResetRequest { false };

private:
    std::atomic<bool> prepared { false };
    // Prepared at a sample rate it plays at; silent otherwise.
    std::atomic<bool> playableRate { false };
    // The count of restores in the upper half, the modulation type in the lower, so that a reader
    // on any thread sees the two together.
    std::atomic<juce::uint64> stateRestores { 0 };
    std::atomic<bool> fadeOutRequest { false };
    std::atomic<bool> transitionSilent { false };
    std::atomic<bool> fadeInRequest { false };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> transitionGain { 1.0f };
    std::atomic<float>* lfoRateParams[2] {};
    std::atomic<float>* lfoSyncParams[2] {};
    std::atomic<float>* lfoSpeedParams[4] {};
    ParameterBounds parameterBounds[EP::count] {};
    SharedLfoWaves sharedLfoWaves;

public:
    SharedLfoClock sharedLfoClock;
    SharedDisplayRecord sharedDisplayRecord;
    OutputSpectrumTap spectrumTap;

private:
    // Scratch MIDI of the block, reserved in prepareToPlay so the block never allocates.
    juce::MidiBuffer blockInputMidi;
    juce::MidiBuffer voiceMidi;
    juce::MidiBuffer arpScratchMidi;
    juce::MidiBuffer controlCopies;
    // The player's wheel, pedals and controllers from any channel reach the arpeggiator's notes;
    // those on the arpeggiator's channel reach the bassline's.
    ChannelControlMirror arpControls { ChordArp::kMidiChannel, ChannelControlMirror::kAllChannels };
    ChannelControlMirror bassControls { BasslineGenerator::kMidiChannel, ChannelControlMirror::channelBit (ChordArp::kMidiChannel) };
    bool pendingMidiOverflowed = false; // audio thread only
    PedalCarryOver pedalCarryOver;

    // What the voices were last given (audio thread only): a block whose voices all rest skips
    // giving them the same again, which would change nothing.
    struct VoiceConfiguration
    {
        int voiceLimit = -1;
        bool mono = false;
        float slideMs = -1.0f;
    };
    VoiceConfiguration configured;
    float pushedValues[EP::count] {};
    double pushedTempo = 0.0;
    bool pushedWhileResting = false;
    bool lastBlockIdle = false;

    void runBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);
    void handleMidiControllers (const juce::MidiBuffer& midi);
    void syncArpSettings();
    bool configureVoices (bool voicesResting);
    void refreshParameterCache();
    void updateVoiceParameters (bool voicesResting, bool reconfigured);
    void pushVoiceParameters();
    bool applyEffects (juce::AudioBuffer<float>& buffer, bool silentVoices);
    EffectsProcessor::FXModulation gatherEffectModulation (bool silentVoices);
    void updateLfoClockIncrements();
    void updateTempo();
    float legalValue (EP slot) const noexcept;
    void applyTransitionGain (juce::AudioBuffer<float>& buffer);
    void performFullReset();
    void resetOutputStages();
    void queueMidiWhileLocked (const juce::MidiBuffer& midi);
    void noteStateRestore (const juce::ValueTree& restoredState);
    void addControlCopies (ChannelControlMirror& mirror, const juce::MidiBuffer& source, bool mirroring, int numSamples);
    bool isStandalone() const noexcept { return wrapperType == wrapperType_Standalone; }
    bool isSuspendedByHost() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthAudioProcessor)
};
