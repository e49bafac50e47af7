#include "dsp/SynthVoice.h"

#include "dsp/FastMath.h"
#include "dsp/FastMathArrays.h"
#include "dsp/PhaseStepping.h"
#include "dsp/SameBits.h"
#include "dsp/SynthSound.h"
#include "dsp/WavetableSlotReads.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = juce::MathConstants<double>::pi;
constexpr double kTwoPi = juce::MathConstants<double>::twoPi;

constexpr float kFatCentsPerUnit = 40.0f;       // the outermost Fat pair at full Fat
constexpr float kFatJitterCents = 10.0f;        // fresh random detune per sample above Fat 0.8
constexpr float kUnisonCents = 10.0f;
constexpr float kPlanFatCents = 50.0f;          // the highest any Fat or unison copy can reach,
constexpr float kPlanUnisonCents = 10.0f;       // so the band limit also covers the copies
constexpr double kDriftCents = 3.0;
constexpr double kNoiseReleaseSeconds = 0.01;
constexpr double kLowestCutoffHz = 20.0;
constexpr double kHighestCutoffHz = 20000.0;

using ModulationField = float SynthVoice::VoiceModulation::*;
constexpr ModulationField kPositionSums[3] = { &SynthVoice::VoiceModulation::osc1Wave, &SynthVoice::VoiceModulation::osc2Wave, &SynthVoice::VoiceModulation::osc3Wave };
constexpr ModulationField kCoarseSums[3] = { &SynthVoice::VoiceModulation::osc1Coarse, &SynthVoice::VoiceModulation::osc2Coarse, &SynthVoice::VoiceModulation::osc3Coarse };
constexpr ModulationField kFineSums[3] = { &SynthVoice::VoiceModulation::osc1Fine, &SynthVoice::VoiceModulation::osc2Fine, &SynthVoice::VoiceModulation::osc3Fine };
constexpr ModulationField kFatSums[3] = { &SynthVoice::VoiceModulation::osc1Unison, &SynthVoice::VoiceModulation::osc2Unison, &SynthVoice::VoiceModulation::osc3Unison };
constexpr ModulationField kMixSums[3] = { &SynthVoice::VoiceModulation::osc1Mix, &SynthVoice::VoiceModulation::osc2Mix, &SynthVoice::VoiceModulation::osc3Mix };

static_assert (sizeof (SynthVoice::VoiceModulation) == 52 * sizeof (float), "one sum per voice target");

// The targets that move an envelope's times or sustain: noise attack and decay, the amplitude
// envelope, and the two filter envelopes.
constexpr uint64_t kEnvelopeTargets = ModulationMatrix::targetBits (18, 19) | ModulationMatrix::targetBits (21, 24)
                                    | ModulationMatrix::targetBits (37, 40) | ModulationMatrix::targetBits (48, 51);

// The targets that the oscillators' per-sample settings take: each oscillator's own five and the
// global octave, which moves all three; drift; unison. Apart, the targets of an oscillator's pitch
// (coarse, fine, octave) and of the rest of it (position, Fat, mix): vibrato moves the one alone.
constexpr uint64_t kOctaveTarget = ModulationMatrix::targetBits (28, 28);
constexpr uint64_t kOscillatorTargets[3] = { ModulationMatrix::targetBits (1, 5) | kOctaveTarget,
                                             ModulationMatrix::targetBits (6, 10) | kOctaveTarget,
                                             ModulationMatrix::targetBits (11, 15) | kOctaveTarget };
constexpr uint64_t kOscillatorPitchTargets[3] = { ModulationMatrix::targetBits (2, 3) | kOctaveTarget,
                                                  ModulationMatrix::targetBits (7, 8) | kOctaveTarget,
                                                  ModulationMatrix::targetBits (12, 13) | kOctaveTarget };
constexpr uint64_t kOscillatorShapeTargets[3] = { kOscillatorTargets[0] & ~kOscillatorPitchTargets[0],
                                                  kOscillatorTargets[1] & ~kOscillatorPitchTargets[1],
                                                  kOscillatorTargets[2] & ~kOscillatorPitchTargets[2] };
// Each field of an oscillator's shape on its own: position, Fat and mix.
constexpr uint64_t kPositionTargets[3] = { ModulationMatrix::targetBits (1, 1), ModulationMatrix::targetBits (6, 6),
                                           ModulationMatrix::targetBits (11, 11) };
constexpr uint64_t kFatTargets[3] = { ModulationMatrix::targetBits (4, 4), ModulationMatrix::targetBits (9, 9),
                                      ModulationMatrix::targetBits (14, 14) };
constexpr uint64_t kMixTargets[3] = { ModulationMatrix::targetBits (5, 5), ModulationMatrix::targetBits (10, 10),
                                      ModulationMatrix::targetBits (15, 15) };
static_assert ((kPositionTargets[0] | kFatTargets[0] | kMixTargets[0]) == kOscillatorShapeTargets[0]
               && (kPositionTargets[1] | kFatTargets[1] | kMixTargets[1]) == kOscillatorShapeTargets[1]
               && (kPositionTargets[2] | kFatTargets[2] | kMixTargets[2]) == kOscillatorShapeTargets[2]);
constexpr uint64_t kAllShapeTargets = kOscillatorShapeTargets[0] | kOscillatorShapeTargets[1] | kOscillatorShapeTargets[2];
constexpr uint64_t kCoarseTargets[3] = { ModulationMatrix::targetBits (2, 2), ModulationMatrix::targetBits (7, 7),
                                         ModulationMatrix::targetBits (12, 12) };
static_assert ((kCoarseTargets[0] & kOscillatorPitchTargets[0]) != 0 && (kCoarseTargets[1] & kOscillatorPitchTargets[1]) != 0
               && (kCoarseTargets[2] & kOscillatorPitchTargets[2]) != 0);
constexpr uint64_t kDriftTarget = ModulationMatrix::targetBits (25, 25);
constexpr uint64_t kUnisonTarget = ModulationMatrix::targetBits (27, 27);
// The targets that move the steps of the phases: every oscillator's pitch and Fat amount, drift,
// phase randomising and unison.
constexpr uint64_t kPhaseStepTargets = kOscillatorPitchTargets[0] | kOscillatorPitchTargets[1]
                                     | kOscillatorPitchTargets[2] | kFatTargets[0] | kFatTargets[1] | kFatTargets[2]
                                     | ModulationMatrix::targetBits (25, 27);
// The targets of the copies' amounts: each oscillator's Fat, and unison.
constexpr uint64_t kCopyAmountTargets = kFatTargets[0] | kFatTargets[1] | kFatTargets[2] | kUnisonTarget;
constexpr uint64_t kSampleSettingTargets = kOscillatorTargets[0] | kOscillatorTargets[1] | kOscillatorTargets[2]
                                         | kDriftTarget | kUnisonTarget;

// The targets of the filter section: both filters' type, cutoff, resonance, feedback, drive,
// saturation curve and envelope amount, and the parallel mix.
constexpr uint64_t kFilterSectionTargets = ModulationMatrix::targetBits (30, 36) | ModulationMatrix::targetBits (41, 47)
                                         | ModulationMatrix::targetBits (52, 52);

// std::clamp's result for every input (NaN and -0 included), written as max then min so that
// it compiles to two instructions instead of a branch.
float clamp01 (float x) noexcept
{
    return std::min (std::max (x, 0.0f), 1.0f);
}

static_assert (phasestepping::kTwoPi == kTwoPi);
using phasestepping::wrapAngle;

using phasestepping::smallExp2;

// The plain sine-saw-square morph of table 0 at several phases of one position: the choice of
// morph is made once, and the loop over the phases has no branch left.
void readOriginalShapes (const double* angles, float position, double* out, int count) noexcept
{
    if (position < 0.5f)
    {
        const double sineShare = 1.0 - 2.0 * position;
        const double sawShare = 2.0 * position;
        for (int j = 0; j < count; ++j)
            out[j] = sineShare * fastmath::sinOfAngle (angles[j]) + sawShare * (angles[j] / kPi - 1.0);
        return;
    }
    const double towardsSquare = 2.0 * (position - 0.5f);
    const double sawShare = 1.0 - towardsSquare;
    for (int j = 0; j < count; ++j)
        out[j] = sawShare * (angles[j] / kPi - 1.0) + towardsSquare * (angles[j] < kPi ? -1.0 : 1.0);
}
} // namespace

