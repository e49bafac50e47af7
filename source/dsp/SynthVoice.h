#pragma once

#include "dsp/ModulationMatrix.h"
#include "dsp/PhaseStepping.h"
#include "dsp/SharedDisplayRecord.h"
#include "dsp/SharedLfoClock.h"
#include "dsp/SharedLfoWaves.h"
#include "dsp/VoiceEnvelope.h"
#include "dsp/VoiceFilterSection.h"
#include "dsp/VoiceRandom.h"
#include "dsp/WavetableReadState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

// One of the sixteen voices: three wavetable oscillators with Fat copies, unison, drift and
// phase randomisation, a noise oscillator, two filters in one of five routings, the amplitude
// envelope with a declick, and the state the LFOs and modulation envelopes work on.
//
// Every setting arrives through the setters once per block; the render loop reads them per
// sample, adds that sample's modulation sums and clamps to the setting's range.
class SynthVoice : public juce::SynthesiserVoice
{
public:
    static constexpr int kNumOscillators = 3;
    static constexpr int kNumFatCopies = 8;
    static constexpr int kDeclickSamples = 64;

    struct Oscillator
    {
        int tableIndex = 0;
        WavetableReadState readState;
        double angleDelta = 0.0;     // radians per sample of the current sample
        double nextAngleDelta = 0.0; // takes over after the current sample's advance
        float position = 0.5f;
        int coarse = 0;              // semitones
        float fine = 0.0f;           // cents
        float fat = 0.0f;
        float mix = 0.0f;
    };

    // The LFOs, modulation envelopes and their per-sample sums live in their own headers; these
    // are their names inside the voice.
    using VoiceModulation = ::VoiceModulation;
    using LFO = VoiceLfo;
    using GenericLFO = GenericLfo;
    using ModEnvelope = ::ModEnvelope;

    // Each voice's random sources (phase offsets, Fat jitter, noise) start from seeds derived from
    // its index, so a freshly made synthesiser plays the same samples every time it is run.
    explicit SynthVoice (int voiceIndex = 0);

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    // Renders several voices over the same samples, adding each sample's outputs in the order
    // given, exactly as rendering them one after another would. Sounding voices run in groups of
    // up to four, sample by sample in step, so that their filters work side by side.
    static void renderVoices (SynthVoice* const* voices, int count, juce::AudioBuffer<float>& output,
                              int startSample, int numSamples);
    void setCurrentPlaybackSampleRate (double newRate) override;

    // Settings, pushed once per block; each clamps to its range.
    void setBPM (double newBpm);
    void setGlobalOctave (int octave);
    void setPitchBendRange (int semitones);
    void setOscillator1 (float position, int coarse, float fine, float fat, float mix);
    void setOscillator2 (float position, int coarse, float fine, float fat, float mix);
    void setOscillator3 (float position, int coarse, float fine, float fat, float mix);
    void setNoiseMix (float value);
    void setNoiseType (float value);
    void setNoiseAttack (float seconds);
    void setNoiseDecay (float seconds);
    void setNoiseHighpass (float value);
    void setCutoff (float hz);
    void setResonance (float value);
    void setEnvMod (float value);
    void setAccent (float value);
    void setFilterType (int type);
    void setFilterFeedback (float value);
    void setSaturationType (int type);
    void setFilterADSR (float attack, float decay, float sustain, float release);
    void setCutoff2 (float hz);
    void setResonance2 (float value);
    void setEnvMod2 (float value);
    void setFilterType2 (int type);
    void setFilterFeedback2 (float value);
    void setDrive2 (float value);
    void setSaturationType2 (int type);
    void setFilter2ADSR (float attack, float decay, float sustain, float release);
    void setFilterRouting (int routing);
    void setFilterMix (float value);
    void setAmpADSR (float attack, float decay, float sustain, float release);
    void setDrive (float value);
    void setVolume (float value);
    void setDrift (float value);
    void setPhaseRandom (float value);
    void setUnison (float value);
    void setGenericLFO (int lfo, int division, int wave, int phase, float depth, int target, int mode, bool sync, float speed);
    void setModEnvelope (int env, float depth, int target, float attack, float decay, float sustain, float release);

    // What this voice's LFOs outside Shared mode and its modulation envelopes add to the effect
    // and EQ targets at the end of the block; only counted while the voice sounds.
    FXModulation getVoiceFXModulation() const;
    // What the Shared-mode LFOs add to the effect and EQ targets at the shared clock's position;
    // the same in every voice, and nothing without a clock.
    FXModulation getSharedFXModulation();

