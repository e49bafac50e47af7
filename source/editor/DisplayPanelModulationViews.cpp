// The LFO and modulation-envelope views: the focused source's shape, with a marker where the
// playing note (or, with no note, the free-running LFO) is.
#include "editor/DisplayPanel.h"

#include "editor/DisplayStyle.h"
#include "editor/EnvelopeShape.h"
#include "editor/LfoShape.h"
#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// A field holding EP::count marks a parameter this LFO does not have. drawLfos tests for it before
// it calls raw, so such a field is not looked up.
struct LfoIds
{
    EP wave, phase, depth, enable;
};

// LFO 3 and 4 have no phase choice and no switch: they count as on.
constexpr LfoIds kLfoIds[4] = {
    { lfo1Wave, lfo1Phase, lfo1Depth, lfo1Enable },
    { lfo2Wave, lfo2Phase, lfo2Depth, lfo2Enable },
    { lfo3Wave, EP::count, lfo3Depth, EP::count },
    { lfo4Wave, EP::count, lfo4Depth, EP::count },
};

// The same EP::count marker as in LfoIds. drawModEnvelopes tests only decay to decide about both
// decay and sustain, so a row must have both or neither.
struct EnvelopeIds
{
    EP attack, decay, sustain, release, depth, enable;
};

// Envelopes 3 and 4 are attack-release envelopes: no decay, full sustain, no switch.
constexpr EnvelopeIds kEnvelopeIds[4] = {
    { modEnv1Attack, modEnv1Decay, modEnv1Sustain, modEnv1Release, modEnv1Depth, modEnv1Enable },
    { modEnv2Attack, modEnv2Decay, modEnv2Sustain, modEnv2Release, modEnv2Depth, modEnv2Enable },
    { modEnv3Attack, EP::count, EP::count, modEnv3Release, modEnv3Depth, EP::count },
    { modEnv4Attack, EP::count, EP::count, modEnv4Release, modEnv4Depth, EP::count },
};

constexpr float kTitleHeight = 18.0f;
// Compared with the absolute depth, so a negative depth counts as movement just as a positive one
// does.
constexpr float kSilentDepth = 0.001f;
// Added to the decay dial's position, so the decay leg keeps some width even with the dial at
// zero.
constexpr double kMinimumDecay = 0.06;
constexpr int kRandomCycles = 4;
constexpr int kRandomPointsPerCycle = 80;
constexpr int kCyclePoints = 240;
constexpr float kWaveHeight = 0.425f; // of the drawing height, at full depth

// The drawing area under the title band: left, width, top and height.
struct Frame
{
    float x0, width, top, height;
};

// Leaves margins of 5 at the sides and 8 above and below. An area 200 wide and 100 high at the
// origin gives x0 5, width 190, top 26 and height 66. An area too small for the margins gives a
// width or height of zero, not a negative one.
Frame frameBelowTitle (juce::Rectangle<float> area)
{
    const float titleH = std::min (area.getHeight(), kTitleHeight);
    return { area.getX() + 5.0f, std::max (area.getWidth() - 10.0f, 0.0f), area.getY() + titleH + 8.0f,
             std::max (area.getHeight() - titleH - 16.0f, 0.0f) };
}
} // namespace

// The title is drawn in the dim text colour whatever the state. The returned colour is for the
// caller, which uses it for both the curve and the marker's halo. k counts from 0 and the title
// from 1.
juce::Colour DisplayPanel::drawSourceTitle (juce::Graphics& g, juce::Rectangle<float> area, const char* name, int k,
                                            bool enabled, float depth)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    g.setColour (theme.dimText);
    g.setFont (12.0f);
    g.drawText (name + juce::String (k + 1) + (enabled ? "" : " : Off"),
                area.withHeight (std::min (area.getHeight(), kTitleHeight)), juce::Justification::centredLeft, false);

    // A source that is off, or moves nothing, draws in grey.
    if (! enabled || std::abs (depth) <= kSilentDepth)
        return theme.gridLine;
    return RedMetal::active (*this) ? DisplayStyle::kRedCurve : theme.accent;
}

// The faint halo goes down first and the small solid dot on top of it. Only the halo takes the
// curve's colour, so the dot stands out from the line it sits on.
void DisplayPanel::drawMarker (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour)
{
    const bool red = RedMetal::active (*this);
    g.setColour (colour.withAlpha (0.15f));
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre));
    g.setColour (red ? DisplayStyle::kRedSecondCurve : ThemeManager::getInstance().activeTheme.text);
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (centre));
}