//==============================================================================
SynthVoice::SynthVoice (int voiceIndex)
    : noiseRandom (0x4e6f697365LL + 7919 * voiceIndex),
      random (0x5068617365LL + 104729 * voiceIndex)
{
    unisonOffsets[0] = kPi / 6.0;
    unisonOffsets[1] = -kPi / 6.0;
    driftLanes.phases[0] = 0.0;
    driftLanes.phases[1] = kTwoPi / 3.0;
    driftLanes.phases[2] = 2.0 * kTwoPi / 3.0;
    phaseRandomSmoothing = (float) std::exp (-1.0 / (0.005 * sampleRate));
    driftStep = kTwoPi * driftRate / sampleRate;

    noiseEnvelope.setParameters (0.001f, 0.0f, 0.0f, (float) kNoiseReleaseSeconds);
    for (auto* envelope : { &filterEnvelope, &filter2Envelope, &ampEnvelope })
        envelope->setParameters (0.003f, 0.3f, 0.0f, 0.1f);

    updateAngleDelta();
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return sound != nullptr && voiceEnabled && dynamic_cast<SynthSound*> (sound) != nullptr;
}

//==============================================================================
void SynthVoice::startNote (int midiNoteNumber, float newVelocity, juce::SynthesiserSound*, int currentPitchWheelPosition)
{
    if (legatoPending)
        startLegatoNote (midiNoteNumber, newVelocity, currentPitchWheelPosition);
    else
        startFreshNote (midiNoteNumber, newVelocity, currentPitchWheelPosition);

    // The newest note takes the centre display over.
    if (displayRecord != nullptr)
        displayRecord->owner.store (this);
}

void SynthVoice::startLegatoNote (int midiNoteNumber, float newVelocity, int pitchWheel)
{
    legatoPending = false;
    currentNote = midiNoteNumber;
    velocity = newVelocity;
    glideSamples = (int) std::floor (sampleRate * glideTime);
    glideTarget = noteValue;
    glideRemaining = 0;

    if ((double) midiNoteNumber != noteValue)
    {
        if (glideSamples < 1)
        {
            noteValue = glideTarget = midiNoteNumber;
        }
        else
        {
            glideTarget = midiNoteNumber;
            glideRemaining = glideSamples;
            glideStep = (midiNoteNumber - noteValue) / glideSamples;
        }
    }
    pitchWheelMoved (pitchWheel);
}

void SynthVoice::startFreshNote (int midiNoteNumber, float newVelocity, int pitchWheel)
{
    pitchWheelMoved (pitchWheel);

    // A voice reused while it still sounds crossfades from what it was playing.
    if (! ampEnvelope.isIdle() || restartPending)
    {
        declicking = true;
        declickCount = kDeclickSamples;
        declickLevel = restartPending ? restartLevel : ampLevel;
        declickTail = restartPending ? restartTail : lastOutput;
    }
    else
    {
        declicking = false;
        declickCount = 0;
        declickLevel = 0.0f;
    }

    currentNote = midiNoteNumber;
    noteValue = glideTarget = midiNoteNumber;
    glideRemaining = 0;
    velocity = newVelocity;

    filterSection.reset();
    std::fill (std::begin (pinkState), std::end (pinkState), 0.0);
    std::fill (std::begin (brownState), std::end (brownState), 0.0);
    highpassOut = highpassIn = 0.0;

    restartOscillators();
    updateAngleDelta();
    for (auto& osc : oscillators)
        osc.angleDelta = osc.nextAngleDelta;

    // The attack rises from the level the voice was sounding at, not from silence.
    if (restartPending)
        ampEnvelope.setLevel (restartLevel);
    restartPending = false;

    ampEnvelope.noteOn();
    filterEnvelope.noteOn();
    filter2Envelope.noteOn();
    noiseEnvelope.noteOn();
    restartModulationSources();
}

void SynthVoice::restartOscillators()
{
    // Each voice draws from its own generator: the audio thread never shares one.
    for (auto& offset : startOffsets)
        offset = kTwoPi * random.nextFloat();

    appliedPhaseRandom = phaseRandom > 0.01f ? phaseRandom : 0.0f;

    for (int k = 0; k < kNumOscillators; ++k)
    {
        auto& osc = oscillators[k];
        double* phase = phasesOf (k);
        phase[kMainSlot] = wrapAngle (startOffsets[k] * appliedPhaseRandom);
        for (int c = 0; c < 2; ++c)
        {
            phase[kUnisonSlot + c] = wrapAngle (phase[kMainSlot] + unisonOffsets[c]);
            unisonLead[k][c] = unisonOffsets[c];
        }
        osc.readState.restart (osc.tableIndex, osc.position);
    }
}

void SynthVoice::stopNote (float, bool allowTailOff)
{
    // The mono hand-over stops and restarts voice 0 without a release.
    if (legatoPending)
        return;

    const bool wasSounding = ! ampEnvelope.isIdle();

    ampEnvelope.noteOff();
    filterEnvelope.noteOff();
    filter2Envelope.noteOff();
    noiseEnvelope.noteOff();
    releaseModulationSources();

    if (allowTailOff && ! ampEnvelope.isIdle())
        return;

    restartPending = wasSounding;
    restartLevel = ampLevel;
    restartTail = lastOutput;

    for (auto* envelope : { &ampEnvelope, &filterEnvelope, &filter2Envelope, &noiseEnvelope })
        envelope->reset();
    resetModulationSources();
    ampLevel = 0.0f;
    declicking = false;
    declickCount = 0;
    std::fill (std::begin (pinkState), std::end (pinkState), 0.0);
    std::fill (std::begin (brownState), std::end (brownState), 0.0);
    highpassOut = highpassIn = 0.0;
    filterSection.reset();

    releaseDisplayRecord();
    clearCurrentNote();
}

void SynthVoice::releaseDisplayRecord()
{
    if (displayRecord == nullptr)
        return;

    auto* expected = this;
    if (displayRecord->owner.compare_exchange_strong (expected, nullptr))
        displayRecord->fundamental.store (0.0f, std::memory_order_relaxed);
}

//==============================================================================
void SynthVoice::pitchWheelMoved (int newPitchWheelValue)
{
    wheelPosition = newPitchWheelValue;
    bendFactor = std::exp2 (((newPitchWheelValue - 8192) / 8192.0) * bendRange / 12.0);
    updateAngleDelta();
}

void SynthVoice::updateAngleDelta()
{
    // Runs on every sample of a glide: the inline exp2 keeps the library call out of it.
    const double base = fastmath::exp2 ((double) globalOctave) * 440.0 * fastmath::exp2 ((noteValue - 69.0) / 12.0) * bendFactor;

    double lowest = 0.0;
    bool anyAudible = false;
    for (auto& osc : oscillators)
    {
        const double frequency = base * fastmath::exp2 ((osc.coarse + osc.fine / 100.0) / 12.0);
        osc.nextAngleDelta = kTwoPi * frequency / sampleRate;
        if (osc.mix > 0.001f && (! anyAudible || frequency < lowest))
        {
            lowest = frequency;
            anyAudible = true;
        }
    }
    displayFundamental = anyAudible ? lowest : base;
}

double SynthVoice::pitchModulationRatio (int octave, int coarse, float fine,
                                         float octaveSum, float coarseSum, float fineSum) noexcept
{
    if (octaveSum == 0.0f && coarseSum == 0.0f && fineSum == 0.0f)
        return 1.0;
    return fastmath::exp2 (pitchModulationOctaves (octave, coarse, fine, octaveSum, coarseSum, fineSum));
}

double SynthVoice::pitchModulationOctaves (int octave, int coarse, float fine,
                                           float octaveSum, float coarseSum, float fineSum) noexcept
{
    if (octaveSum == 0.0f && coarseSum == 0.0f && fineSum == 0.0f)
        return 0.0;

    // Vibrato moves the fine tuning alone, on every sample: with the octave and coarse settings in
    // their ranges and no sums on them, their parts below are exactly 0 and adding them changes
    // no bit.
    if (octaveSum == 0.0f && coarseSum == 0.0f && octave >= -2 && octave <= 2 && coarse >= -24 && coarse <= 24)
        return fineModulationOctaves (fine, fineSum);

    const double cents = std::clamp ((double) fine + fineSum, -100.0, 100.0) - fine;

    // The render loop hands over whole octaves, mostly 0: rounding them again would be a library
    // call for nothing.
    const double octaveSteps = octaveSum == 0.0f ? 0.0 : std::round ((double) octaveSum);
    const double octaves = std::clamp (octave + octaveSteps, -2.0, 2.0) - octave;
    const double semitones = std::clamp ((double) coarse + coarseSum, -24.0, 24.0) - coarse;
    return octaves + semitones / 12.0 + cents / 1200.0;
}

