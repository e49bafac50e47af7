/*
 * Paints one of several synth views, chosen by setMode, and keeps it current while parameters and
 * audio change. Animated views run on a timer whose tick refreshes the spectrum or LFO state and
 * then repaints; the others repaint when a parameter listener reports a change, directly through
 * an async update or by way of a polled flag. paint draws the frame, works out the content area
 * and hands it to the draw method of the mode. drawFxOverview also stores the block rectangles
 * that hitTest and mouseDown use, so clicks follow what was last painted.
 */
#include "editor/DisplayPanel.h"

#include "dsp/SynthVoice.h"
#include "editor/DisplayStyle.h"
#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kAnimationHz = 30;
constexpr float kFrameCorner = 6.0f;

struct FxBlock
{
    EP enable;
    const char* label;
    const char* messageName;
};

// The order is the left-to-right order on screen. An index into fxBlockBounds is also an index
// into this table, so the two must stay the same length and in the same order.
constexpr FxBlock kFxBlocks[4] = {
    { modEnable, "Mod", "Modulation" },
    { delayEnable, "Delay", "Delay" },
    { gritEnable, "Grit", "Grit" },
    { reverbEnable, "Reverb", "Reverb" },
};

// LFO 1 and 2 can run on their own (modes other than "Shared"); LFO 3 and 4 always follow the clock.
struct ModeLfo
{
    EP mode, sync, rate, speed;
};

constexpr ModeLfo kModeLfos[2] = {
    { lfo1Mode, lfo1Sync, lfo1Rate, lfo1Speed },
    { lfo2Mode, lfo2Sync, lfo2Rate, lfo2Speed },
};

// Decides both whether the spectrum tap runs and whether paint uses the nearly full-width content
// area.
bool isSpectrumMode (DisplayPanel::Mode mode)
{
    return mode == DisplayPanel::FxOverview || mode == DisplayPanel::EqResponse;
}

// A mode that returns false here gets no timer, so its picture changes only through parameter
// changes and explicit repaints.
bool isAnimatedMode (DisplayPanel::Mode mode)
{
    return mode != DisplayPanel::None && mode != DisplayPanel::FilterResponse;
}

bool isClickableMode (DisplayPanel::Mode mode)
{
    return mode == DisplayPanel::FxOverview || mode == DisplayPanel::Lfos || mode == DisplayPanel::ModEnvelopes;
}

// Subtracting margins from a small panel can give a negative size, which becomes zero here. A
// panel 20 wide leaves 18 after the outer inset, and 18 - 24 = -6 turns into a width of 0.
juce::Rectangle<float> nonNegative (float x, float y, float w, float h)
{
    return { x, y, std::max (w, 0.0f), std::max (h, 0.0f) };
}
} // namespace

//==============================================================================
DisplayPanel::DisplayPanel (SynthAudioProcessor& p)
    : processor (p)
{
    bandLevels.fill (SpectrumBands::kFloorDb);
    setInterceptsMouseClicks (false, false);
    // Ids without a parameter are skipped, so the panel can be built on a parameter tree that
    // lacks some of them.
    for (int ep = 0; ep < EP::count; ++ep)
        if (processor.apvts.getParameter (kBaseIds[ep]) != nullptr)
            processor.apvts.addParameterListener (kBaseIds[ep], this);
}

DisplayPanel::~DisplayPanel()
{
    processor.spectrumTap.enabled.store (false);
    for (int ep = 0; ep < EP::count; ++ep)
        processor.apvts.removeParameterListener (kBaseIds[ep], this);
    // Comes after the listeners are removed; in the other order a late parameter change could
    // queue a new update for a panel that is being destroyed.
    cancelPendingUpdate();
}

// The value in the parameter's own units, such as a rate or a choice index. The id must exist in
// the tree, because the pointer is dereferenced unchecked.
float DisplayPanel::raw (EP ep) const
{
    return processor.apvts.getRawParameterValue (kBaseIds[ep])->load (std::memory_order_relaxed);
}