    // Recomputes the oscillator increments from note, glide, octave, bend, coarse and fine.
    void updateAngleDelta();

    // The three oscillators mixed, for the current sample's effective settings.
    double generateOscillator();

    // Whether the render loop may work the oscillators out a run of samples ahead while the steps
    // of their phases hold. Both ways give the same bits; tests switch it off to compare them.
    static inline std::atomic<bool> steadyRunsEnabled { true };

    // The factor by which a voice's modulation sums move an oscillator's pitch, with every sum
    // kept inside its setting's range (octave -2..2, coarse -24..24, fine -100..100 cents).
    static double pitchModulationRatio (int octave, int coarse, float fine,
                                        float octaveSum, float coarseSum, float fineSum) noexcept;
    // The same in octaves: the ratio is exactly fastmath::exp2 of it.
    static double pitchModulationOctaves (int octave, int coarse, float fine,
                                          float octaveSum, float coarseSum, float fineSum) noexcept;
    // Its part for the fine tuning alone, all of it when the octave and coarse sums are 0.
    static double fineModulationOctaves (float fine, float fineSum) noexcept
    {
        return (std::clamp ((double) fine + fineSum, -100.0, 100.0) - fine) / 1200.0;
    }

    // LFO frequency in Hz of a tempo-synced division (0..14, "1/16" to "16/1") at a tempo.
    static double calculateLFOFrequency (int division, double bpm);

    double getDisplayFundamental() const noexcept { return displayFundamental; }

    // No note, no tail, no restart pending and the display left alone: the start of a block would
    // change nothing, so a block without MIDI need not visit the voice.
    bool isResting() const noexcept;

    Oscillator oscillators[kNumOscillators];

    // Shared records owned by the processor, handed over right after construction.
    SharedDisplayRecord* displayRecord = nullptr;
    const SharedLfoClock* lfoClock = nullptr;
    SharedLfoWaves* lfoWaves = nullptr; // the Shared-mode LFO waves all voices read

    // Written by the performance layer under the synthesiser's lock.
    bool voiceEnabled = true;
    double glideTime = 0.0;
    bool legatoPending = false;

    // Filled per sample by the LFOs and modulation envelopes, read by the render loop.
    VoiceModulation modulation;
    // The four LFOs (`modulationSources.lfos`) and four modulation envelopes (`modulationSources.envelopes`).
    ModulationMatrix modulationSources;

private:
    // The effective (modulated, clamped) values of the sample being rendered.
    struct SampleSettings
    {
        float position[kNumOscillators] {};
        float fat[kNumOscillators] {};
        float mix[kNumOscillators] {};
        double pitchRatio[kNumOscillators] { 1.0, 1.0, 1.0 };
        double pitchOctaves[kNumOscillators] {}; // log2 of pitchRatio
        float drift = 0.0f;
        float unison = 0.0f;
    };

    // The frequency ratio by which the read plan looks ahead for the Fat and unison copies, for
    // the Fat and unison amounts it was made for.
    struct PlanDetune
    {
        float fat = -1.0f, unison = -1.0f;
        double ratio = 1.0;
        double octaves = 0.0; // log2 of ratio
    };

    // The gains of one oscillator's Fat pairs and of its main read, for one Fat amount.
    struct FatGains
    {
        float madeFor = -1.0f;
        int pairs = 0;        // the pairs that sound are always the first ones
        float pairGain[4] {};
        double mainGain = 1.0;
    };

    void setOscillator (int index, float position, int coarse, float fine, float fat, float mix);
    void startFreshNote (int midiNoteNumber, float velocity, int pitchWheel);
    void startLegatoNote (int midiNoteNumber, float velocity, int pitchWheel);
    void restartOscillators();
    void releaseDisplayRecord();

    // Powers of two that the voices of a sample ask for, worked out together in one pass; each
    // lands where its voice wants it.
    struct PendingPowers
    {
        static constexpr int kCapacity = VoiceFilterSection::kMaxLanes * kNumOscillators;
        double exponents[kCapacity];
        double* destinations[kCapacity];
        int count = 0;

        void add (double exponent, double* destination) noexcept
        {
            exponents[count] = exponent;
            destinations[count++] = destination;
        }
        void workOut() noexcept;
    };

