#include "dsp/VoiceFilter.h"

#include "dsp/CutoffGains.h"
#include "dsp/FastMathLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kMinimumCutoffHz = 20.0;
constexpr double kMaximumCutoffHz = 20000.0;
constexpr double kMaximumCutoffRatio = 0.45;  // of the sample rate
constexpr double kEnvelopeOctaves = 7.0;
constexpr double kAccentOctaves = 2.0;
constexpr double kCombLowestHz = 20.0;        // the comb line holds one period of this
constexpr double kChamberlinLimit = 15.0;
constexpr double kPeakBaseQ = 0.7071067811865476;
constexpr double kPeakQPerFeedback = 7.292893218813452;  // feedback 1 takes the peak's Q from 0.707 to 8

double cutoffCeilingAt (double rate) noexcept
{
    return std::min (kMaximumCutoffRatio * rate, kMaximumCutoffHz);
}

// How far the envelope and the accent sweep the cutoff up in one sample.
double sweepOctavesOf (double envAmount, double envValue, double accentAmount) noexcept
{
    return (kEnvelopeOctaves * envAmount + kAccentOctaves * accentAmount) * envValue;
}

double clampCutoff (double cutoffHz, double ceiling) noexcept
{
    return cutoffHz < kMinimumCutoffHz ? kMinimumCutoffHz : std::min (cutoffHz, ceiling);
}

// Which private state a model runs on; the Chamberlin core and its Butterworth sections are
// shared by models 1 to 6 and kept whatever model runs.
constexpr bool usesSixDb (int model) { return model == VoiceFilter::lowpass6; }
constexpr bool usesTpt (int model) { return model == VoiceFilter::tpt12; }
constexpr bool usesCharacter (int model) { return model >= VoiceFilter::ladder12 && model <= VoiceFilter::diode18; }
// Which models take the gains of the cutoff (Chamberlin, TPT, Butterworth).
constexpr bool usesGains (int model) { return model != VoiceFilter::comb && ! usesCharacter (model); }

int modelOf (int type) { return std::clamp (type, 0, VoiceFilter::kModelCount - 1); }
} // namespace

VoiceFilter::VoiceFilter()
{
    prepare (44100.0);
}

void VoiceFilter::prepare (double newSampleRate)
{
    if (newSampleRate <= 0.0)
        return;
    sampleRate = newSampleRate;
    cutoffCeiling = cutoffCeilingAt (sampleRate);
    combBuffer.assign (static_cast<std::size_t> (std::ceil (sampleRate / kCombLowestHz)) + 2, 0.0);
    combActive = true;
    combWriteIndex = 0;
    radiansPerHz = kPi / sampleRate;
    gainCutoff = -1.0;
    reset();
}

void VoiceFilter::reset() noexcept
{
    chamberlinBand = 0.0;
    chamberlinLow = 0.0;
    for (auto& s : cascadeState)
        s = 0.0;
    characterFilter.clear();
    clearTpt();
    clearSixDb();

    // A line that is not in use is zeroed when the comb comes back anyway, so only a line in use
    // needs the clearing now.
    if (combActive)
        std::fill (combBuffer.begin(), combBuffer.end(), 0.0);
    combWriteIndex = 0;
    currentModel = -1;
}

double VoiceFilter::effectiveCutoff (double cutoffHz, double cutoffModulationHz, double envAmount, double envValue,
                                     double accentAmount, double rate) noexcept
{
    const double octaves = sweepOctavesOf (envAmount, envValue, accentAmount);
    return clampCutoff (fastmath::exp2 (octaves) * cutoffHz + cutoffModulationHz, cutoffCeilingAt (rate));
}

double VoiceFilter::process (double x, const Settings& s) noexcept
{
    VoiceFilter* self = this;
    const Settings* settings = &s;
    double output = 0.0;
    processLanes (&self, &x, &settings, 1, &output);
    return output;
}