double SynthVoice::calculateLFOFrequency (int division, double bpm)
{
    // One LFO cycle in bars of four beats. "1/3" is kept at 0.333 so stored songs keep their timing.
    static constexpr double barsPerCycle[15] = { 0.0625, 0.125, 0.25, 0.333, 0.5, 0.75, 1.0, 1.5,
                                                 2.0, 3.0, 4.0, 6.0, 8.0, 12.0, 16.0 };
    return 1.0 / (barsPerCycle[juce::jlimit (0, 14, division)] * 4.0 * 60.0 / bpm);
}

void SynthVoice::setCurrentPlaybackSampleRate (double newRate)
{
    if (newRate <= 0.0)
        return;

    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);
    sampleRate = newRate;
    filterSection.prepare (sampleRate);
    phaseRandomSmoothing = (float) std::exp (-1.0 / (0.005 * sampleRate));
    driftStep = kTwoPi * driftRate / sampleRate;
    for (auto* envelope : { &ampEnvelope, &filterEnvelope, &filter2Envelope, &noiseEnvelope })
        envelope->setSampleRate (sampleRate);
    modulationSources.setSampleRate (sampleRate);
    noiseHighpassFor = -1.0f;
    updateAngleDelta();
}

//==============================================================================
void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    SynthVoice* self = this;
    renderVoices (&self, 1, output, startSample, numSamples);
}

void SynthVoice::renderVoices (SynthVoice* const* voices, int count, juce::AudioBuffer<float>& output,
                               int startSample, int numSamples)
{
    // The voices start their blocks in order, as they would one after another, so the first
    // sounding voice claims the display.
    constexpr int kMaxLanes = VoiceFilterSection::kMaxLanes;
    SynthVoice* sounding[kMaxLanes];
    int numSounding = 0;
    const auto renderSounding = [&]
    {
        if (numSounding > 0)
            renderLanes (sounding, numSounding, output, startSample, numSamples);
        numSounding = 0;
    };

    for (int v = 0; v < count; ++v)
    {
        if (! voices[v]->beginBlock())
            continue;
        sounding[numSounding++] = voices[v];
        if (numSounding == kMaxLanes)
            renderSounding();
    }
    renderSounding();
}

// Every step of a sample that this file can see is compiled into this one loop: the calls and the
// state they spill and reload on every voice and sample cost more than the larger code.
__attribute__ ((flatten)) void SynthVoice::renderLanes (SynthVoice* const* voices, int count,
                                                       juce::AudioBuffer<float>& output, int startSample,
                                                       int numSamples)
{
    constexpr int kMaxLanes = VoiceFilterSection::kMaxLanes;
    VoiceFilterSection* sections[kMaxLanes];
    const VoiceFilterSection::Settings* settings[kMaxLanes];
    for (int lane = 0; lane < count; ++lane)
    {
        sections[lane] = &voices[lane]->filterSection;
        settings[lane] = &voices[lane]->filterSettings;
    }

    const int numChannels = output.getNumChannels();
    auto* const* channels = output.getArrayOfWritePointers();

    // Sample by sample in step, lane after lane, so each sample's outputs are summed in voice
    // order as if the voices had rendered one after another.
    for (int i = startSample; i < startSample + numSamples; ++i)
    {
        // The modulation of every lane first, then their settings: each voice's chain from its
        // LFOs to its pitch ratios waits on one result after another, and side by side the
        // processor overlaps them. The sines of the LFOs and the pitch ratios of all lanes are
        // worked out in vectors, each between the steps that gather and take them.
        double sines[kMaxLanes * kMaxSineAngles];
        int firstSine[kMaxLanes];
        int numSines = 0;
        for (int lane = 0; lane < count; ++lane)
        {
            firstSine[lane] = numSines;
            numSines += voices[lane]->beginModulation (i, sines + numSines);
        }
        if (numSines > 0)
            fastmath::arrays::sinOfAngles (sines, numSines, sines);
        for (int lane = 0; lane < count; ++lane)
            voices[lane]->finishModulation (sines + firstSine[lane]);

        PendingPowers pitchRatios;
        for (int lane = 0; lane < count; ++lane)
            voices[lane]->updateSampleSettings (pitchRatios);
        pitchRatios.workOut();

        double signals[kMaxLanes];
        for (int lane = 0; lane < count; ++lane)
            signals[lane] = voices[lane]->renderSourceSample (startSample + numSamples - i);

        double filtered[kMaxLanes];
        VoiceFilterSection::processLanes (sections, signals, settings, count, filtered);

        float outputs[kMaxLanes];
        for (int lane = 0; lane < count; ++lane)
            outputs[lane] = voices[lane]->finishSample (filtered[lane]);
        // Added in voice order, as one voice after another would add them.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float sum = channels[ch][i];
            for (int lane = 0; lane < count; ++lane)
                sum += outputs[lane];
            channels[ch][i] = sum;
        }
    }

    for (int lane = 0; lane < count; ++lane)
        voices[lane]->endBlock (startSample, numSamples);
}

bool SynthVoice::isResting() const noexcept
{
    return ! isVoiceActive() && ampEnvelope.isIdle() && ! restartPending && sameBits (lastOutput, 0.0f)
        && (displayRecord == nullptr || displayRecord->owner.load (std::memory_order_relaxed) != this);
}

bool SynthVoice::beginBlock()
{
    // A restart crossfade only follows the hard stop right before it.
    restartPending = false;

    if (ampEnvelope.isIdle())
    {
        releaseDisplayRecord();
        lastOutput = 0.0f;
        clearCurrentNote();
        return false;
    }

    ownsDisplay = false;
    if (displayRecord != nullptr)
    {
        SynthVoice* expected = nullptr;
        displayRecord->owner.compare_exchange_strong (expected, this);
        if (displayRecord->owner.load() == this)
        {
            displayRecord->fundamental.store ((float) displayFundamental, std::memory_order_relaxed);
            ownsDisplay = true;
        }
    }
    prepareFilterSectionSettings();
    readersHold = 0; // a note, a table or the sample rate may have moved a reader
    if (lfoClock != nullptr)
        modulationSources.claimSharedWaves (*lfoClock, lfoWaves);
    // Modulation routes, glide and drift settings only change between blocks: a voice that one of
    // them keeps from runs skips asking on every sample.
    runsPossible = steadyRunsEnabled.load (std::memory_order_relaxed) && glideRemaining == 0 && drift <= 0.01f
                && ! modulationSources.mayModulate (kPhaseStepTargets);
    return true;
}

int SynthVoice::beginModulation (int sampleIndex, double* sineAngles)
{
    if (glideRemaining > 0)
    {
        if (--glideRemaining == 0)
            noteValue = glideTarget;
        else
            noteValue += glideStep;
        updateAngleDelta();
    }

    followSharedLfoClock (sampleIndex);
    return modulationSources.collectSineAngles (lfoClock != nullptr, sineAngles);
}

void SynthVoice::finishModulation (const double* sines)
{
    calculateGenericLFOModulations (sines);
    calculateModEnvelopeModulations();
}

void SynthVoice::PendingPowers::workOut() noexcept
{
    if (count == 0)
        return;
    double powers[kCapacity];
    fastmath::arrays::exp2 (exponents, count, powers);
    for (int n = 0; n < count; ++n)
        *destinations[n] = powers[n];
}

double SynthVoice::renderSourceSample (int samplesLeft)
{
    followMainPhase();
    stepPhaseRandom();
    stepDrift (current.drift);

    modulateNoiseEnvelope();
    const float noiseLevel = noiseEnvelope.getNextSample();

    // While the steps of the phases hold, the oscillators whose reads hold too are worked out a
    // run of samples ahead.
    if (runsPossible && runNext == runLength)
    {
        if (runRetryIn > 0)
            --runRetryIn;
        else if (samplesLeft >= kShortestSteadyRun && phaseStepsHold()
                 && ! beginSteadyRun (std::min (samplesLeft, kSteadyRunLength)))
            runRetryIn = kRunRetrySamples; // reads that move rarely settle at once
    }
    double signal = generateOscillator();
    signal += generateNoise (noiseLevel);

    modulateEnvelope (filterEnvelope, modulation.f1Attack, modulation.f1Decay, modulation.f1Sustain, modulation.f1Release);
    modulateEnvelope (filter2Envelope, modulation.f2Attack, modulation.f2Decay, modulation.f2Sustain, modulation.f2Release);
    const float filterEnv1 = filterEnvelope.getNextSample();
    const float filterEnv2 = filter2Envelope.getNextSample();
    updateFilterSectionSettings (filterEnv1, filterEnv2);
    return signal;
}