// The same parameter on the host's 0 to 1 scale, with the same need for an existing id.
float DisplayPanel::norm (EP ep) const
{
    return processor.apvts.getParameter (kBaseIds[ep])->getValue();
}

juce::String DisplayPanel::titleForMode() const
{
    return {};
}

//==============================================================================
void DisplayPanel::setMode (Mode newMode, int newIndex)
{
    if (newMode == mode && newIndex == index)
        return;

    // The tap is switched off before it is drained, then the ring and band levels are reset, and
    // only then is it switched on again if the new mode needs it. Otherwise leftovers from an
    // earlier spectrum view could appear in the new one.
    auto& tap = processor.spectrumTap;
    tap.enabled.store (false);
    drainSpectrumTap();
    ringWritePos = ringFill = 0;
    bandLevels.fill (SpectrumBands::kFloorDb);

    tap.enabled.store (isSpectrumMode (newMode));
    mode = newMode;

    setInterceptsMouseClicks (isClickableMode (mode), false);
    setMouseCursor (mode == FxOverview ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    index = std::clamp (newIndex, 0, 2);

    // The animation's own ticks repaint; without them a poll picks up changes from other threads.
    if (isAnimatedMode (mode))
    {
        changedElsewhere.pausePolling();
        startTimerHz (kAnimationHz);
    }
    else
    {
        stopTimer();
        changedElsewhere.resumePolling();
    }

    // Zero marks "no tick yet", so the first LFO tick advances by no time instead of by the whole
    // period spent in another mode.
    lastLfoTickMs = 0.0;
    lastCompositeMs = 0.0;
    compositeScale = 0.0f;
    repaint();
}

void DisplayPanel::setChromeless (bool shouldBeChromeless)
{
    if (chromeless == shouldBeChromeless)
        return;
    chromeless = shouldBeChromeless;
    repaint();
}

//==============================================================================
void DisplayPanel::parameterChanged (const juce::String&, float)
{
    // Listeners can be called from whichever thread changes the parameter. On the message thread
    // the async update merges a burst of changes into one repaint; elsewhere only a flag is
    // raised, since posting a message can block or allocate.
    if (changedElsewhere.onMessageThread())
        triggerAsyncUpdate();
    else
        changedElsewhere.raise();
}

void DisplayPanel::handleAsyncUpdate()
{
    repaint();
}

void DisplayPanel::timerCallback()
{
    tick();
}

void DisplayPanel::tick()
{
    changedElsewhere.forget(); // this tick repaints anyway
    if (isSpectrumMode (mode))
        updateSpectrum();
    if (mode == Lfos)
        updateLfoViewPhases();
    repaint();
}

// Fills a running cycle count and a phase from 0 to 1 for each of the four LFOs, choosing the
// source per LFO on every tick. The free-running case continues from the count the other sources
// left, so the view does not jump back to zero when the notes end.
void DisplayPanel::updateLfoViewPhases()
{
    const double now = clock();
    const double previous = lastLfoTickMs;
    lastLfoTickMs = now;
    const double dt = previous == 0.0 ? 0.0 : (now - previous) / 1000.0;

    const auto& record = processor.sharedDisplayRecord;
    const bool playing = record.fundamental.load (std::memory_order_relaxed) > 0.0f;

    for (size_t k = 0; k < 4; ++k)
    {
        // The bounds test must come first: kModeLfos has two entries, so LFO 3 and 4 would read
        // past its end.
        if (k >= std::size (kModeLfos) || raw (kModeLfos[k].mode) < 0.5f) // "Shared" follows the processor's clock
        {
            lfoViewCycles[k] = processor.sharedLfoClock.displayPhase[k].load (std::memory_order_relaxed);
        }
        else if (playing) // the sounding voice's own LFO
        {
            lfoViewPhase[k] = record.lfoPhase[k].load (std::memory_order_relaxed);
            lfoViewCycles[k] = record.lfoCycles[k].load (std::memory_order_relaxed);
            // Skips the phase calculation below, because the voice record supplies its own phase.
            continue;
        }
        else // nothing plays: the LFO runs free at its own rate
        {
            const auto& ids = kModeLfos[k];
            const double rate = raw (ids.sync) > 0.5f
                                    ? SynthVoice::calculateLFOFrequency (std::clamp ((int) raw (ids.rate), 0, 14),
                                                                         record.bpm.load (std::memory_order_relaxed))
                                    : (double) raw (ids.speed);
            // Cycles are rate times elapsed seconds: at 2 Hz, a tick 50 ms after the last adds
            // 0.1. Using measured time keeps the speed right when timer ticks arrive late.
            lfoViewCycles[k] += rate * dt;
        }
        // Keeps the fractional part: 3.75 cycles give a phase of 0.75.
        lfoViewPhase[k] = lfoViewCycles[k] - std::floor (lfoViewCycles[k]);
    }
}

//==============================================================================
void DisplayPanel::paint (juce::Graphics& g)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    const auto r = getLocalBounds().toFloat().reduced (1.0f);

    if (! chromeless)
    {
        g.setColour (theme.panelFill);
        g.fillRoundedRectangle (r, kFrameCorner);
        g.setColour (theme.outline);
        g.drawRoundedRectangle (r, kFrameCorner, 1.0f);
    }

    juce::Rectangle<float> content;
    if (isSpectrumMode (mode))
    {
        content = nonNegative (r.getX() + 1.0f, r.getY() + 2.0f, r.getWidth() - 2.0f, r.getHeight() - 4.0f);
    }
    else if (mode == None)
    {
        return;
    }
    else if (chromeless && RedMetal::active (*this))
    {
        content = nonNegative (r.getX() + 4.0f, r.getY() + 3.0f, r.getWidth() - 8.0f, r.getHeight() - 6.0f);
    }
    else
    {
        // Inside the margins, a title band (empty in every view) and a small gap above the view.
        auto inner = nonNegative (r.getX() + 12.0f, r.getY() + 8.0f, r.getWidth() - 24.0f, r.getHeight() - 16.0f);
        // Each strip takes at most the height that is left. With an inner height of 12 the title
        // band uses all 12, the gap 0, and the view gets an empty area.
        inner.removeFromTop (std::min (18.0f, inner.getHeight()));
        inner.removeFromTop (std::min (4.0f, inner.getHeight()));
        content = inner;
    }

    switch (mode)
    {
        case OscComposite: drawOscComposite (g, content); break;
        case FilterResponse: drawFilterResponse (g, content); break;
        case FxOverview: drawFxOverview (g, content); break;
        case EqResponse: drawEqResponse (g, content); break;
        case Lfos: drawLfos (g, content); break;
        case ModEnvelopes: drawModEnvelopes (g, content); break;
        case Strobe: drawStrobe (g, content); break;
        case None: break;
    }
}

