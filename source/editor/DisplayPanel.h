#pragma once

#include "editor/CompositeWave.h"
#include "editor/OffThreadChange.h"
#include "editor/SpectrumBands.h"
#include "editor/StereoSpectrum.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>

// The centre display: a live picture of what the current tab edits (the oscillators' sum, the
// filter and EQ curves, the output spectrum with the effect blocks, an LFO, a modulation envelope,
// a scope of the playing note). It only reads the sound's state (parameters, the display record,
// the LFO clock, the spectrum tap); the one thing it writes is an effect's switch, when the user
// clicks its block in the FX view.
class DisplayPanel : public juce::Component,
                     private juce::AudioProcessorValueTreeState::Listener,
                     private juce::AsyncUpdater,
                     private juce::Timer
{
public:
    // The editor picks tab index + 3; 1 and 2 are not used.
    enum Mode : int
    {
        None = 0,
        OscComposite = 3,
        FilterResponse = 4,
        FxOverview = 5,
        EqResponse = 6,
        Lfos = 7,
        ModEnvelopes = 8,
        Strobe = 9
    };

    explicit DisplayPanel (SynthAudioProcessor& processor);
    ~DisplayPanel() override;

    // Switching restarts the spectrum from silence and the animations from a zero time step.
    void setMode (Mode newMode, int newIndex);
    Mode getMode() const noexcept { return mode; }
    // Chromeless: the tab behind draws the panel, the display draws no frame of its own.
    void setChromeless (bool shouldBeChromeless);

    // Reports an effect toggled by a click: the text and the help key of the message strip.
    std::function<void (const juce::String& text, const juce::String& helpKey)> onMessage;

    // The LFO and envelope shown; set by the LFO and envelope tabs, cycled by clicks here.
    int focusedLfo = 0;
    int focusedEnvelope = 0;

    float raw (EP ep) const;
    float norm (EP ep) const;
    juce::String titleForMode() const;

    // The spectrum with its frequency grid inside area; returns the plot area.
    juce::Rectangle<float> drawSpectrumGrid (juce::Graphics& g, juce::Rectangle<float> area);
    void drawOutputSpectrum (juce::Graphics& g, juce::Rectangle<float> plot);

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // One step of the animation (what the 30 Hz timer runs): the spectrum, the LFO phases, a repaint.
    void tick();
    bool isAnimating() const noexcept { return isTimerRunning(); }
    int getAnimationIntervalMs() const noexcept { return getTimerInterval(); }
    bool isRepaintPending() const noexcept { return isUpdatePending(); }
    // The millisecond counter the animations step by (juce::Time's by default).
    void setClock (std::function<double()> millisecondCounter) { clock = std::move (millisecondCounter); }

    // What the animations have reached, for the views and for checks.
    float getBandLevel (int band) const noexcept { return bandLevels[(size_t) band]; }
    double getLfoViewPhase (int k) const noexcept { return lfoViewPhase[(size_t) k]; }
    double getLfoViewCycles (int k) const noexcept { return lfoViewCycles[(size_t) k]; }
    double getPartialPhase (int oscillator, int slot) const noexcept { return partialPhase[(size_t) oscillator][(size_t) slot]; }
    const std::array<double, 3>& getRandomPhases() const noexcept { return randomPhase; }
    float getStrobeGain() const noexcept { return strobeGain; }

private:
    static constexpr int kRingSize = SpectrumBands::kFftSize;

    SynthAudioProcessor& processor;

    std::array<juce::Rectangle<float>, 4> fxBlockBounds {};
    StereoSpectrum spectrum;
    std::array<float, kRingSize> ringLeft {};
    std::array<float, kRingSize> ringRight {};
    std::array<float, SpectrumBands::kBands> bandLevels {};
    int ringWritePos = 0;
    int ringFill = 0;

    Mode mode = None;
    int index = 0;

    std::array<double, 4> lfoViewPhase {};
    std::array<double, 4> lfoViewCycles {};
    double lastLfoTickMs = 0.0;
    bool chromeless = false;

    float strobeGain = 0.0f;
    float compositeScale = 0.0f;
    std::array<std::array<double, CompositeWave::kSlots>, CompositeWave::kOscillators> partialPhase {};
    double driftPhase = 0.0;
    double phaseRandomTimer = 0.0;
    double noiseScroll = 0.0;
    double lastCompositeMs = 0.0;
    std::array<double, 3> randomPhase { 0.13, 0.61, 0.37 };
    juce::Random phaseRng { 39518 };

    std::function<double()> clock { &juce::Time::getMillisecondCounterHiRes };

    // Changes made off the message thread (host automation, the MIDI-controller mapping) become
    // a repaint at the next poll; the poll rests while an animation repaints anyway.
    OffThreadChange changedElsewhere { [this] { repaint(); } };

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    void drainSpectrumTap();
    void appendToRings (const float* left, const float* right, int count);
    void updateSpectrum();
    void updateLfoViewPhases();

    void drawFxOverview (juce::Graphics& g, juce::Rectangle<float> area);
    void drawOscComposite (juce::Graphics& g, juce::Rectangle<float> area);
    void drawLfos (juce::Graphics& g, juce::Rectangle<float> area);
    void drawModEnvelopes (juce::Graphics& g, juce::Rectangle<float> area);
    void drawStrobe (juce::Graphics& g, juce::Rectangle<float> area);
    void drawFilterResponse (juce::Graphics& g, juce::Rectangle<float> area);
    void drawEqResponse (juce::Graphics& g, juce::Rectangle<float> area);

    // The title of the LFO or envelope view ("LFO 1", "Env 2 : Off"); returns its curve colour.
    juce::Colour drawSourceTitle (juce::Graphics& g, juce::Rectangle<float> area, const char* name, int k, bool enabled, float depth);
    void drawMarker (juce::Graphics& g, juce::Point<float> centre, juce::Colour curveColour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayPanel)
};