float SynthVoice::finishSample (double signal)
{
    modulateEnvelope (ampEnvelope, modulation.ampAttack, modulation.ampDecay, modulation.ampSustain, modulation.ampRelease);
    ampLevel = ampEnvelope.getNextSample();

    float level = ampLevel;
    float tailShare = 0.0f;
    if (declicking && declickCount > 0)
    {
        const float w = 1.0f - (float) declickCount / (float) kDeclickSamples;
        level = level * w + (1.0f - w) * declickLevel;
        tailShare = 1.0f - w;
        if (--declickCount == 0)
            declicking = false;
    }

    float out = (float) (clamp01 (volume + modulation.volume) * level * velocity * signal);
    if (tailShare > 0.0f)
        out = (1.0f - tailShare) * out + tailShare * declickTail;
    lastOutput = out;

    if (ownsDisplay)
    {
        auto& record = *displayRecord;
        const int written = record.writeIndex.load (std::memory_order_relaxed);
        record.scope[written & (SharedDisplayRecord::scopeSize - 1)].store (out, std::memory_order_relaxed);
        // Kept non-negative; the wrap lands on a multiple of the scope size.
        record.writeIndex.store ((written + 1) & 0x7fffffff, std::memory_order_relaxed);
    }

    // A run has stepped the phases of what it worked out ahead already.
    if (runLength == 0)
    {
        advancePhases();
    }
    else
    {
        stepRunReads();
        if (runNext == runLength)
            runNext = runLength = 0;
    }
    advanceLfos();
    return out;
}

void SynthVoice::endBlock (int startSample, int numSamples)
{
    if (lfoClock != nullptr && numSamples > 0)
        modulationSources.settleSharedLfos (*lfoClock, startSample + numSamples - 1);
    modulationSources.stepUnroutedEnvelopes (numSamples);

    if (displayRecord != nullptr && displayRecord->owner.load() == this)
        modulationSources.writeDisplay (*displayRecord);
}

//==============================================================================
void SynthVoice::updateSampleSettings (PendingPowers& pitchRatios)
{
    // A part is worked out again only when a setter moved it, or when modulation may move it now
    // or may have on the last sample (its sums are 0 by now); otherwise the last sample's values hold.
    const uint64_t modulated = modulationSources.modulatedAmong (kSampleSettingTargets);
    const uint64_t refresh = sampleSettingsStale ? kSampleSettingTargets : (modulated | sampleSettingsModulated);
    sampleSettingsModulated = modulated;
    sampleSettingsStale = false;
    if (refresh == 0)
        return;

    if ((refresh & kCopyAmountTargets) != 0)
        copiesMayCatchUp = copyAmountsMayMove = true;
    if ((refresh & kDriftTarget) != 0)
        current.drift = clamp01 (drift + modulation.drift);
    if ((refresh & kUnisonTarget) != 0)
    {
        current.unison = clamp01 (unison + modulation.unison);
        if (current.unison != unisonShares.madeFor)
            updateUnisonShares (current.unison);
    }

    if ((refresh & kAllShapeTargets) != 0)
    {
        for (int k = 0; k < kNumOscillators; ++k)
        {
            if ((refresh & kOscillatorShapeTargets[k]) == 0)
                continue;
            const auto& osc = oscillators[k];
            // A new position or mix may move a reader that held (see readersHold).
            readersHold &= ~(1u << k);
            // A wave LFO moves the position alone.
            if ((refresh & kPositionTargets[k]) != 0)
                current.position[k] = clamp01 (osc.position + modulation.*kPositionSums[k]);
            if ((refresh & kFatTargets[k]) != 0)
            {
                current.fat[k] = clamp01 (osc.fat + modulation.*kFatSums[k]);
                if (current.fat[k] != fatGainCache[k].madeFor)
                    updateFatGains (k);
            }
            if ((refresh & kMixTargets[k]) != 0)
                current.mix[k] = clamp01 (osc.mix + modulation.*kMixSums[k]);
        }
    }
    if ((refresh & kCopyAmountTargets) != 0)
        for (int k = 0; k < kNumOscillators; ++k)
            if ((refresh & (kFatTargets[k] | kUnisonTarget)) != 0)
                updatePlanDetune (k);

    // Most patches modulate no pitch: then the ratios are 1 without a call.
    const float octaveModulation = modulation.globalOctave;
    const int octaveSum = octaveModulation == 0.0f ? 0 : (int) std::round ((double) octaveModulation);
    for (int k = 0; k < kNumOscillators; ++k)
    {
        if ((refresh & kOscillatorPitchTargets[k]) == 0)
            continue;
        const auto& osc = oscillators[k];
        // Vibrato moves the fine tuning alone: with no source on the octave or the coarse tuning
        // their sums are 0, and the setters keep their settings in range, so pitchModulationOctaves
        // would take the same short way after its checks.
        const float fineSum = modulation.*kFineSums[k];
        const bool fineAlone = (modulated & (kCoarseTargets[k] | kOctaveTarget)) == 0;
        const float coarseSum = fineAlone ? 0.0f : modulation.*kCoarseSums[k];
        if (octaveSum == 0 && coarseSum == 0.0f && fineSum == 0.0f)
        {
            current.pitchRatio[k] = 1.0;
            current.pitchOctaves[k] = 0.0;
            continue;
        }
        current.pitchOctaves[k] = fineAlone || (octaveSum == 0 && coarseSum == 0.0f)
                                    ? fineModulationOctaves (osc.fine, fineSum)
                                    : pitchModulationOctaves (globalOctave, osc.coarse, osc.fine, (float) octaveSum,
                                                              coarseSum, fineSum);
        pitchRatios.add (current.pitchOctaves[k], &current.pitchRatio[k]); // its fastmath::exp2
    }
}

void SynthVoice::updateUnisonShares (float u)
{
    auto& shares = unisonShares;
    shares.madeFor = u;
    shares.norm = 1.0;
    shares.copyGain = 0.0;
    if (u > 0.001f)
    {
        const double amount = std::min (u, 1.0f);
        const double heard = amount >= 0.05 ? amount : 0.0;
        shares.norm = 1.0 / std::sqrt (1.0 + 2.0 * heard * heard);
        shares.copyGain = heard > 0.0 ? amount * shares.norm : 0.0;
    }
    for (int c = 0; c < 2; ++c)
        shares.ratios[c] = std::exp2 (unisonDetune[c] * kUnisonCents * u / 1200.0);
}

void SynthVoice::stepPhaseRandom()
{
    const float target = clamp01 (phaseRandom + modulation.phaseRandom);
    if (target == appliedPhaseRandom) // settled: the step below would leave everything as it is
        return;
    float next = (appliedPhaseRandom - target) * phaseRandomSmoothing + target;
    // Settle exactly instead of creeping towards the target through ever smaller numbers.
    if (std::abs (next - target) < 1.0e-6f)
        next = target;

    const float delta = next - appliedPhaseRandom;
    appliedPhaseRandom = next;
    if (delta == 0.0f)
        return;

    for (int k = 0; k < kNumOscillators; ++k)
    {
        const double shift = startOffsets[k] * delta;
        double* phase = phasesOf (k);
        phase[kMainSlot] = wrapAngle (phase[kMainSlot] + shift);
        // Copies that follow the main phase keep their distance to it and move with it.
        if (! unisonFollowsMain[k])
            for (int c = 0; c < 2; ++c)
                phase[kUnisonSlot + c] = wrapAngle (phase[kUnisonSlot + c] + shift);
        if (! fatFollowsMain[k])
            for (int c = 0; c < kNumFatCopies; ++c)
                phase[kFatSlot + c] = wrapAngle (phase[kFatSlot + c] + shift);
    }
}

void SynthVoice::stepDrift (float driftAmount)
{
    if (driftAmount > 0.01f)
        phasestepping::stepDrift (driftLanes, driftStep, driftAmount, kDriftCents / 1200.0, driftFactors);
    else
        std::fill (std::begin (driftFactors), std::end (driftFactors), 1.0);
}

void SynthVoice::readCopies (int k, const double* angles, double (&values)[kMaxCopies], int count) const
{
    const auto& readState = oscillators[k].readState;
    if (count == 1) // a lone main read costs least through the single-sample read
    {
        double original = 0.0;
        if (readState.usesOriginal())
            readOriginalShapes (angles, current.position[k], &original, 1);
        values[0] = readState.sample (original, angles[0]);
        return;
    }
    if (! readState.usesOriginal())
    {
        // All of values: a size known here makes the zeros a few plain stores.
        std::fill (std::begin (values), std::end (values), 0.0);
        readState.addBankShapes (angles, values, count);
        return;
    }

    readOriginalShapes (angles, current.position[k], values, count);
    readState.sampleMany (values, angles, values, count);
}

