// The filter and EQ pictures: frequency responses computed from the parameters alone, so they show
// what the dials set, not what modulation does inside the voices.
#include "editor/DisplayPanel.h"

#include "editor/DisplayStyle.h"
#include "editor/EqResponse.h"
#include "editor/FilterResponse.h"
#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kCombModel = 7;
constexpr int kLastModel = 11;
constexpr int kRoutingFilter1 = 0, kRoutingFilter2 = 1, kRoutingParallel = 2, kRoutingSerial = 3;

constexpr double kTopFrequencyRatio = 0.49;
constexpr double kFallbackRate = 44100.0;
constexpr float kTopDb = 18.0f;
constexpr float kBottomDb = -36.0f;
constexpr double kFloorPower = 1.0e-12;
constexpr int kFewestPoints = 256;
constexpr int kMostPoints = 2048;
constexpr int kAveragedReads = 64;
constexpr float kEqRangeDb = 18.0f;

struct FilterSettings
{
    int model;
    double cutoff, resonance, feedback, drive;

    double db (double frequency, double sampleRate) const
    {
        return filterDb (model, cutoff, resonance, frequency, sampleRate, feedback, drive);
    }
};

// One curve of the picture: one filter, or the serial pair summed in dB.
struct Curve
{
    const FilterSettings* first;
    const FilterSettings* second; // only for the serial curve

    double db (double frequency, double sampleRate) const
    {
        return first->db (frequency, sampleRate) + (second != nullptr ? second->db (frequency, sampleRate) : 0.0);
    }

    bool involvesComb() const
    {
        return first->model == kCombModel || (second != nullptr && second->model == kCombModel);
    }

    // The tooth spacing of the comb: the smaller cutoff where both filters are combs.
    double combCutoff() const
    {
        double cutoff = 1.0e30;
        for (const auto* f : { first, second })
            if (f != nullptr && f->model == kCombModel)
                cutoff = std::min (cutoff, f->cutoff);
        return cutoff;
    }
};

double frequencyAt (double u)
{
    return 20.0 * std::pow (1000.0, u);
}

// The mean power of the curve over 64 frequencies spread evenly across lo..hi.
double meanPower (const Curve& curve, double lo, double hi, double sampleRate)
{
    double sum = 0.0;
    for (int k = 0; k < kAveragedReads; ++k)
        sum += std::pow (10.0, curve.db (lo + (hi - lo) * (k + 0.5) / kAveragedReads, sampleRate) / 10.0);
    return sum / kAveragedReads;
}

// A comb's teeth are finer than a pixel: each point shows the mean power across its own pixel,
// and over the last 24 pixels a mean over at least one tooth, so the curve does not end on
// whatever a tooth happens to do at the top frequency.
double combPointDb (const Curve& curve, double u, double uTop, double width, double sampleRate)
{
    const double pixels = std::max (width, 1.0);
    const double half = 0.5 / pixels;
    const double fadeWidth = 24.0 / pixels;
    const double fadeStart = uTop - fadeWidth;

    const double fLow = frequencyAt (std::max (u - half, 0.0));
    const double fHigh = frequencyAt (std::min (u + half, uTop));
    const double span = fHigh - fLow;

    const double s = std::clamp ((u - fadeStart) / fadeWidth, 0.0, 1.0);
    const double blend = s * s * (3.0 - 2.0 * s);

    const double a = meanPower (curve, fLow, fHigh, sampleRate);
    double b = 0.0;
    if (blend > 0.0)
    {
        const double band = std::max (curve.combCutoff(), span);
        const double hi = std::min (frequencyAt (u) + band / 2.0, kTopFrequencyRatio * sampleRate);
        const double lo = std::max (hi - band, 20.0);
        b = meanPower (curve, lo, hi, sampleRate);
    }
    return 10.0 * std::log10 (std::max ((1.0 - blend) * a + blend * b, kFloorPower));
}
} // namespace

