/*
 * Renders notes from the synthesiser and measures the result. A caller typically applies
 * usePlainPatch, collects samples with renderNote, then hands them to the pitch, level or spectrum
 * functions; worstNonHarmonicDb works on the Spectrum that spectrum returns. renderNote leaves the
 * parameters alone, so the patch has to be set before it. The measuring functions read plain
 * sample pointers, and the one thing kept between calls is the analyser cache inside spectrum,
 * which takes no lock and so wants one calling thread at a time.
 */
#include "support/Measure.h"

#include "processor/PluginProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace measure
{
double frequencyByZeroCrossings (const float* x, int n, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = 1; i < n; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // The line between the two samples crosses zero at this fraction: -0.25 then 0.75
            // gives i - 1 + 0.25. The divisor is above zero because the first sample is strictly
            // negative and the second is not.
            const double t = (i - 1) + (double) -x[i - 1] / ((double) x[i] - (double) x[i - 1]);
            if (crossings == 0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // N crossings enclose N - 1 periods: 5 crossings spread over 400 samples at 48000 Hz give 4 *
    // 48000 / 400 = 480 Hz.
    return (crossings - 1) * sampleRate / (last - first);
}

double rms (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];
    return n > 0 ? std::sqrt (sum / n) : 0.0;
}

float peak (const float* x, int n)
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

bool isFiniteAndNormal (const float* x, int n)
{
    // Exact zeros pass, since zero is not classed as subnormal, and so does an empty range.
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (x[i]) || std::fpclassify (x[i]) == FP_SUBNORMAL)
            return false;
    return true;
}

double Spectrum::peakNear (double hz, int bins) const
{
    // At 48000 Hz and 4096 samples a bin is 11.72 Hz wide, so 1000 Hz rounds to bin 85 and the
    // default searches bins 82 to 88. The loop clamps both ends to the spectrum.
    const int centre = (int) std::lround (hz / binHz);
    double best = 0.0;
    for (int b = std::max (0, centre - bins); b <= std::min ((int) magnitude.size() - 1, centre + bins); ++b)
        best = std::max (best, magnitude[(size_t) b]);
    return best;
}

Spectrum spectrum (const float* x, int n, double sampleRate)
{
    const int order = juce::roundToInt (std::log2 ((double) n));
    jassert ((1 << order) == n);

    // The transform and the window of each size are made once: tests take many spectra.
    struct Analyser
    {
        explicit Analyser (int fftOrder) : fft (fftOrder), window ((size_t) 1 << fftOrder)
        {
            const int size = 1 << fftOrder;
            for (int i = 0; i < size; ++i)
            {
                // Dividing by size, not size - 1, makes the window periodic, which matches the
                // transform's own period.
                const double phase = 2.0 * juce::MathConstants<double>::pi * i / size;
                window[(size_t) i] = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase)
                                   - 0.01168 * std::cos (3.0 * phase);
                windowSum += window[(size_t) i];
            }
        }
        juce::dsp::FFT fft;
        std::vector<double> window;
        double windowSum = 0.0;
    };
    static std::map<int, std::unique_ptr<Analyser>> analysers;
    auto& analyser = analysers[order];
    if (analyser == nullptr)
        analyser = std::make_unique<Analyser> (order);

    // The transform works in place and needs twice its size in floats; the magnitudes come back at
    // the front.
    std::vector<float> data ((size_t) n * 2, 0.0f);
    for (int i = 0; i < n; ++i)
        data[(size_t) i] = (float) (x[i] * analyser->window[(size_t) i]);
    analyser->fft.performFrequencyOnlyForwardTransform (data.data());

    Spectrum s;
    s.binHz = sampleRate / n;
    s.magnitude.resize ((size_t) n / 2 + 1);
    // A real sinusoid of amplitude A splits between a positive and a negative frequency, peaking
    // at A * windowSum / 2, so this scaling brings it back to A.
    for (int b = 0; b <= n / 2; ++b)
        s.magnitude[(size_t) b] = 2.0 * data[(size_t) b] / analyser->windowSum;
    return s;
}

double worstNonHarmonicDb (const Spectrum& s, double fundamentalHz, double upToHz, int guardBins,
                           bool relativeToStrongest)
{
    double reference = s.peakNear (fundamentalHz);
    // Stopping four bins short of the size keeps peakNear's default reach of three bins inside the
    // spectrum.
    if (relativeToStrongest)
        for (double hz = fundamentalHz; hz < s.binHz * (double) (s.magnitude.size() - 4); hz += fundamentalHz)
            reference = std::max (reference, s.peakNear (hz));
    reference = std::max (reference, 1.0e-30);
    const double guardHz = guardBins * s.binHz;
    double worst = 0.0;
    for (size_t b = (size_t) guardBins + 1; b < s.magnitude.size(); ++b)
    {
        const double hz = (double) b * s.binHz;
        if (hz >= upToHz)
            break;
        // Below half the fundamental the ratio rounds to 0, which would count DC as a harmonic.
        // With a 440 Hz fundamental, 100 Hz is therefore compared with 440 Hz and stays in the
        // search.
        const double nearestHarmonic = std::max (1.0, std::round (hz / fundamentalHz)) * fundamentalHz;
        if (std::abs (hz - nearestHarmonic) <= guardHz)
            continue;
        worst = std::max (worst, s.magnitude[b]);
    }
    return 20.0 * std::log10 (std::max (worst, 1.0e-30) / reference);
}

void usePlainPatch (SynthAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    const auto set = [&processor] (const char* id, float value) {
        auto* parameter = processor.apvts.getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };

    set ("arpEnable", 0.0f);
    set ("mono", 0.0f);
    set ("filterRouting", 4.0f); // "Off"
    set ("osc1Table", 0.0f);
    set ("osc1Wave", 0.0f);
    set ("osc1Mix", 1.0f);
    set ("osc2Mix", 0.0f);
    set ("osc3Mix", 0.0f);
    set ("ampAttack", 0.0f);
    set ("ampDecay", 0.001f);
    set ("ampSustain", 1.0f);
    set ("ampRelease", 0.01f);
    set ("volume", 0.25f);
    set ("outputVolume", 1.0f);
}

std::vector<float> renderNote (SynthAudioProcessor& processor, int note, int numSamples, float velocity, int pitchWheel)
{
    constexpr int blockSize = 256;
    processor.panic();

    juce::MidiBuffer midi;
    // Added ahead of the note-on at the same sample, so the note starts with the wheel already in
    // place.
    midi.addEvent (juce::MidiMessage::pitchWheel (1, pitchWheel), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);

    std::vector<float> left;
    left.reserve ((size_t) numSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    while ((int) left.size() < numSamples)
    {
        block.clear();
        processor.processBlock (block, midi);
        // Emptied so that the next block does not start the note again.
        midi.clear();
        // Whole blocks are rendered and only the last is trimmed: 1000 samples take three blocks
        // of 256 and 232 samples of a fourth. No note-off is sent, so the note is still held on
        // return.
        const int take = std::min (blockSize, numSamples - (int) left.size());
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + take);
    }
    return left;
}
} // namespace measure