// The gains of the four Fat pairs and of the main read that keeps the level of the whole stack;
// no pair sounds when Fat is off and only the main read sounds.
void SynthVoice::updateFatGains (int k)
{
    auto& gains = fatGainCache[k];
    const float fat = current.fat[k];
    gains.madeFor = fat;
    gains.mainGain = 1.0;
    gains.pairs = 0;
    if (fat < 0.001f)
        return;

    // Each pair fades in a quarter of the Fat range after the one before, so the pairs that sound
    // are always the first ones.
    double sumOfSquares = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        const float g = std::clamp (4.0f * (fat - 0.25f * (float) i), 0.0f, 1.0f);
        gains.pairGain[i] = g >= 0.05f ? g : 0.0f;
        sumOfSquares += (double) gains.pairGain[i] * gains.pairGain[i];
        if (gains.pairGain[i] > 0.0f)
            gains.pairs = i + 1;
    }
    gains.mainGain = 1.0 / std::sqrt (1.0 + 2.0 * sumOfSquares);
}

// log2 of the frequency the read plan is made for, as the sum of its parts' logarithms; only the
// angle delta's needs a logarithm, and only when it changes (a glide, a new note or setting).
double SynthVoice::frequencyOctaves (int k) noexcept
{
    constexpr double kOctavesOfTwoPi = 2.6514961294723187; // log2 (2 pi)
    const double angleDelta = oscillators[k].angleDelta;
    if (angleDelta != stepOctavesFor[k])
    {
        stepOctavesFor[k] = angleDelta;
        stepOctaves[k] = fastmath::log2 (std::max (angleDelta, 1.0e-12)) - kOctavesOfTwoPi;
    }
    const double driftOctaves = current.drift > 0.01f
                                  ? phasestepping::driftOctavesOf (driftLanes, current.drift, kDriftCents / 1200.0, k)
                                  : 0.0;
    return stepOctaves[k] + driftOctaves + current.pitchOctaves[k] + planDetune[k].octaves;
}

void SynthVoice::updatePlanDetune (int k)
{
    auto& detune = planDetune[k];
    const float u = current.unison;
    if (current.fat[k] != detune.fat || u != detune.unison)
    {
        detune.fat = current.fat[k];
        detune.unison = u;
        detune.octaves = (kPlanFatCents * detune.fat + kPlanUnisonCents * u) / 1200.0;
        detune.ratio = std::exp2 (detune.octaves);
    }
}

double SynthVoice::planFrequency (int k) const noexcept
{
    const double planRatio = current.pitchRatio[k] * planDetune[k].ratio;
    return oscillators[k].angleDelta * driftFactors[k] * planRatio * (1.0 / kTwoPi);
}

// The Fat copies' share does not depend on the main angle; each unison copy replaces the main
// phase only, so it carries the Fat copies too.
[[gnu::always_inline]] inline double SynthVoice::mixCopies (const double* values, const FatGains& gains,
                                                            int firstUnison) const
{
    const double mainGain = gains.mainGain;
    double fatPart = 0.0;
    for (int i = 0; i < gains.pairs; ++i)
        fatPart += gains.pairGain[i] * mainGain * (values[1 + 2 * i] + values[2 + 2 * i]);

    double out = mainGain * values[0] + fatPart;
    if (current.unison > 0.001f)
    {
        out *= unisonShares.norm;
        if (unisonShares.copyGain > 0.0)
            out += unisonShares.copyGain * (mainGain * (values[firstUnison] + values[firstUnison + 1]) + 2.0 * fatPart);
    }
    return out;
}

bool SynthVoice::oscillatorShare (int k, const double* phase, double& share)
{
    auto& osc = oscillators[k];
    const float mix = current.mix[k];
    const unsigned bit = 1u << k;
    const auto octaves = [this, k] { return frequencyOctaves (k); };
    if ((readersHold & bit) != 0)
    {
        // A silent oscillator whose reader is at rest has nothing to prepare or read.
        if (mix <= 0.0f)
            return false;
        osc.readState.preparePitch (planFrequency (k), octaves);
    }
    else
    {
        auto& readState = osc.readState;
        const float position = current.position[k];
        if (mix <= 0.0f && readState.restsUnheard (osc.tableIndex, position, sampleRate))
        {
            readersHold |= bit;
            return false;
        }
        readState.prepare (osc.tableIndex, position, sampleRate, planFrequency (k), mix > 0.0f, octaves);
        if (readState.holdsApartFromPitch (osc.tableIndex, position, sampleRate, mix > 0.0f))
            readersHold |= bit;
        if (mix <= 0.0f)
            return false;
    }

    // Every copy this sample hears, read in one pass: the main phase, the Fat pairs that sound,
    // then the two unison copies.
    const bool unisonSounds = unisonCopiesSound();
    const auto& gains = fatGainCache[k];
    const int firstUnison = 1 + 2 * gains.pairs;
    double values[kMaxCopies];
    const bool mainAlone = firstUnison == 1 && ! unisonSounds;
    WavetablePulseReads lonePulse;
    const WavetableFrameReads* loneFrames = osc.readState.loneFrameReads();
    // The main phase alone, of one stored family or of Pulse: its read needs no list of angles.
    if (mainAlone && loneFrames != nullptr)
    {
        values[0] = loneFrames->readAt (phase[kMainSlot]);
    }
    else if (mainAlone && osc.readState.lonePulseReads (lonePulse))
    {
        values[0] = lonePulse.readAt (phase[kMainSlot]);
    }
    else if (loneFrames != nullptr && unisonSounds)
    {
        // With the unison copies, the reads of four go straight down the oscillator's slots, as
        // they lie in the array: the unison copies, the spare slot and the main phase, then the
        // Fat copies in fours up to the last pair that sounds. The spare slot and the Fat copies
        // beyond the pairs are read and not heard; gathering the copies into a list instead
        // would load what was stored a moment before.
        const int slots = kFatSlot + (2 * gains.pairs + 3) / 4 * 4;
        alignas (16) double slotValues[kPhaseSlots];
        // Fixed sizes: a few stores instead of a count.
        std::fill (slotValues, slotValues + kFatSlot, 0.0);
        if (slots > kFatSlot)
            std::fill (slotValues + kFatSlot, slotValues + kPhaseSlots, 0.0);
        // A lone four costs least inline; more go eight at a time where the processor can.
        if (slots == kFatSlot)
            loneFrames->add (phase, slotValues, slots);
        else
            wavetableslots::addFrameReads (*loneFrames, phase, slotValues, slots);
        share = mix * mixCopies (slotValues + kMainSlot, gains, kUnisonSlot - kMainSlot);
        return true;
    }
    else
    {
        // The main phase and the Fat copies that sound lie in order in the phase array. The
        // unison copies join them in a list of their own, after the Fat copies that sound (all
        // eight Fat phases: a fixed size copies in a few moves).
        const double* angles = phase + kMainSlot;
        double gathered[kMaxCopies];
        int count = firstUnison;
        if (unisonSounds)
        {
            std::copy (angles, angles + 1 + kNumFatCopies, gathered);
            gathered[count++] = phase[kUnisonSlot];
            gathered[count++] = phase[kUnisonSlot + 1];
            angles = gathered;
        }
        if (loneFrames != nullptr)
        {
            // The whole array, a size known here: a few stores instead of a call to memset.
            std::fill (std::begin (values), std::end (values), 0.0);
            loneFrames->add (angles, values, count);
        }
        else
        {
            readCopies (k, angles, values, count);
        }
    }
    share = mix * mixCopies (values, gains, firstUnison);
    return true;
}

double SynthVoice::generateOscillator()
{
    // In a run, the oscillators worked out ahead take their shares from it.
    const bool inRun = runNext < runLength;
    const unsigned ahead = inRun ? runAhead : 0u;
    const int n = runNext;
    runNext += inRun ? 1 : 0;
    if (inRun && runReadCount == 0)
        return runSums[n];

    double sum = 0.0;
    for (int k = 0; k < kNumOscillators; ++k)
    {
        double share;
        if ((ahead >> k) & 1u)
        {
            if (current.mix[k] > 0.0f)
                sum += runShares[k][n];
        }
        else if (oscillatorShare (k, phasesOf (k), share))
        {
            sum += share;
        }
    }
    return sum;
}