    // The render loop: beginBlock is false for a voice that has gone silent (and frees it);
    // beginModulation and finishModulation work out the sample's modulation sums, and
    // updateSampleSettings the oscillator settings from them; renderSourceSample runs everything
    // else before the filters and leaves their settings in filterSettings; finishSample applies
    // the amplitude and gives the voice's output, which the loop adds to the block. The LFOs'
    // sines and the pitch ratios of all the voices are worked out together, between
    // beginModulation and finishModulation and after updateSampleSettings.
    static void renderLanes (SynthVoice* const* voices, int count, juce::AudioBuffer<float>& output,
                             int startSample, int numSamples);
    bool beginBlock();
    static constexpr int kMaxSineAngles = ModulationMatrix::kNumLfos;
    int beginModulation (int sampleIndex, double* sineAngles); // returns how many angles it wrote
    void finishModulation (const double* sines);
    double renderSourceSample (int samplesLeft); // samplesLeft in this block, this sample's included
    float finishSample (double signal);
    void endBlock (int startSample, int numSamples);

    // Per-sample steps of the render loop.
    void stepPhaseRandom();
    void stepDrift (float driftAmount);
    void updateSampleSettings (PendingPowers& pitchRatios);
    void updateUnisonShares (float unisonAmount);
    static constexpr int kMaxCopies = 1 + kNumFatCopies + 2; // main, Fat, unison
    void readCopies (int k, const double* angles, double (&values)[kMaxCopies], int count) const;
    // The Fat gains and the plan detune only move with the Fat and unison amounts: they are made
    // when updateSampleSettings refreshes an amount, and read on every sample without a check.
    void updateFatGains (int k);
    void updatePlanDetune (int k);
    double planFrequency (int k) const noexcept; // cycles per sample that oscillator k's read plan is made for
    // The step of oscillator k's phases for an angle delta, as advancePhases takes it.
    double phaseStep (int k, double angleDelta) const noexcept
    {
        return angleDelta * driftFactors[k] * current.pitchRatio[k];
    }
    bool unisonCopiesSound() const noexcept { return current.unison > 0.001f && unisonShares.copyGain > 0.0; }
    double mixCopies (const double* values, const FatGains& gains, int firstUnison) const;
    double generateNoise (float envelopeValue);
    void modulateEnvelope (VoiceEnvelope& envelope, float attackSum, float decaySum, float sustainSum, float releaseSum);
    void modulateNoiseEnvelope();
    void advancePhases();
    void updateCopies(); // the copies' leads and shares of the step, for this sample's amounts
    void jitterCopies(); // a fresh random detune of the Fat copies above Fat 0.8
    void followMainPhase();

    // The settings of both filters, their saturation, the routing and the mix live in one record:
    // the block's settings go in once per render call, and each sample writes only its
    // modulation sums and envelope values over them.
    void prepareFilterSectionSettings() noexcept;
    void updateFilterSectionSettings (float filterEnv1, float filterEnv2) noexcept;

    // The LFOs and modulation envelopes: their lifecycle at note start, release and hard stop,
    // their per-sample evaluation into `modulation`, and their advance after each sample.
    void followSharedLfoClock (int sampleIndex);
    void calculateGenericLFOModulations (const double* sines);
    void calculateModEnvelopeModulations();
    void advanceLfos();
    void restartModulationSources();
    void releaseModulationSources();
    void resetModulationSources();

    float noiseMix = 0.0f, noiseType = 0.0f, noiseAttack = 0.0f, noiseDecay = 0.0f;
    VoiceRandom noiseRandom;
    VoiceEnvelope noiseEnvelope;
    double pinkState[3] {};
    double brownState[2] {};
    float noiseHighpass = 0.0f;
    double highpassOut = 0.0, highpassIn = 0.0;
    // Silent noise keeps its filters at 0: true once they have been cleared, until noise sounds.
    bool noiseStateCleared = true;

    float drive = 0.0f, drive2 = 0.0f;
    // The two filters and their saturation stages, in the routing the voice chooses per sample.
    VoiceFilterSection filterSection;
    VoiceFilterSection::Settings filterSettings; // of the sample being rendered
    bool filterSumsWritten = true; // whether filterSettings may hold modulation sums other than 0
    bool ownsDisplay = false;      // this block writes the display record
    int saturationType = 0;
    double cutoff = 1000.0, resonance = 0.7;
    float feedback = 0.0f;
    int filterType = 1;
    double cutoff2 = 1000.0, resonance2 = 0.7;
    float feedback2 = 0.0f;
    int filterType2 = 1, saturationType2 = 0;
    int filterRouting = 0;
    float filterMix = 0.5f, envMod = 0.5f, envMod2 = 0.5f, accent = 0.0f;

