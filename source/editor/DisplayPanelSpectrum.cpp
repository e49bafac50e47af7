// The output spectrum of the FX and EQ views: collecting the tap's samples, the transform, and
// the curve with its frequency grid.
#include "editor/DisplayPanel.h"

#include "editor/DisplayStyle.h"
#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Line positions in Hz, in 1-2-5 steps; the ones majorLineLabel knows are drawn stronger and
// labelled.
constexpr double kGridFrequencies[] = { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };

// A null result doubles as the sign of a minor line. Comparing doubles exactly works here because
// the values come unchanged from the table above and whole numbers of this size have no rounding
// error.
const char* majorLineLabel (double frequency)
{
    if (frequency == 100.0)
        return "100 Hz";
    if (frequency == 1000.0)
        return "1 kHz";
    if (frequency == 10000.0)
        return "10 kHz";
    return nullptr;
}
} // namespace

// Marks the waiting samples as read without copying them, so the tap is emptied while the rings,
// their fill count and the curve stay as they were.
void DisplayPanel::drainSpectrumTap()
{
    auto& fifo = processor.spectrumTap.fifo;
    fifo.finishedRead (fifo.getNumReady());
}

// Writes both channels at the same position, so one ringWritePos serves the two rings. With a ring
// of 8, position 6 and 5 new samples, the spans are 2 and 3 and the position ends at 3.
void DisplayPanel::appendToRings (const float* left, const float* right, int count)
{
    // Only the newest kRingSize samples can stay; the position moves on as if the older ones had
    // been written too.
    if (count > kRingSize)
    {
        const int skipped = count - kRingSize;
        left += skipped;
        right += skipped;
        count = kRingSize;
        ringWritePos = (ringWritePos + skipped) % kRingSize;
    }
    // At most two spans: up to the ring's end, then on from its start.
    while (count > 0)
    {
        const int span = std::min (count, kRingSize - ringWritePos);
        std::copy_n (left, span, ringLeft.begin() + ringWritePos);
        std::copy_n (right, span, ringRight.begin() + ringWritePos);
        ringWritePos = (ringWritePos + span) % kRingSize;
        left += span;
        right += span;
        count -= span;
    }
}

// Moves the tap's samples into the rings, then either decays the bands, waits for a full ring, or
// analyses it and smooths the result into bandLevels, which drawOutputSpectrum reads.
void DisplayPanel::updateSpectrum()
{
    auto& tap = processor.spectrumTap;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The fifo is circular too, so its content can come as two blocks. Without a wrap size2 is 0
    // and the second append does nothing.
    tap.fifo.prepareToRead (tap.fifo.getNumReady(), start1, size1, start2, size2);
    appendToRings (tap.samples[0] + start1, tap.samples[1] + start1, size1);
    appendToRings (tap.samples[0] + start2, tap.samples[1] + start2, size2);
    const int taken = size1 + size2;
    // Must follow the copying: it hands the slots back to the writer, which may then overwrite
    // them.
    tap.fifo.finishedRead (taken);
    ringFill = std::min (ringFill + taken, kRingSize);

    // A stalled output (host stopped) lets the curve sink to the floor.
    if (taken == 0)
    {
        for (auto& level : bandLevels)
            level = SpectrumBands::decayed (level);
        return;
    }
    // Until the rings have been filled once, part of them holds no tapped samples, so the bands
    // keep their levels.
    if (ringFill < kRingSize)
        return;

    // In a full ring the next slot to be written holds the oldest sample, so ringWritePos marks
    // where the time order begins.
    spectrum.analyse (ringLeft.data(), ringRight.data(), ringWritePos);

    const double sampleRate = processor.sharedDisplayRecord.sampleRate.load (std::memory_order_relaxed);
    for (int band = 0; band < SpectrumBands::kBands; ++band)
    {
        const float level = SpectrumBands::bandLevel (spectrum.leftMagnitudes(), spectrum.rightMagnitudes(),
                                                      SpectrumBands::binsOfBand (band, sampleRate));
        auto& stored = bandLevels[(size_t) band];
        stored = SpectrumBands::smoothed (stored, level);
    }
}

juce::Rectangle<float> DisplayPanel::drawSpectrumGrid (juce::Graphics& g, juce::Rectangle<float> area)
{
    const bool red = RedMetal::active (*this);
    const auto gridColour = red ? DisplayStyle::kRedCream : ThemeManager::getInstance().activeTheme.dimText;

    const float labelH = std::min (area.getHeight(), 12.0f);
    const float labelTop = area.getBottom() - labelH;
    // An area 100 high gives a plot 84 high that starts 2 below the top and ends 2 above the 12
    // pixel label row. Areas under 16 high are held at a plot height of zero instead of going
    // negative.
    const juce::Rectangle<float> plot (area.getX(), area.getY() + 2.0f, area.getWidth(),
                                       std::max (0.0f, area.getHeight() - labelH - 4.0f));

    // Drawn before the grid, so the lines stay visible across the filled curve.
    drawOutputSpectrum (g, plot);

    g.setFont (10.0f);
    for (const double f : kGridFrequencies)
    {
        const float x = plot.getX() + plot.getWidth() * (float) SpectrumBands::position (f);
        const char* label = majorLineLabel (f);
        g.setColour (gridColour.withAlpha (label != nullptr ? 0.26f : 0.1f));
        g.drawVerticalLine (juce::roundToInt (x), plot.getY(), plot.getBottom());
        if (label != nullptr)
        {
            g.setColour (gridColour.withAlpha (0.75f));
            g.drawText (label, juce::Rectangle<float> (x - 22.0f, labelTop, 44.0f, 12.0f), juce::Justification::centred, false);
        }
    }
    return plot;
}

void DisplayPanel::drawOutputSpectrum (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto colour = RedMetal::active (*this) ? DisplayStyle::kRedCurve : ThemeManager::getInstance().activeTheme.accent;

    // Linear in dB from the -90 dB floor at the bottom to 0 dB at the top.
    juce::Path curve;
    // Starting and ending on the bottom edge makes the closed path an area that can be filled.
    curve.startNewSubPath (plot.getX(), plot.getBottom());
    for (int i = 0; i < SpectrumBands::kBands; ++i)
    {
        // With the floor at -90 dB, a band at -45 dB gives 45 / 90 = 0.5, half the plot's height.
        // The clamp keeps levels above 0 dB inside the plot.
        const float height = std::clamp ((bandLevels[(size_t) i] - SpectrumBands::kFloorDb) / -SpectrumBands::kFloorDb, 0.0f, 1.0f);
        // Dividing by one less than the band count puts the last band exactly on the right edge.
        curve.lineTo (plot.getX() + (float) i * plot.getWidth() / (SpectrumBands::kBands - 1),
                      plot.getBottom() - height * plot.getHeight());
    }
    curve.lineTo (plot.getRight(), plot.getBottom());
    curve.closeSubPath();

    g.setColour (colour.withAlpha (0.16f));
    g.fillPath (curve);
    g.setColour (colour.withAlpha (0.28f));
    g.strokePath (curve, juce::PathStrokeType (1.0f));
}