//==============================================================================
bool SynthVoice::phaseStepsHold() const
{
    // Asked after this sample's modulation, phase randomising and drift: whatever could move the
    // steps of the phases on a later sample of this block is still or off.
    if (glideRemaining > 0 || current.drift > 0.01f
        || modulationSources.mayModulate (kPhaseStepTargets)
        || appliedPhaseRandom != clamp01 (phaseRandom + modulation.phaseRandom))
        return false;

    // advancePhases would find the copies made for these amounts, with no jitter to draw.
    const auto& madeFor = copiesMadeFor;
    if (madeFor.numJittering > 0 || current.unison != madeFor.unison)
        return false;
    for (int k = 0; k < kNumOscillators; ++k)
    {
        const auto& osc = oscillators[k];
        if (current.fat[k] != madeFor.fat[k] || osc.angleDelta != osc.nextAngleDelta)
            return false;
    }
    return true;
}

bool SynthVoice::readsHold (int k)
{
    const auto& osc = oscillators[k];
    return ! modulationSources.mayModulate (kOscillatorShapeTargets[k])
        && osc.readState.holdsAt (osc.tableIndex, current.position[k], sampleRate, planFrequency (k),
                                  current.mix[k] > 0.0f);
}

// Once a run, and out of the render loop's code, which stays smaller for it.
[[gnu::noinline]] bool SynthVoice::beginSteadyRun (int length)
{
    jassert (length > 0 && length <= kSteadyRunLength);

    // The oscillators whose reads move are read sample by sample; they take one stretch of
    // neighbours, so that one call steps them on each sample. The others are worked out ahead.
    int first = kNumOscillators, last = -1;
    bool anyHeardAhead = false;
    for (int k = 0; k < kNumOscillators; ++k)
    {
        if (! readsHold (k))
            first = std::min (first, k), last = k;
        else
            anyHeardAhead = anyHeardAhead || current.mix[k] > 0.0f;
    }
    if (! anyHeardAhead)
        return false;
    runFirstRead = last < 0 ? 0 : first;
    runReadCount = last < 0 ? 0 : last - first + 1;
    runAhead = ((1u << kNumOscillators) - 1u) & ~(((1u << runReadCount) - 1u) << runFirstRead);

    // The steps advancePhases would take on every sample of the run.
    for (int k = 0; k < kNumOscillators; ++k)
    {
        const auto& osc = oscillators[k];
        runMainSteps[k] = phaseStep (k, osc.angleDelta);
        runCopySteps[k] = phaseStep (k, osc.nextAngleDelta);
    }

    // The phases of every sample of the run; the oscillators read sample by sample are left to be
    // stepped with their reads.
    alignas (64) double history[kSteadyRunLength][kNumPhases];
    phasestepping::stepOscillatorsOver (length, &history[0][0], phases, phaseRatios, runMainSteps, runCopySteps,
                                        kNumOscillators, copiesMadeFor.fatStandsStill, ~runAhead);

    const bool unisonSounds = unisonCopiesSound();
    for (int k = 0; k < kNumOscillators; ++k)
    {
        const float mix = current.mix[k];
        if (((runAhead >> k) & 1u) == 0 || mix <= 0.0f)
            continue;
        const auto& gains = fatGainCache[k];
        const int firstUnison = 1 + 2 * gains.pairs;
        const int count = firstUnison + (unisonSounds ? 2 : 0);

        // The copies of every sample, one sample after another, in the order oscillatorShare
        // reads them.
        double angles[kSteadyRunLength * kMaxCopies + kNumFatCopies];
        double values[kSteadyRunLength * kMaxCopies];
        for (int n = 0; n < length; ++n)
        {
            // All of the main and Fat phases where Fat pairs sound: a fixed size copies in a few
            // moves, and the next sample's copies overwrite what lies beyond this one's. Without
            // them the history holds no Fat phases (they stand still), and the main phase is all.
            const double* phase = history[n] + k * kPhaseSlots;
            double* a = angles + n * count;
            if (gains.pairs > 0)
                std::copy (phase + kMainSlot, phase + kMainSlot + 1 + kNumFatCopies, a);
            else
                a[0] = phase[kMainSlot];
            if (unisonSounds)
            {
                a[firstUnison] = phase[kUnisonSlot];
                a[firstUnison + 1] = phase[kUnisonSlot + 1];
            }
        }

        // One family alone reads every copy of the run in one pass; each read stands alone, so
        // the values are those of reading sample by sample.
        const auto& readState = oscillators[k].readState;
        WavetablePulseReads pulse;
        const int total = length * count;
        if (const auto* frames = readState.loneFrameReads())
        {
            std::fill (values, values + total, 0.0);
            frames->add (angles, values, total);
        }
        else if (readState.lonePulseReads (pulse))
        {
            std::fill (values, values + total, 0.0);
            pulse.add (angles, values, total);
        }
        else
        {
            for (int n = 0; n < length; ++n)
            {
                double sampleValues[kMaxCopies];
                readCopies (k, angles + n * count, sampleValues, count);
                std::copy (sampleValues, sampleValues + count, values + n * count);
            }
        }

        for (int n = 0; n < length; ++n)
            runShares[k][n] = mix * mixCopies (values + n * count, gains, firstUnison);
    }
    if (runReadCount == 0)
    {
        // Summed in generateOscillator's order, from the same 0.
        for (int n = 0; n < length; ++n)
            runSums[n] = 0.0;
        for (int k = 0; k < kNumOscillators; ++k)
            if (current.mix[k] > 0.0f)
                for (int n = 0; n < length; ++n)
                    runSums[n] += runShares[k][n];
    }
    runNext = 0;
    runLength = length;
    return true;
}

void SynthVoice::stepRunReads()
{
    if (runReadCount == 0)
        return;
    const int offset = runFirstRead * kPhaseSlots;
    phasestepping::stepOscillators (phases + offset, phaseRatios + offset, runMainSteps + runFirstRead,
                                    runCopySteps + runFirstRead, runReadCount,
                                    copiesMadeFor.fatStandsStill >> runFirstRead);
}

void SynthVoice::advancePhases()
{
    // The main phase still takes the current sample's increment; the copies already take the
    // next sample's.
    double mainSteps[kNumOscillators], copySteps[kNumOscillators];
    for (int k = 0; k < kNumOscillators; ++k)
    {
        auto& osc = oscillators[k];
        mainSteps[k] = phaseStep (k, osc.angleDelta);
        osc.angleDelta = osc.nextAngleDelta;
        copySteps[k] = phaseStep (k, osc.angleDelta);
    }

    // What the copies do depends on the unison and Fat amounts alone; only the jitter is new on
    // every sample.
    auto& madeFor = copiesMadeFor;
    // Once made for the amounts, the copies stay so until updateSampleSettings refreshes one; an
    // amount that is NaN matches nothing and has them made again on every sample.
    if (copyAmountsMayMove && ! copiesMadeForAmounts())
    {
        updateCopies();
        copyAmountsMayMove = ! copiesMadeForAmounts();
    }
    else
    {
        copyAmountsMayMove = false;
        if (madeFor.numJittering > 0)
            jitterCopies();
    }

    phasestepping::stepOscillators (phases, phaseRatios, mainSteps, copySteps, kNumOscillators,
                                    madeFor.fatStandsStill);
}