//==============================================================================
bool DisplayPanel::hitTest (int x, int y)
{
    // These two views take clicks anywhere, as a click just steps the focus. The FX view claims
    // only its blocks, and the remaining modes let the mouse through to whatever lies behind.
    if (mode == Lfos || mode == ModEnvelopes)
        return true;
    if (mode != FxOverview)
        return false;

    const juce::Point<float> point ((float) x, (float) y);
    return std::any_of (fxBlockBounds.begin(), fxBlockBounds.end(), [point] (auto b) { return b.contains (point); });
}

void DisplayPanel::mouseDown (const juce::MouseEvent& e)
{
    if (mode == Lfos)
    {
        // Wraps round, so a click on the fourth LFO returns to the first.
        focusedLfo = (focusedLfo + 1) % 4;
        repaint();
        return;
    }
    if (mode == ModEnvelopes)
    {
        focusedEnvelope = (focusedEnvelope + 1) % 4;
        repaint();
        return;
    }
    if (mode != FxOverview || ! e.mods.isLeftButtonDown())
        return;

    const auto hit = std::find_if (fxBlockBounds.begin(), fxBlockBounds.end(),
                                   [&e] (auto b) { return b.contains (e.position); });
    if (hit == fxBlockBounds.end())
        return;

    const auto& block = kFxBlocks[hit - fxBlockBounds.begin()];
    auto* parameter = processor.apvts.getParameter (kBaseIds[block.enable]);
    if (parameter == nullptr)
        return;

    // Read before the change, because both the new value and the message text depend on the old
    // state.
    const bool wasOff = parameter->getValue() < 0.5f;
    // The gesture calls bracket the change so that a host recording automation sees it as one
    // complete user edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (wasOff ? 1.0f : 0.0f);
    parameter->endChangeGesture();

    if (onMessage)
        onMessage (juce::String (block.messageName) + ": " + (wasOff ? "On" : "Off"), kBaseIds[block.enable]);
    repaint();
}