    VoiceEnvelope filterEnvelope, filter2Envelope, ampEnvelope;
    bool declicking = false;
    int declickCount = 0;
    float declickLevel = 0.0f;
    float ampLevel = 0.0f;

    // A restart replaces the old note's output with the new one over the declick, starting from
    // the old note's last sample, so that neither the level nor the waveform jumps.
    float declickTail = 0.0f;
    float lastOutput = 0.0f;
    // The framework hard-stops a sounding voice right before it restarts it: what the voice was
    // sounding is kept until the next render so the restart can still crossfade from it.
    bool restartPending = false;
    float restartLevel = 0.0f;
    float restartTail = 0.0f;

    double bendFactor = 1.0, bendRange = 2.0;
    int wheelPosition = 8192;
    double noteValue = 0.0, glideTarget = 0.0, glideStep = 0.0;
    int glideRemaining = 0, glideSamples = 0;
    double sampleRate = 44100.0;
    int currentNote = -1;
    float velocity = 0.0f, volume = 0.7f;
    int globalOctave = 0;
    double displayFundamental = 0.0;

    float drift = 0.0f, phaseRandom = 0.0f;
    double startOffsets[kNumOscillators] {};
    float appliedPhaseRandom = 0.0f, phaseRandomSmoothing = 0.0f;
    float unison = 0.0f;
    VoiceRandom random;
    // One drift lane to an oscillator and a spare one, so that they step as one vector.
    static_assert (kNumOscillators < phasestepping::kDriftLanes);
    phasestepping::DriftLanes driftLanes;
    double driftRate = 0.1;
    double driftStep = 0.0; // radians per sample of the drift's sine, set with the sample rate
    alignas (32) double driftFactors[phasestepping::kDriftLanes] { 1.0, 1.0, 1.0, 1.0 };
    // Every phase of the three oscillators in one array (radians, 0 <= phase < 2 pi), so that one
    // pass steps them all, in the slots phasestepping lays out. Beside them each phase's share of
    // its oscillator's step (see phasestepping::stepOscillators); copies that follow the main
    // phase have 0.
    static constexpr int kPhaseSlots = phasestepping::kSlotsPerOscillator;
    static constexpr int kMainSlot = phasestepping::kMainSlot;
    static constexpr int kFatSlot = phasestepping::kFatSlot;
    static constexpr int kUnisonSlot = phasestepping::kUnisonSlot;
    static_assert (phasestepping::kNumFatSlots == kNumFatCopies && kFatSlot == kMainSlot + 1);
    static constexpr int kNumPhases = kNumOscillators * kPhaseSlots;
    // Four slots more at the end: a list of copies taken from the last main phase on stays inside.
    alignas (64) double phases[kNumPhases + 4] {};
    alignas (64) double phaseRatios[kNumPhases] {};
    double* phasesOf (int k) noexcept { return phases + k * kPhaseSlots; }
    // What each oscillator's shares were last made for: its unison shares for a unison amount, its
    // Fat shares for a Fat amount and whether the Fat copies followed the main phase. Jittered Fat
    // shares are made for no amount (NaN), so the next sample makes them again.
    static constexpr float kMadeForNothing = std::numeric_limits<float>::quiet_NaN();
    float unisonRatiosFor[kNumOscillators] { kMadeForNothing, kMadeForNothing, kMadeForNothing };
    float fatRatiosMadeFor[kNumOscillators] { kMadeForNothing, kMadeForNothing, kMadeForNothing };
    bool fatRatiosFollow[kNumOscillators] {};
    // The unison and Fat amounts updateCopies last worked for, and what it found: which
    // oscillators' Fat copies follow the main phase, and which jitter and by how much. While the
    // amounts hold it would find the same.
    struct CopiesMadeFor
    {
        float unison = kMadeForNothing;
        float fat[kNumOscillators] { kMadeForNothing, kMadeForNothing, kMadeForNothing };
        unsigned fatStandsStill = 0;
        int numJittering = 0;
        int jittering[kNumOscillators] {};
        float jitter[kNumOscillators] {};
    };
    CopiesMadeFor copiesMadeFor;
    float fatDetune[kNumFatCopies] = { -0.25f, 0.25f, -0.5f, 0.5f, -0.75f, 0.75f, -1.0f, 1.0f };
    double unisonOffsets[2];
    float unisonDetune[2] = { -1.0f, 1.0f };