void SynthVoice::updateCopies()
{
    const float u = current.unison;
    for (int k = 0; k < kNumOscillators; ++k)
    {
        const double* phase = phasesOf (k);

        // Copies without detune move exactly with the main phase: while they do, only their
        // distance to it is kept (see followMainPhase).
        if (u == 0.0f && ! unisonFollowsMain[k])
        {
            for (int c = 0; c < 2; ++c)
                unisonLead[k][c] = phase[kUnisonSlot + c] - phase[kMainSlot];
            unisonFollowsMain[k] = true;
        }

        const float fat = current.fat[k];
        if (fat == 0.0f)
        {
            if (! fatFollowsMain[k])
            {
                for (int c = 0; c < kNumFatCopies; ++c)
                    fatLead[k][c] = phase[kFatSlot + c] - phase[kMainSlot];
                fatFollowsMain[k] = true;
            }
        }
        else if (fat != fatRatiosFor[k])
        {
            fatRatiosFor[k] = fat;
            for (int c = 0; c < kNumFatCopies; ++c)
                fatRatios[k][c] = std::exp2 (fatDetune[c] * fat * kFatCentsPerUnit / 1200.0);
        }
    }

    // Above Fat 0.8 every stepping Fat copy takes a fresh random detune (see jitterCopies).
    auto& madeFor = copiesMadeFor;
    madeFor.numJittering = 0;
    for (int k = 0; k < kNumOscillators; ++k)
    {
        const float jitter = std::clamp ((current.fat[k] - 0.8f) * 5.0f, 0.0f, 1.0f);
        if (! fatFollowsMain[k] && jitter > 0.01f)
        {
            madeFor.jittering[madeFor.numJittering] = k;
            madeFor.jitter[madeFor.numJittering++] = jitter;
        }
    }

    for (int k = 0, n = 0; k < kNumOscillators; ++k)
    {
        double* ratio = phaseRatios + k * kPhaseSlots;
        if (u != unisonRatiosFor[k])
        {
            unisonRatiosFor[k] = u;
            ratio[kMainSlot] = 1.0;
            for (int c = 0; c < 2; ++c)
                ratio[kUnisonSlot + c] = u == 0.0f ? 0.0 : unisonShares.ratios[c];
        }

        double* fatRatio = ratio + kFatSlot;
        if (n < madeFor.numJittering && madeFor.jittering[n] == k)
        {
            fatRatiosMadeFor[k] = kMadeForNothing; // made by jitterCopies
            ++n;
        }
        else if (current.fat[k] != fatRatiosMadeFor[k] || fatFollowsMain[k] != fatRatiosFollow[k])
        {
            fatRatiosMadeFor[k] = current.fat[k];
            fatRatiosFollow[k] = fatFollowsMain[k];
            if (fatFollowsMain[k])
                std::fill (fatRatio, fatRatio + kNumFatCopies, 0.0);
            else
                std::copy (std::begin (fatRatios[k]), std::end (fatRatios[k]), fatRatio);
        }
    }

    madeFor.unison = u;
    std::copy (std::begin (current.fat), std::end (current.fat), madeFor.fat);
    madeFor.fatStandsStill = 0;
    for (int k = 0; k < kNumOscillators; ++k)
        madeFor.fatStandsStill |= fatFollowsMain[k] ? 1u << k : 0u;
    if (madeFor.numJittering > 0)
        jitterCopies();
}

void SynthVoice::jitterCopies()
{
    // The draws go copy by copy across the jittering oscillators: copy 0 of each, then copy 1,
    // and so on.
    const auto& madeFor = copiesMadeFor;
    static_assert (kNumOscillators <= phasestepping::kMaxOscillators && kNumFatCopies == phasestepping::kNumFatSlots
                   && kPhaseSlots == phasestepping::kSlotsPerOscillator);
    phasestepping::jitterFat (random, madeFor.numJittering, madeFor.jittering, madeFor.jitter, kFatJitterCents,
                              fatRatios, phaseRatios);
}

void SynthVoice::followMainPhase()
{
    // Copies follow the main phase only while their amount is 0, and an amount moves only with
    // the sample settings: until they move again, every copy that could catch up has.
    if (! copiesMayCatchUp)
        return;
    copiesMayCatchUp = false;

    // Detuned copies take their own phases back from where the main phase has carried them.
    for (int k = 0; k < kNumOscillators; ++k)
    {
        double* phase = phasesOf (k);
        if (unisonFollowsMain[k] && current.unison != 0.0f)
        {
            for (int c = 0; c < 2; ++c)
                phase[kUnisonSlot + c] = wrapAngle (phase[kMainSlot] + unisonLead[k][c]);
            unisonFollowsMain[k] = false;
        }
        if (fatFollowsMain[k] && current.fat[k] != 0.0f)
        {
            for (int c = 0; c < kNumFatCopies; ++c)
                phase[kFatSlot + c] = wrapAngle (phase[kMainSlot] + fatLead[k][c]);
            fatFollowsMain[k] = false;
        }
    }
}

//==============================================================================
double SynthVoice::generateNoise (float envelopeValue)
{
    const float m = clamp01 (noiseMix + modulation.noiseMix);
    if (m <= 0.01f)
    {
        if (! noiseStateCleared)
        {
            std::fill (std::begin (pinkState), std::end (pinkState), 0.0);
            std::fill (std::begin (brownState), std::end (brownState), 0.0);
            highpassOut = highpassIn = 0.0;
            noiseStateCleared = true;
        }
        return 0.0;
    }
    noiseStateCleared = false;

    const float t = clamp01 (noiseType + modulation.noiseType);
    const double w = 2.0 * noiseRandom.nextFloat() - 1.0;

    pinkState[0] = 0.99765 * pinkState[0] + 0.099046 * w;
    pinkState[1] = 0.963 * pinkState[1] + 0.2965164 * w;
    pinkState[2] = 0.57 * pinkState[2] + 1.0526913 * w;
    const double pink = 0.11 * (pinkState[0] + pinkState[1] + pinkState[2] + 0.1848 * w);

    brownState[1] += 0.15 * brownState[0];
    brownState[0] += 0.15 * (w - brownState[1] - 0.5 * brownState[0]);
    const double brown = 3.0 * brownState[0];

    double n;
    if (t < 0.5f)
    {
        n = 2.0 * t * pink + (1.0 - 2.0 * t) * w;
    }
    else
    {
        const double t2 = 2.0 * (t - 0.5);
        n = t2 * brown + (1.0 - t2) * pink;
    }

    // A one-pole high-pass from 10 Hz to 8 kHz.
    const float h = clamp01 (noiseHighpass + modulation.noiseHighpass);
    if (h != noiseHighpassFor)
    {
        noiseHighpassFor = h;
        const double cutoffHz = 10.0 * std::pow (800.0, (double) h);
        noiseHighpassCoefficient = std::exp (-kTwoPi * cutoffHz / sampleRate);
    }
    highpassOut = noiseHighpassCoefficient * (highpassOut + n - highpassIn);
    highpassIn = n;

    return envelopeValue * m * highpassOut;
}

void SynthVoice::modulateEnvelope (VoiceEnvelope& envelope, float attackSum, float decaySum, float sustainSum, float releaseSum)
{
    // Most patches modulate no envelope time at all: then every sum below is exactly 0.
    if (! modulationSources.mayModulate (kEnvelopeTargets))
        return;
    if (std::abs (attackSum) <= 0.001f && std::abs (decaySum) <= 0.001f
        && std::abs (sustainSum) <= 0.001f && std::abs (releaseSum) <= 0.001f)
        return;

    envelope.requestParameters (std::clamp (envelope.stored[0] + attackSum, 0.001f, 5.0f),
                                std::clamp (envelope.stored[1] + decaySum, 0.001f, 5.0f),
                                std::clamp (envelope.stored[2] + sustainSum, 0.0f, 1.0f),
                                std::clamp (envelope.stored[3] + releaseSum, 0.001f, 5.0f));
}

void SynthVoice::modulateNoiseEnvelope()
{
    if (! modulationSources.mayModulate (kEnvelopeTargets))
        return;
    if (std::abs (modulation.noiseAttack) <= 0.001f && std::abs (modulation.noiseDecay) <= 0.001f)
        return;

    const float a = std::clamp (noiseAttack + modulation.noiseAttack, 0.0f, 2.0f);
    const float d = std::clamp (noiseDecay + modulation.noiseDecay, 0.0f, 2.0f);
    const bool holds = d > 1.99f;
    noiseEnvelope.requestParameters (a > 0.001f ? a : 0.001f, holds ? 10.0f : std::max (d, 0.01f),
                                     holds ? 1.0f : 0.0f, (float) kNoiseReleaseSeconds);
}

//==============================================================================
void SynthVoice::prepareFilterSectionSettings() noexcept
{
    auto& f1 = filterSettings.filter1;
    f1.cutoffHz = cutoff;
    f1.resonance = resonance;
    f1.feedback = feedback;
    f1.type = filterType;
    f1.drive = drive;
    f1.envAmount = envMod;
    f1.accent = VoiceFilter::accentAmount (velocity, accent); // filter 1 alone takes the accent

    auto& f2 = filterSettings.filter2;
    f2.cutoffHz = cutoff2;
    f2.resonance = resonance2;
    f2.feedback = feedback2;
    f2.type = filterType2;
    f2.drive = drive2;
    f2.envAmount = envMod2;
    f2.accent = 0.0;

    filterSettings.saturationCurve1 = saturationType;
    filterSettings.saturationCurve2 = saturationType2;
    filterSettings.routing = filterRouting;
    filterSettings.mix = filterMix;
}