void VoiceFilter::processLanes (VoiceFilter* const* filters, const double* inputs, const Settings* const* settings,
                                int count, double* outputs) noexcept
{
    // The character models' lanes, gathered by model.
    constexpr int kCharacterModels = diode18 - ladder12 + 1;
    CharacterFilter* characterFilters[kCharacterModels][kMaxLanes];
    CharacterFilter::Lane characterLanes[kCharacterModels][kMaxLanes];
    int laneIndex[kCharacterModels][kMaxLanes];
    int characterCount[kCharacterModels] {};

    // Every lane's settings first, with the angles of the cutoffs that moved, so that their gains
    // are worked out together; then the models one lane after another. The lanes of the other
    // models, and their settings in the same order:
    int others[kMaxLanes];
    int numOthers = 0;
    double cutoffs[kMaxLanes];
    double resonances[kMaxLanes];
    double feedbacks[kMaxLanes];
    int models[kMaxLanes];
    double angles[kMaxLanes];
    int moved[kMaxLanes];
    int movedCount = 0;

    for (int lane = 0; lane < count; ++lane)
    {
        auto& filter = *filters[lane];
        const auto& s = *settings[lane];
        // effectiveCutoff, with the power of two kept from the last sample while the sweep stands.
        const double octaves = sweepOctavesOf (effectiveEnvAmount (s), s.envValue, s.accent);
        if (octaves != filter.sweepOctaves)
        {
            filter.sweepOctaves = octaves;
            filter.sweepRatio = fastmath::exp2 (octaves);
        }
        const double fc = clampCutoff (filter.sweepRatio * s.cutoffHz + s.cutoffModulationHz, filter.cutoffCeiling);
        const double r = effectiveResonance (s.resonance, s.resonanceModulation, s.accent, s.envValue);
        const double b = std::clamp (s.feedback + s.feedbackModulation, 0.0, 1.0);
        const int model = modelOf (effectiveType (s.type, s.typeModulation));

        if (model != filter.currentModel)
            filter.enterModel (model);

        if (usesCharacter (model))
        {
            const int group = model - ladder12;
            const int slot = characterCount[group]++;
            characterFilters[group][slot] = &filter.characterFilter;
            characterLanes[group][slot] = { inputs[lane], fc, r, effectiveDrive (s), b, filter.sampleRate };
            laneIndex[group][slot] = lane;
            continue;
        }
        if (usesGains (model) && fc != filter.gainCutoff)
        {
            filter.gainCutoff = fc;
            angles[movedCount] = filter.radiansPerHz * fc;
            moved[movedCount++] = lane;
        }
        others[numOthers] = lane;
        cutoffs[numOthers] = fc;
        resonances[numOthers] = r;
        feedbacks[numOthers] = b;
        models[numOthers++] = model;
    }

    if (movedCount > 0)
    {
        double chamberlinGains[kMaxLanes];
        double tptGains[kMaxLanes];
        double butterworthScales[kMaxLanes];
        cutoffgains::compute (angles, movedCount, chamberlinGains, tptGains, butterworthScales);
        for (int i = 0; i < movedCount; ++i)
        {
            auto& filter = *filters[moved[i]];
            filter.chamberlinGain = chamberlinGains[i];
            filter.tptGain = tptGains[i];
            filter.butterworthScale = butterworthScales[i];
        }
    }

    // The character models run side by side below.
    for (int other = 0; other < numOthers; ++other)
    {
        const int lane = others[other];
        auto& filter = *filters[lane];
        const double x = inputs[lane];
        const double fc = cutoffs[other];
        const double r = resonances[other];
        const double b = feedbacks[other];
        switch (const int model = models[other])
        {
            case lowpass6:
                outputs[lane] = filter.processSixDb (x, r, b);
                break;
            case comb:
                outputs[lane] = filter.processComb (x, fc, r, b);
                break;
            case tpt12:
                outputs[lane] = filter.processTpt (x, r, b);
                break;
            default:
                outputs[lane] = filter.processChamberlin (x, r, b, model);
                break;
        }
    }

    for (int group = 0; group < kCharacterModels; ++group)
    {
        if (characterCount[group] == 0)
            continue;
        double characterOutputs[kMaxLanes];
        CharacterFilter::processLanes (characterFilters[group], characterLanes[group], characterCount[group],
                                       ladder12 + group, characterOutputs);
        for (int slot = 0; slot < characterCount[group]; ++slot)
            outputs[laneIndex[group][slot]] = characterOutputs[slot];
    }
}

void VoiceFilter::enterModel (int model) noexcept
{
    // The states of the models not in use stay cleared while another model runs, so clearing
    // them on the change is the same as clearing them every sample.
    if (! usesSixDb (model))
        clearSixDb();
    if (! usesTpt (model))
        clearTpt();
    if (! usesCharacter (model))
        characterFilter.clear();
    if (model != comb)
        combActive = false;
    currentModel = model;
}

void VoiceFilter::clearSixDb() noexcept
{
    onePoleState = 0.0;
    peakState[0] = peakState[1] = 0.0;
}

void VoiceFilter::clearTpt() noexcept
{
    tptState[0] = tptState[1] = 0.0;
}