    SampleSettings current;
    // Whether a setter moved what `current` is made from, and the targets among its parts whose
    // sums the last update took: a part with neither keeps its values.
    bool sampleSettingsStale = true;
    uint64_t sampleSettingsModulated = 0;
    // Copies without detune (Fat 0, unison 0) are not stepped: they keep their lead on the main
    // phase until they are heard or detuned again.
    bool fatFollowsMain[kNumOscillators] {};
    double fatLead[kNumOscillators][kNumFatCopies] {};
    bool unisonFollowsMain[kNumOscillators] {};
    // Whether a Fat or unison amount may have moved since followMainPhase last looked, and since
    // advancePhases last found the copies made for them.
    bool copiesMayCatchUp = true;
    bool copyAmountsMayMove = true;
    bool copiesMadeForAmounts() const noexcept
    {
        bool made = current.unison == copiesMadeFor.unison;
        for (int k = 0; k < kNumOscillators; ++k)
            made = made && current.fat[k] == copiesMadeFor.fat[k];
        return made;
    }
    double unisonLead[kNumOscillators][2] {};
    // What the unison amount makes of the copies: the level of the stack, each copy's gain and
    // their frequency ratios, kept for the amount they were made for.
    struct UnisonShares
    {
        float madeFor = -1.0f;
        double norm = 1.0, copyGain = 0.0;
        double ratios[2] { 1.0, 1.0 };
    };
    UnisonShares unisonShares;
    PlanDetune planDetune[kNumOscillators];
    // log2 of each oscillator's frequency in cycles per sample before its modulation, drift and
    // plan detune, kept for the angle delta it was worked out for: the read plan places its
    // band-limit levels by the sum of these logarithms instead of the logarithm of a product.
    double stepOctaves[kNumOscillators] {};
    double stepOctavesFor[kNumOscillators] { kMadeForNothing, kMadeForNothing, kMadeForNothing };
    double frequencyOctaves (int k) noexcept;
    float fatRatiosFor[kNumOscillators] { -1.0f, -1.0f, -1.0f };
    double fatRatios[kNumOscillators][kNumFatCopies] {};

    // The Fat gains only change with the Fat amount: kept for the value they were made for.
    FatGains fatGainCache[kNumOscillators];

    // Oscillator k's share of this sample, read at the given phases of its slots; false when it
    // is not heard.
    bool oscillatorShare (int k, const double* phase, double& share);
    // Bit k: oscillator k's reader held apart from the pitch after its last sample (see
    // WavetableReadState::holdsApartFromPitch). Only a new position or mix, or what changes between
    // blocks (a note, the table, the sample rate), can move it, so until one of those it is not
    // asked again: a silent one rests, a heard one follows the pitch alone.
    unsigned readersHold = 0;

    // A run of samples in which the steps of the phases hold. The oscillators whose reads hold as
    // well are worked out for the whole run when it starts: their phases in one pass, then all
    // their reads together, which spares every sample the checks and calls of reading and
    // stepping them. The others (one stretch of neighbours) are read and stepped on each sample.
    // A run ends within its block.
    static constexpr int kSteadyRunLength = 64;
    static constexpr int kShortestSteadyRun = 8;
    bool phaseStepsHold() const;
    bool readsHold (int k);
    bool beginSteadyRun (int length); // false when no oscillator heard could be worked out ahead
    void stepRunReads();
    double runMainSteps[kNumOscillators] {}, runCopySteps[kNumOscillators] {};
    int runFirstRead = 0, runReadCount = 0; // the oscillators read sample by sample
    unsigned runAhead = 0;                  // bit k: oscillator k is worked out ahead
    int runNext = 0, runLength = 0;
    // After a run was declined for reads that move, the next try waits this many samples.
    static constexpr int kRunRetrySamples = 32;
    int runRetryIn = 0;
    bool runsPossible = false; // this block, as far as its settings and routes tell

    float noiseHighpassFor = -1.0f;
    double noiseHighpassCoefficient = 0.0;

    // Each oscillator's shares of the samples of a run, as far as worked out ahead; last, so that
    // the fields every sample touches stay together.
    double runShares[kNumOscillators][kSteadyRunLength] {};
    // Their sums, sample by sample, while every oscillator is worked out ahead.
    double runSums[kSteadyRunLength] {};
};