void SynthVoice::updateFilterSectionSettings (float filterEnv1, float filterEnv2) noexcept
{
    filterSettings.filter1.envValue = filterEnv1;
    filterSettings.filter2.envValue = filterEnv2;

    // While nothing modulates the filter section its sums are 0 and already written as 0.
    const bool modulated = modulationSources.mayModulate (kFilterSectionTargets);
    if (! modulated && ! filterSumsWritten)
        return;
    filterSumsWritten = modulated;

    auto& f1 = filterSettings.filter1;
    f1.cutoffModulationHz = modulation.f1Cutoff;
    f1.resonanceModulation = modulation.f1Resonance;
    f1.feedbackModulation = modulation.f1Feedback;
    f1.typeModulation = modulation.f1Type;
    f1.driveModulation = modulation.drive;
    f1.envAmountModulation = modulation.f1EnvMod;

    auto& f2 = filterSettings.filter2;
    f2.cutoffModulationHz = modulation.f2Cutoff;
    f2.resonanceModulation = modulation.f2Resonance;
    f2.feedbackModulation = modulation.f2Feedback;
    f2.typeModulation = modulation.f2Type;
    f2.driveModulation = modulation.f2Drive;
    f2.envAmountModulation = modulation.f2EnvMod;

    filterSettings.saturationCurveModulation1 = modulation.f1Saturation;
    filterSettings.saturationCurveModulation2 = modulation.f2Saturation;
    filterSettings.mixModulation = modulation.filterMix;
}

//==============================================================================
void SynthVoice::followSharedLfoClock (int sampleIndex)
{
    if (lfoClock != nullptr)
        modulationSources.followSharedClockWhereHeard (*lfoClock, sampleIndex);
}

void SynthVoice::calculateGenericLFOModulations (const double* sines)
{
    if (lfoClock != nullptr)
        modulationSources.calculateHeardLFOModulations (modulation, sines);
    else
        modulationSources.calculateGenericLFOModulations (modulation, sines);
}

void SynthVoice::calculateModEnvelopeModulations()
{
    // The envelopes that add to no voice setting step once a block, in endBlock.
    modulationSources.calculateRoutedEnvelopeModulations (modulation);
}

void SynthVoice::advanceLfos()
{
    modulationSources.advanceLfos (lfoClock != nullptr);
}

void SynthVoice::restartModulationSources()
{
    modulationSources.noteStarted();
}

void SynthVoice::releaseModulationSources()
{
    modulationSources.noteReleased();
}

void SynthVoice::resetModulationSources()
{
    modulationSources.hardStopped();
}

FXModulation SynthVoice::getVoiceFXModulation() const
{
    return modulationSources.getVoiceFXModulation();
}

FXModulation SynthVoice::getSharedFXModulation()
{
    return modulationSources.getSharedFXModulation (lfoClock);
}

//==============================================================================
void SynthVoice::setBPM (double newBpm)
{
    modulationSources.setBPM (newBpm);
}

void SynthVoice::setGlobalOctave (int octave)
{
    globalOctave = std::clamp (octave, -2, 2);
    sampleSettingsStale = true;
    updateAngleDelta();
}

void SynthVoice::setPitchBendRange (int semitones)
{
    const double range = std::clamp (semitones, 0, 24);
    if (range != bendRange)
    {
        bendRange = range;
        pitchWheelMoved (wheelPosition);
    }
}

void SynthVoice::setOscillator (int index, float position, int coarse, float fine, float fat, float mix)
{
    auto& osc = oscillators[index];
    osc.position = clamp01 (position);
    osc.coarse = std::clamp (coarse, -24, 24);
    osc.fine = std::clamp (fine, -100.0f, 100.0f);
    osc.fat = clamp01 (fat);
    osc.mix = clamp01 (mix);
    sampleSettingsStale = true;
    updateAngleDelta();
}

void SynthVoice::setOscillator1 (float position, int coarse, float fine, float fat, float mix) { setOscillator (0, position, coarse, fine, fat, mix); }
void SynthVoice::setOscillator2 (float position, int coarse, float fine, float fat, float mix) { setOscillator (1, position, coarse, fine, fat, mix); }
void SynthVoice::setOscillator3 (float position, int coarse, float fine, float fat, float mix) { setOscillator (2, position, coarse, fine, fat, mix); }

void SynthVoice::setNoiseMix (float value) { noiseMix = clamp01 (value); }
void SynthVoice::setNoiseType (float value) { noiseType = clamp01 (value); }
void SynthVoice::setNoiseHighpass (float value) { noiseHighpass = clamp01 (value); }

void SynthVoice::setNoiseAttack (float seconds)
{
    noiseAttack = std::clamp (seconds, 0.0f, 2.0f);
    noiseEnvelope.setParameters (std::max (noiseAttack, 0.001f), noiseEnvelope.stored[1], noiseEnvelope.stored[2],
                                 (float) kNoiseReleaseSeconds);
}

void SynthVoice::setNoiseDecay (float seconds)
{
    noiseDecay = std::clamp (seconds, 0.0f, 2.0f);
    // At the top of the range the noise holds for as long as the note is held.
    const bool holds = noiseDecay > 1.99f;
    noiseEnvelope.setParameters (noiseEnvelope.stored[0], holds ? 0.0f : std::max (noiseDecay, 0.01f),
                                 holds ? 1.0f : 0.0f, (float) kNoiseReleaseSeconds);
}

void SynthVoice::setCutoff (float hz) { cutoff = hz < kLowestCutoffHz ? kLowestCutoffHz : std::min ((double) hz, kHighestCutoffHz); }
void SynthVoice::setCutoff2 (float hz) { cutoff2 = hz < kLowestCutoffHz ? kLowestCutoffHz : std::min ((double) hz, kHighestCutoffHz); }
void SynthVoice::setResonance (float value) { resonance = value < 0.0f ? 0.0 : std::min ((double) value, 1.5); }
void SynthVoice::setResonance2 (float value) { resonance2 = value < 0.0f ? 0.0 : std::min ((double) value, 1.5); }
void SynthVoice::setEnvMod (float value) { envMod = clamp01 (value); }
void SynthVoice::setEnvMod2 (float value) { envMod2 = clamp01 (value); }
void SynthVoice::setAccent (float value) { accent = clamp01 (value); }
void SynthVoice::setFilterFeedback (float value) { feedback = clamp01 (value); }
void SynthVoice::setFilterFeedback2 (float value) { feedback2 = clamp01 (value); }
void SynthVoice::setDrive (float value) { drive = clamp01 (value); }
void SynthVoice::setDrive2 (float value) { drive2 = clamp01 (value); }
void SynthVoice::setSaturationType (int type) { saturationType = std::clamp (type, 0, 5); }
void SynthVoice::setSaturationType2 (int type) { saturationType2 = std::clamp (type, 0, 5); }
void SynthVoice::setFilterType (int type) { filterType = std::clamp (type, 0, 11); }
void SynthVoice::setFilterType2 (int type) { filterType2 = std::clamp (type, 0, 11); }
void SynthVoice::setFilterRouting (int routing) { filterRouting = std::clamp (routing, 0, 4); }
void SynthVoice::setFilterMix (float value) { filterMix = clamp01 (value); }
void SynthVoice::setVolume (float value) { volume = clamp01 (value); }

void SynthVoice::setDrift (float value)
{
    drift = clamp01 (value);
    sampleSettingsStale = true;
}

void SynthVoice::setPhaseRandom (float value) { phaseRandom = clamp01 (value); }

void SynthVoice::setUnison (float value)
{
    unison = clamp01 (value);
    sampleSettingsStale = true;
}

void SynthVoice::setFilterADSR (float attack, float decay, float sustain, float release)
{
    filterEnvelope.setParameters (std::clamp (attack, 0.0f, 10.0f), std::clamp (decay, 0.0f, 10.0f),
                                  clamp01 (sustain), std::clamp (release, 0.0f, 10.0f));
}

void SynthVoice::setFilter2ADSR (float attack, float decay, float sustain, float release)
{
    filter2Envelope.setParameters (std::clamp (attack, 0.0f, 10.0f), std::clamp (decay, 0.0f, 10.0f),
                                   clamp01 (sustain), std::clamp (release, 0.0f, 10.0f));
}

void SynthVoice::setAmpADSR (float attack, float decay, float sustain, float release)
{
    ampEnvelope.setParameters (std::clamp (attack, 0.0f, 10.0f), std::clamp (decay, 0.0f, 10.0f),
                               clamp01 (sustain), std::clamp (release, 0.01f, 10.0f));
}

void SynthVoice::setGenericLFO (int index, int division, int wave, int phase, float depth, int target, int mode, bool sync, float speed)
{
    modulationSources.setGenericLFO (index, division, wave, phase, depth, target, mode, sync, speed);
}

void SynthVoice::setModEnvelope (int index, float depth, int target, float attack, float decay, float sustain, float release)
{
    modulationSources.setModEnvelope (index, depth, target, attack, decay, sustain, release);
}