void DisplayPanel::drawFilterResponse (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    const bool red = RedMetal::active (*this);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float bottom = area.getBottom(), right = area.getRight();

    // -36 dB at the bottom, +18 dB at the top, 20 Hz to 20 kHz across.
    const auto yOf = [&] (double db) { return bottom - (std::clamp ((float) db, kBottomDb, kTopDb) - kBottomDb) * h / (kTopDb - kBottomDb); };
    const float zeroDbY = bottom + kBottomDb * h / (kTopDb - kBottomDb);

    g.setColour (theme.outline);
    g.drawHorizontalLine ((int) zeroDbY, x, right);
    g.setColour (theme.outline.withAlpha (0.4f));
    for (const float decade : { 0.23299f, 0.5663233f, 0.8996567f }) // 100 Hz, 1 kHz, 10 kHz
        g.drawVerticalLine ((int) (x + decade * w), y, bottom);

    const int routing = (int) raw (filterRouting);
    if (routing != kRoutingFilter1 && routing != kRoutingFilter2 && routing != kRoutingParallel && routing != kRoutingSerial)
    {
        DisplayStyle::drawFlatLine (g, x, right, zeroDbY);
        return;
    }

    const double sampleRate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : kFallbackRate;
    // Below 44.1 kHz the curves end short of 20 kHz, where the filters stop.
    const double topFrequency = kTopFrequencyRatio * sampleRate;
    const double uTop = std::clamp (std::log (topFrequency / 20.0) / std::log (1000.0), 0.0, 1.0);

    const FilterSettings filter1 { std::clamp ((int) raw (f1Type), 0, kLastModel), raw (f1Cutoff), raw (f1Resonance),
                                   raw (f1Feedback), raw (drive) };
    const FilterSettings filter2 { std::clamp ((int) raw (f2Type), 0, kLastModel), raw (f2Cutoff), raw (f2Resonance),
                                   raw (f2Feedback), raw (f2Drive) };

    const auto colour1 = red ? DisplayStyle::kRedCurve : theme.accent;
    const auto colour2 = red ? DisplayStyle::kRedSecondCurve : theme.warning;

    const auto drawCurve = [&] (const Curve& curve, juce::Colour colour)
    {
        const bool comb = curve.involvesComb();
        int n = std::min ((int) std::ceil ((comb ? 1.5 : 3.0) * w), kMostPoints);
        if (n < kFewestPoints + 1)
            n = kFewestPoints;

        juce::Path path;
        for (int i = 0; i < n; ++i)
        {
            const double u = i * uTop / (n - 1);
            const double db = comb ? combPointDb (curve, u, uTop, w, sampleRate) : curve.db (frequencyAt (u), sampleRate);
            DisplayStyle::addPoint (path, i, { x + (float) u * w, yOf (db) });
        }
        DisplayStyle::strokeCurve (g, path, colour, red && ! comb); // a glow would smear the comb's teeth
    };

    switch (routing)
    {
        case kRoutingFilter1: drawCurve ({ &filter1, nullptr }, colour1); break;
        case kRoutingFilter2: drawCurve ({ &filter2, nullptr }, colour2); break;
        case kRoutingParallel:
            drawCurve ({ &filter2, nullptr }, colour2);
            drawCurve ({ &filter1, nullptr }, colour1);
            break;
        default: drawCurve ({ &filter1, &filter2 }, colour1); break;
    }

    if (routing == kRoutingParallel || routing == kRoutingSerial)
    {
        // The labels sit in the title band above the view, or inside it in the metal look.
        const float top = red ? y : y - 22.0f;
        g.setFont (12.0f);
        if (routing == kRoutingSerial)
        {
            g.setColour (colour1);
            g.drawText ("F1+F2", juce::Rectangle<float> (x, top, std::max (w, 0.0f), 14.0f), juce::Justification::centredRight, false);
        }
        else
        {
            g.setColour (colour1);
            g.drawText ("F1", juce::Rectangle<float> (x, top, std::max (w - 30.0f, 0.0f), 14.0f), juce::Justification::centredRight, false);
            g.setColour (colour2);
            g.drawText ("F2", juce::Rectangle<float> (x, top, std::max (w, 0.0f), 14.0f), juce::Justification::centredRight, false);
        }
    }
}

void DisplayPanel::drawEqResponse (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    const bool red = RedMetal::active (*this);
    const auto plot = drawSpectrumGrid (g, area);
    const float zeroY = (float) juce::roundToInt (plot.getBottom() - plot.getHeight() / 2.0f);

    g.setColour ((red ? DisplayStyle::kRedCream : theme.dimText).withAlpha (0.35f));
    g.drawHorizontalLine ((int) zeroY, plot.getX(), plot.getRight());

    EqProcessor::Params params;
    params.eqLowEnable = raw (eqLowEnable) > 0.5f;
    params.eqMidEnable = raw (eqMidEnable) > 0.5f;
    params.eqMid2Enable = raw (eqMid2Enable) > 0.5f;
    params.eqHighEnable = raw (eqHighEnable) > 0.5f;
    params.eqHpFreq = raw (eqHpFreq);
    params.eqLowFreq = raw (eqLowFreq);
    params.eqLowQ = raw (eqLowQ);
    params.eqLowGain = raw (eqLowGain);
    params.eqMidFreq = raw (eqMidFreq);
    params.eqMidQ = raw (eqMidQ);
    params.eqMidGain = raw (eqMidGain);
    params.eqMid2Freq = raw (eqMid2Freq);
    params.eqMid2Q = raw (eqMid2Q);
    params.eqMid2Gain = raw (eqMid2Gain);
    params.eqHighFreq = raw (eqHighFreq);
    params.eqHighQ = raw (eqHighQ);
    params.eqHighGain = raw (eqHighGain);
    params.eqLpFreq = raw (eqLpFreq);

    if (! EqResponse::anyBandOn (params))
    {
        DisplayStyle::drawFlatLine (g, plot.getX(), plot.getRight(), zeroY);
        return;
    }

    // +-18 dB over the plot height, 0 dB on the zero line.
    const auto levels = EqResponse::levels (params, processor.getSampleRate());
    juce::Path curve;
    for (int i = 0; i < EqResponse::kPoints; ++i)
    {
        const float level = std::clamp (levels[(size_t) i], -kEqRangeDb, kEqRangeDb);
        DisplayStyle::addPoint (curve, i, { plot.getX() + (float) i * plot.getWidth() / (EqResponse::kPoints - 1),
                                            plot.getBottom() - (level + kEqRangeDb) * plot.getHeight() / (2.0f * kEqRangeDb) });
    }
    DisplayStyle::strokeCurve (g, curve, red ? DisplayStyle::kRedCurve : theme.accent, red);
}