// The per-sample models below are called from processLanes() alone and defined inline, so that
// they join it instead of costing a call, with its spilled registers, on every sample. They take
// the gains of this sample's cutoff as processLanes() left them.
inline double VoiceFilter::processSixDb (double x, double r, double b) noexcept
{
    const double g = tptGain;

    const double v = (g / (1.0 + g)) * (x - onePoleState);
    const double lp = onePoleState + v;
    onePoleState = lp + v;

    // A band-pass on the same input supplies the resonance peak; feedback sharpens it.
    const double k = 1.0 / (kPeakQPerFeedback * b + kPeakBaseQ);
    const double hp = (x - (g + k) * peakState[0] - peakState[1]) / (g * g + k * g + 1.0);
    const double bp = g * hp + peakState[0];
    peakState[0] = bp + g * hp;
    const double lo = g * bp + peakState[1];
    peakState[1] = lo + g * bp;

    return lp + 2.0 * r * fastmath::tanh (k * bp);
}

inline double VoiceFilter::processChamberlin (double x, double r, double b, int model) noexcept
{
    const double f = chamberlinGain;

    // Feedback pushes the low output back into the input through a soft clip.
    if (b * r > 0.01)
        x += fastmath::tanh (2.0 * b * r * chamberlinLow);

    // Above resonance 1 the damping turns negative and the filter sings, held by the tanh below.
    const double d = r <= 1.0 ? std::max (0.01, std::min (1.0, 1.0 - r))
                              : std::max (-0.2, std::min (0.0, 0.4 * (1.0 - r)));

    const double low = chamberlinLow + f * chamberlinBand;
    const double high = x - low - d * chamberlinBand;
    double band = chamberlinBand + f * high;
    if (r > 1.0)
        band = 2.0 * fastmath::tanh (band * 0.5);

    chamberlinBand = std::clamp (band, -kChamberlinLimit, kChamberlinLimit);
    chamberlinLow = std::clamp (low, -kChamberlinLimit, kChamberlinLimit);

    // Both Butterworth sections run on every sample, so the steeper models are ready when the
    // type steps onto them.
    const double g = tptGain;
    const double h = butterworthScale;
    auto section = [g, h] (double u, double& c1, double& c2)
    {
        const double y1 = ((u - c2) * g + c1) * h;
        const double y2 = g * y1 + c2;
        c1 = 2.0 * y1 - c1;
        c2 = 2.0 * y2 - c2;
        return y2;
    };
    const double low24 = section (low, cascadeState[0], cascadeState[1]);
    const double low36 = section (low24, cascadeState[2], cascadeState[3]);

    switch (model)
    {
        case lowpass24: return low24;
        case lowpass36: return low36;
        case bandpass: return band;
        case highpass: return high;
        case notch: return x - band;
        default: return low;
    }
}

double VoiceFilter::processComb (double x, double fc, double r, double b) noexcept
{
    if (! combActive)
    {
        std::fill (combBuffer.begin(), combBuffer.end(), 0.0);
        combActive = true;
        combWriteIndex = 0;
    }

    const std::size_t length = combBuffer.size();
    double position = static_cast<double> (combWriteIndex) - sampleRate / fc;
    if (position < 0.0)
        position += static_cast<double> (length);
    const double floorPosition = std::floor (position);
    const double fraction = position - floorPosition;
    std::size_t first = static_cast<std::size_t> (floorPosition);
    if (first >= length)  // a position a rounding error short of the length
        first -= length;
    const std::size_t second = first + 1 == length ? 0 : first + 1;
    const double delayed = combBuffer[first] + fraction * (combBuffer[second] - combBuffer[first]);

    const double q = 0.05 * b + 0.94 * r / kMaximumResonance;
    combBuffer[combWriteIndex] = q * delayed + x;
    combWriteIndex = combWriteIndex + 1 == length ? 0 : combWriteIndex + 1;

    return ((1.0 - q) * delayed + x) * 0.5;
}

inline double VoiceFilter::processTpt (double x, double r, double b) noexcept
{
    const double g = tptGain;
    const double k = 1.0 / ((b + 1.0) * (1.0 + 11.0 / 3.0 * r));
    const double hp = (x - (g + k) * tptState[0] - tptState[1]) / (g * g + k * g + 1.0);
    const double bp = g * hp + tptState[0];
    const double lp = g * bp + tptState[1];
    tptState[0] = bp + g * hp;
    tptState[1] = lp + g * bp;
    return lp;
}
