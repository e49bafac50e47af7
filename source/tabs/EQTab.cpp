#include "tabs/EQTab.h"

#include "editor/PluginEditor.h"

namespace
{
using Cell = TabCells::Cell;

// A band's switch; its name heads the band and reads "EQ Low: On" in the strip.
struct Band
{
    EP parameter;
    const char* name;
    Cell cell;
};

// The low band fills the left panel and the high band mirrors it on the right; the two mids
// share the bottom row either side of the centre.
constexpr Band kBands[EQTab::kBandCount] = {
    { EP::eqLowEnable, "Low", { 2, 2 } },
    { EP::eqMidEnable, "Mid 1", { 3, 3 } },
    { EP::eqMid2Enable, "Mid 2", { 5, 3 } },
    { EP::eqHighEnable, "High", { 6, 2 } },
};
enum BandIndex
{
    low,
    mid1,
    mid2,
    high
};

struct EqDial
{
    EP parameter;
    const char* label;
    const char* feedbackName;
    const char* unit;
    int decimals;
    Cell cell;
};

// In the order the page builds them, the output volume first.
constexpr Cell kCentre { -1, -1 };
constexpr EqDial kDials[EQTab::kDialCount] = {
    { EP::outputVolume, "Volume", "Final Volume (after FX and EQ)", "", -1, kCentre },
    { EP::eqMid2Freq, "Mid 2 Hz", "EQ Mid 2 Freq", " Hz", 0, { 6, 3 } },
    { EP::eqMid2Gain, "Mid 2 dB", "EQ Mid 2 Gain", " dB", 1, { 7, 3 } },
    { EP::eqMid2Q, "Mid 2 Q", "EQ Mid 2 Q", "", 2, { 8, 3 } },
    { EP::eqHpFreq, "Low Cut", "EQ Low Cut", " Hz", 0, { 1, 1 } },
    { EP::eqLowFreq, "Low Hz", "EQ Low Freq", " Hz", 0, { 0, 0 } },
    { EP::eqLowQ, "Low Q", "EQ Low Q", "", 2, { 0, 1 } },
    { EP::eqLowGain, "Low dB", "EQ Low Gain", " dB", 1, { 1, 0 } },
    { EP::eqMidFreq, "Mid 1 Hz", "EQ Mid Freq", " Hz", 0, { 0, 3 } },
    { EP::eqMidGain, "Mid 1 dB", "EQ Mid Gain", " dB", 1, { 1, 3 } },
    { EP::eqMidQ, "Mid 1 Q", "EQ Mid Q", "", 2, { 2, 3 } },
    { EP::eqHighFreq, "High Hz", "EQ High Freq", " Hz", 0, { 7, 0 } },
    { EP::eqHighQ, "High Q", "EQ High Q", "", 2, { 7, 1 } },
    { EP::eqHighGain, "High dB", "EQ High Gain", " dB", 1, { 8, 0 } },
    { EP::eqLpFreq, "High Cut", "EQ High Cut", " Hz", 0, { 8, 1 } },
};
constexpr int kVolumeDial = 0;

// The order refreshUIFromState sets the dials in.
constexpr EP kRefreshOrder[EQTab::kDialCount] = {
    EP::outputVolume, EP::eqHpFreq,   EP::eqLowFreq, EP::eqLowQ,     EP::eqLowGain,  EP::eqMidFreq,  EP::eqMidGain, EP::eqMid2Freq,
    EP::eqMid2Gain,   EP::eqMid2Q,    EP::eqMidQ,    EP::eqHighFreq, EP::eqHighQ,    EP::eqHighGain, EP::eqLpFreq,
};
} // namespace

EQTab::EQTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument), frame (*this, processorToEdit.apvts, owner)
{
    addDial (kVolumeDial);
    for (const int band : { low, mid1, high })
        frame.addLabel (*this, bandLabels[(size_t) band], kBands[band].name);
    for (const int band : { low, mid1, high })
        addBandSwitch (band);
    frame.addLabel (*this, bandLabels[mid2], kBands[mid2].name);
    addBandSwitch (mid2);
    for (int i = kVolumeDial + 1; i < kDialCount; ++i)
        addDial (i);
}

EQTab::~EQTab() = default;

void EQTab::addBandSwitch (int band)
{
    auto& toggle = bandSwitches[(size_t) band];
    toggle.setName (kBands[band].name);
    frame.addToggle (toggle, switchAttachments[(size_t) band], kBands[band].parameter, "EQ " + toggle.getName());
    bandLabels[(size_t) band].setComponentID (toggle.getComponentID() + "Label");
}

void EQTab::addDial (int dial)
{
    const auto& row = kDials[dial];
    frame.addDial (dials[(size_t) dial], dialLabels[(size_t) dial], dialAttachments[(size_t) dial], row.parameter,
                   { row.label, row.feedbackName, row.unit, row.decimals,
                     dial == kVolumeDial ? TabFrame::Readout::volume : TabFrame::Readout::number });
}

void EQTab::refreshUIFromState()
{
    for (const auto parameter : kRefreshOrder)
        for (int i = 0; i < kDialCount; ++i)
            if (kDials[i].parameter == parameter)
                if (auto* p = processor.apvts.getParameter (kBaseIds[parameter]))
                    dials[(size_t) i].setValue (p->convertFrom0to1 (p->getValue()), juce::dontSendNotification);
}

void EQTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g, TabFrame::Outlines::afterEachFill);
}

void EQTab::resized()
{
    frame.updateLayout();

    for (int i = kVolumeDial + 1; i < kDialCount; ++i)
        frame.placeDial (dials[(size_t) i], dialLabels[(size_t) i], kDials[i].cell);
    for (int band = 0; band < kBandCount; ++band)
        frame.placeToggle (bandSwitches[(size_t) band], bandLabels[(size_t) band], kBands[band].cell);
    frame.placeCentreVolume (dials[kVolumeDial], dialLabels[kVolumeDial]);

    frame.reflow ({ &bandSwitches[low], &bandSwitches[high], &bandSwitches[mid1], &bandSwitches[mid2] });
}

void EQTab::refreshColors()
{
    frame.applyThemeColours();
    resized();
    repaint();
}