//==============================================================================
void DisplayPanel::drawFxOverview (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    const bool red = RedMetal::active (*this);
    const auto onColour = red ? DisplayStyle::kRedCurve : theme.accent;
    const auto textColour = red ? DisplayStyle::kRedCream : theme.text;
    const auto fill = (red ? DisplayStyle::kRedBlockFill : theme.tabBackground).withAlpha (0.85f);

    const auto plot = drawSpectrumGrid (g, area);

    // Four blocks with gaps of 8 in the lower part of the plot, over the spectrum.
    constexpr float gap = 8.0f;
    // Sizes follow the plot up to fixed limits. A plot of 424 by 100 gives blocks 100 wide and 36
    // high (42 capped), starting 57 below its top so that they centre on three quarters of the
    // height, with text 11 high.
    const float blockH = std::max (std::min (0.42f * plot.getHeight(), 36.0f), 0.0f);
    const float blockW = std::max ((plot.getWidth() - 3.0f * gap) / 4.0f, 0.0f);
    const float top = plot.getY() + 0.75f * plot.getHeight() - blockH / 2.0f;
    const float labelHeight = std::min (0.26f * blockW, 11.0f);

    for (size_t i = 0; i < fxBlockBounds.size(); ++i)
    {
        const juce::Rectangle<float> b (plot.getX() + (float) i * (blockW + gap), top, blockW, blockH);
        // Stored on each paint, so the clickable areas follow a resize once the panel has been
        // redrawn.
        fxBlockBounds[i] = b;
        const auto& block = kFxBlocks[i];
        const bool on = raw (block.enable) > 0.5f;

        g.setColour (fill);
        g.fillRoundedRectangle (b, 4.0f);
        if (on)
        {
            g.setColour (onColour.withAlpha (0.1f));
            // A faint glow reaching 2 beyond the block; it is drawn before the outline so that the
            // outline stays crisp.
            g.fillRoundedRectangle (b.expanded (2.0f), 5.0f);
            g.setColour (onColour);
            g.drawRoundedRectangle (b, 4.0f, 1.4f);
        }
        else
        {
            g.setColour (textColour.withAlpha (0.22f));
            g.drawRoundedRectangle (b, 4.0f, 1.0f);
        }

        g.setColour (on ? onColour : textColour.withAlpha (0.4f));
        g.setFont (labelHeight);
        g.drawText (block.label, b, juce::Justification::centred, false);

        // The arrow sits in the gap to the right, which the last block does not have.
        if (i < fxBlockBounds.size() - 1)
        {
            g.setColour (textColour.withAlpha (0.45f));
            g.setFont (10.0f);
            g.drawText (">", juce::Rectangle<float> (b.getRight(), top, gap, blockH), juce::Justification::centred, false);
        }
    }
}