// Depth and the playing note's gain scale the height of the shape only. Marker and curve go
// through the same yOf and the same phase offset, which keeps the marker on the line.
void DisplayPanel::drawLfos (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    const bool red = RedMetal::active (*this);
    // focusedLfo is a public field that other code sets, and k indexes the tables and the display
    // record below, so it is brought into 0..3 first.
    const int k = std::clamp (focusedLfo, 0, 3);
    const auto& ids = kLfoIds[k];

    // The EP::count test has to come first: it short-circuits, so raw is not called for an LFO
    // without a switch.
    const bool enabled = ids.enable == EP::count || raw (ids.enable) > 0.5f;
    const float depth = raw (ids.depth);
    const auto colour = drawSourceTitle (g, area, "LFO ", k, enabled, depth);

    const auto frame = frameBelowTitle (area);
    const float cy = frame.top + frame.height / 2.0f;
    g.setColour (theme.outline);
    g.drawHorizontalLine (juce::roundToInt (cy), frame.x0, frame.x0 + frame.width);

    const int wave = (int) raw (ids.wave);
    const double offset = ids.phase == EP::count ? 0.0 : 0.25 * raw (ids.phase); // quarter cycles
    const auto& record = processor.sharedDisplayRecord;
    // A Fade or Rise mode scales the playing note's LFO; with no note the full shape shows.
    const float amp = depth * (record.fundamental.load (std::memory_order_relaxed) > 0.0f
                                   ? record.lfoGain[(size_t) k].load (std::memory_order_relaxed)
                                   : 1.0f);
    // Screen y grows downwards, hence the minus. With depth 0.5, gain 1 and a height of 66, a
    // value of 1 lies about 14 above the centre line; a negative depth turns the shape upside
    // down.
    const auto yOf = [&] (double v) { return cy - (float) v * amp * frame.height * kWaveHeight; };

    juce::Path curve;
    juce::Point<float> marker;
    if (LfoShape::isRandom (wave))
    {
        // The random waves scroll with the LFO: four cycles, the current value at the left edge.
        RandomLfo::Curve random;
        const auto seed = (unsigned) k;
        // Counts on from lfoViewCycles, not from the phase that the fixed waves use, because the
        // whole part of the position matters here: the step test below works on floor (u).
        const double start = offset + lfoViewCycles[(size_t) k];
        const float first = random.evaluate (wave, start, seed);
        const int points = kRandomCycles * kRandomPointsPerCycle;

        curve.startNewSubPath (frame.x0, yOf (first));
        double previousU = start;
        float previousV = first;
        for (int i = 1; i <= points; ++i)
        {
            const double u = start + i / (double) kRandomPointsPerCycle;
            const float v = random.evaluate (wave, u, seed);
            // One step is 1/80 of a cycle, so at most one whole cycle is crossed per step. With
            // start at 2.3 the first crossing is at 3, drawn at 0.7 / 4 or 17.5% of the width. Two
            // points at the same x give an upright edge; without them the jump would slant from
            // one sample to the next.
            if (wave == RandomLfo::kSampleAndHold && std::floor (u) != std::floor (previousU))
            {
                // Each held value ends on the whole cycle where the next is taken.
                const float xs = frame.x0 + (float) ((std::floor (u) - start) / kRandomCycles) * frame.width;
                curve.lineTo (xs, yOf (previousV));
                curve.lineTo (xs, yOf (v));
            }
            curve.lineTo (frame.x0 + (float) i * frame.width / (float) points, yOf (v));
            previousU = u;
            previousV = v;
        }
        marker = { frame.x0, yOf (random.evaluate (wave, start, seed)) };
    }
    else
    {
        // One fixed cycle, with the marker running along it.
        for (int i = 0; i <= kCyclePoints; ++i)
        {
            // The sum wraps into one cycle: an offset of 0.75 at q 0.5 reads the wave at 0.25. The
            // last point, q = 1, reads the same place as the first.
            const double q = i / (double) kCyclePoints;
            DisplayStyle::addPoint (curve, i, { frame.x0 + (float) q * frame.width, yOf (LfoShape::value (wave, std::fmod (offset + q, 1.0))) });
        }
        const double phase = lfoViewPhase[(size_t) k];
        // The x position uses the bare phase, while the wave is read with the offset added,
        // exactly as for the curve's points.
        marker = { frame.x0 + (float) phase * frame.width, yOf (LfoShape::value (wave, std::fmod (offset + phase, 1.0))) };
    }

    DisplayStyle::strokeCurve (g, curve, colour, red);
    drawMarker (g, marker, colour);
}

void DisplayPanel::drawModEnvelopes (juce::Graphics& g, juce::Rectangle<float> area)
{
    const bool red = RedMetal::active (*this);
    const int k = std::clamp (focusedEnvelope, 0, 3);
    const auto& ids = kEnvelopeIds[k];

    const bool enabled = ids.enable == EP::count || raw (ids.enable) > 0.5f;
    const auto colour = drawSourceTitle (g, area, "Env ", k, enabled, raw (ids.depth));

    const bool hasDecay = ids.decay != EP::count;
    const double sustain = hasDecay ? raw (ids.sustain) : 1.0;
    // Attack, decay and release go in through norm, the sustain level through raw. An envelope
    // without a decay passes a decay of 0 and a sustain of 1.
    const auto shape = EnvelopeShape::corners (norm (ids.attack), hasDecay ? norm (ids.decay) + kMinimumDecay : 0.0,
                                               sustain, norm (ids.release));

    const auto frame = frameBelowTitle (area);
    const float bottom = frame.top + frame.height;
    // Level 0 is the bottom of the frame and level 1 its top. The corners and the marker share
    // this mapping, so both must use the same 0..1 scale.
    const auto pointOf = [&] (double x, double level)
    {
        return juce::Point<float> (frame.x0 + (float) x * frame.width, bottom - (float) level * frame.height);
    };

    juce::Path curve;
    for (int i = 0; i < 5; ++i)
        DisplayStyle::addPoint (curve, i, pointOf (shape.x[i], shape.level[i]));
    DisplayStyle::strokeCurve (g, curve, colour, red);

    const auto& record = processor.sharedDisplayRecord;
    // With no note there is no marker at all, unlike the LFO view, which shows one from its own
    // running phase.
    if (record.fundamental.load (std::memory_order_relaxed) > 0.0f)
    {
        // These are separate relaxed loads, not one snapshot, so the values may come from slightly
        // different moments. They are used only to place the marker.
        const auto m = EnvelopeShape::marker (shape, record.envStage[(size_t) k].load (std::memory_order_relaxed),
                                              record.envValue[(size_t) k].load (std::memory_order_relaxed),
                                              record.envReleaseLevel[(size_t) k].load (std::memory_order_relaxed));
        if (m.visible)
            drawMarker (g, pointOf (m.x, m.level), colour);
    }
}
