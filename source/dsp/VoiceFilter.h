#pragma once

#include "dsp/CharacterFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// One of the two filters of a voice. Twelve models are chosen per sample by index (the type plus
// its modulation), so a modulated type can step through them; when a model takes over it clears
// the memory of the models it replaces, and the comb starts from a silent line. The Chamberlin
// models share one running core, so stepping between them is seamless.
class VoiceFilter
{
public:
    enum Model
    {
        lowpass6 = 0,   // one-pole low-pass plus a resonance peak
        lowpass12,      // Chamberlin state-variable filter, low output
        lowpass24,      // Chamberlin low-pass and one Butterworth section
        lowpass36,      // Chamberlin low-pass and two Butterworth sections
        bandpass,
        highpass,
        notch,
        comb,           // feedback comb tuned to the cutoff
        ladder12 = CharacterFilter::kLadder12,
        ladder24 = CharacterFilter::kLadder24,
        diode18 = CharacterFilter::kDiode18,
        tpt12           // topology-preserving state-variable low-pass
    };
    static constexpr int kModelCount = 12;

    static constexpr double kAccentResonance = 0.1;
    static constexpr double kMaximumResonance = 1.5;
    static constexpr double kModelsPerTypeUnit = 12.0;

    // One sample's settings as the voice holds them: each setting with its modulation sum. The
    // filter adds, clamps and sweeps them itself.
    struct Settings
    {
        double cutoffHz = 1000.0;
        double cutoffModulationHz = 0.0;    // added after the envelope sweep
        double resonance = 0.0;             // 0..1.5
        double resonanceModulation = 0.0;
        double feedback = 0.0;              // 0..1
        double feedbackModulation = 0.0;
        int type = lowpass12;               // 0..11
        double typeModulation = 0.0;        // one model per 1/12
        double drive = 0.0;                 // 0..1, also the saturation drive
        double driveModulation = 0.0;
        double envAmount = 0.0;             // 0..1: seven octaves of sweep at full envelope
        double envAmountModulation = 0.0;
        double envValue = 0.0;              // the filter envelope's output of this sample
        double accent = 0.0;                // from accentAmount(); always 0 for filter 2
    };

    VoiceFilter();

    // Clears every state and sizes the comb line for the rate; allocates when the line grows.
    // A rate of 0 or below is ignored.
    void prepare (double sampleRate);

    // Clears every state: note start and hard stop.
    void reset() noexcept;

    double process (double input, const Settings& settings) noexcept;

    // One sample of several filters (each in its own voice) at once: the gains of the cutoffs that
    // moved are worked out together, the ladders and diodes among them run side by side, model by
    // model, and the rest one by one. Writes outputs[0..count).
    static void processLanes (VoiceFilter* const* filters, const double* inputs, const Settings* const* settings,
                              int count, double* outputs) noexcept;
    static constexpr int kMaxLanes = CharacterFilter::kMaxLanes;

    // Accent strength of a note: velocities above 0.5 scale the accent setting up to full at 1.
    static double accentAmount (double velocity, double accent) noexcept
    {
        return std::clamp ((velocity - 0.5) * 2.0, 0.0, 1.0) * accent;
    }

    // Cutoff in Hz of one sample: the envelope sweeps up to seven octaves at full amount and the
    // accent up to two more; the result stays within 20 Hz and min(0.45 x rate, 20 kHz).
    static double effectiveCutoff (double cutoffHz, double cutoffModulationHz, double envAmount, double envValue,
                                   double accentAmount, double sampleRate) noexcept;

    // Resonance of one sample: the accent lifts it by up to 0.1 with the envelope.
    static double effectiveResonance (double resonance, double resonanceModulation, double accentAmount,
                                      double envValue) noexcept
    {
        return std::clamp (resonance + resonanceModulation + kAccentResonance * accentAmount * envValue,
                           0.0, kMaximumResonance);
    }

    // Model index of one sample, not clamped: below 0 reads as the 6 dB model, above 11 as TPT.
    static int effectiveType (int type, double typeModulation) noexcept
    {
        // Without modulation the rounding is a library call for nothing; std::round takes halves
        // away from zero.
        if (typeModulation == 0.0)
            return type;
        return type + static_cast<int> (std::round (kModelsPerTypeUnit * typeModulation));
    }

    // Clamped effective values shared with the saturation stage.
    static double effectiveDrive (const Settings& s) noexcept
    {
        return std::clamp (s.drive + s.driveModulation, 0.0, 1.0);
    }
    static double effectiveEnvAmount (const Settings& s) noexcept
    {
        return std::clamp (s.envAmount + s.envAmountModulation, 0.0, 1.0);
    }

private:
    void enterModel (int model) noexcept;
    void clearSixDb() noexcept;
    void clearTpt() noexcept;

    double processSixDb (double x, double resonance, double feedback) noexcept;
    double processChamberlin (double x, double resonance, double feedback, int model) noexcept;
    double processComb (double x, double cutoffHz, double resonance, double feedback) noexcept;
    double processTpt (double x, double resonance, double feedback) noexcept;

    double sampleRate = 44100.0;
    double radiansPerHz = 0.0;  // pi / rate: a cutoff's angle

    double chamberlinBand = 0.0;
    double chamberlinLow = 0.0;
    double cascadeState[4] {};
    CharacterFilter characterFilter;
    double tptState[2] {};
    double onePoleState = 0.0;
    double peakState[2] {};
    std::vector<double> combBuffer;
    std::size_t combWriteIndex = 0;
    bool combActive = true;

    int currentModel = -1;  // the model of the previous sample, -1 after a reset

    // The highest cutoff at this rate: min(0.45 x rate, 20 kHz).
    double cutoffCeiling = 0.0;

    // 2^octaves of the last envelope sweep: the sweep holds still whenever the filter envelope
    // sits at its sustain or its end, so the power is recomputed only when the octaves move.
    double sweepOctaves = 0.0;
    double sweepRatio = 1.0;

    // The gains of the last cutoff (see cutoffgains::gainsOf); recomputed only when the cutoff moves.
    double gainCutoff = -1.0;
    double tptGain = 0.0;          // g = tan(pi fc / sr)
    double butterworthScale = 0.0; // 1 / (1 + sqrt2 g + g^2)
    double chamberlinGain = 0.0;   // f = min(2 sin(pi fc / sr), 1)
};
