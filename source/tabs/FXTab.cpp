#include "tabs/FXTab.h"

#include "editor/ChoiceIdAttachment.h"
#include "editor/PluginEditor.h"
#include "tabs/DialTexts.h"
#include "tabs/EffectsRules.h"

#include <cmath>
#include <utility>

namespace
{
using Cell = TabCells::Cell;

// A section's switch, with the section's name as its label.
struct Section
{
    EP parameter;
    const char* name;
    Cell cell;
};

enum SectionIndex
{
    modulation,
    delay,
    grit,
    reverb
};

constexpr Section kSections[FXTab::kSectionCount] = {
    { EP::modEnable, "Modulation", { 2, 2 } },
    { EP::delayEnable, "Delay", { 5, 3 } },
    { EP::gritEnable, "Grit", { 3, 3 } },
    { EP::reverbEnable, "Reverb", { 6, 2 } },
};

// What a dial's number in the strip stands for.
enum class Shown
{
    value,
    modRate,            // hertz along the rate's square law, decimals as fine as its step
    delayMilliseconds,  // the chorus's centre delay, 5 to 30 ms
    percent,
    wholePercent,       // a level, which never needs a fraction of a percent
    volume
};

struct FxDial
{
    EP parameter;
    const char* label;
    const char* feedbackName;
    Shown shown;
    const char* unit;
    int decimals; // below 0: as many as the dial's step can show
    Cell cell;
};

// In the order the page builds them, which is also the order refreshUIFromState sets them in.
// The dials that share a cell take turns: the type and the mode decide which one shows.
constexpr Cell kCentre { -1, -1 };
constexpr FxDial kDials[FXTab::kDialCount] = {
    { EP::modRate, "Rate", "Mod Rate", Shown::modRate, " Hz", -1, { 0, 0 } },
    { EP::modDepth, "Depth", "Mod Depth", Shown::value, "", -1, { 1, 0 } },
    { EP::modFeedback, "Feedback", "Mod Feedback", Shown::value, "", -1, { 0, 1 } },
    { EP::modDelay, "Delay", "Mod Delay", Shown::delayMilliseconds, " ms", 2, { 0, 1 } },
    { EP::modTone, "Tone", "Mod Tone", Shown::percent, "%", 0, { 1, 1 } },
    { EP::modMix, "Mix", "Mod Mix", Shown::wholePercent, "%", 0, { 0, 2 } },
    { EP::delayFeedback, "Feedback", "Delay Feedback", Shown::value, "", -1, { 7, 3 } },
    { EP::delayMix, "Mix", "Delay Mix", Shown::wholePercent, "%", 0, { 8, 3 } },
    { EP::gritWarm, "Warm", "Grit Warm", Shown::value, "", -1, { 0, 3 } },
    { EP::gritTube, "Tube", "Grit Tube", Shown::value, "", -1, { 1, 3 } },
    { EP::gritCrush, "Crush", "Crush", Shown::percent, "%", 0, { 2, 3 } },
    { EP::reverbPreDelay, "Pre delay", "Reverb Pre delay", Shown::value, " ms", -1, { 7, 1 } },
    { EP::reverbShimmer, "Amount", "Reverb Amount", Shown::value, "", -1, { 8, 1 } },
    { EP::reverbDuck, "Ducking", "Reverb Ducking", Shown::value, "", -1, { 8, 1 } },
    { EP::reverbGate, "Hold", "Reverb Hold", Shown::value, " ms", -1, { 8, 1 } },
    { EP::reverbSize, "Size", "Reverb Size", Shown::value, "", -1, { 7, 0 } },
    { EP::reverbDecay, "Decay", "Reverb Decay", Shown::value, "", -1, { 8, 0 } },
    { EP::reverbMix, "Level", "Reverb Level", Shown::wholePercent, "%", 0, { 8, 2 } },
    { EP::reverbWidth, "Width", "Reverb Width", Shown::value, "", -1, { 8, 1 } },
    { EP::outputVolume, "Volume", "Final Volume (after FX and EQ)", Shown::volume, "", -1, kCentre },
};

// Where each section's dials lie in the table.
constexpr int kModulationDials = 0, kDelayDials = 6, kGritDials = 8, kReverbModeDials = 11, kReverbDials = 15,
              kVolumeDial = 19;

constexpr Cell kTypeCell { 1, 2 }, kTimeCell { 6, 3 }, kModeCell { 7, 2 };

constexpr int kChorus = 0;
constexpr int kFirstSpecialReverbMode = 4; // "Shimmer", "Ducked", "Gated" have a setting of their own

// What a modulation type sounds best with when it is chosen, in the parameters' own units. Only
// the chorus has a centre delay to set; the others keep theirs.
struct TypeSettings
{
    float rate, depth, delay, feedback;
};
constexpr float kKeep = -1.0f;
constexpr TypeSettings kTypeSettings[] = {
    { 0.4f, 0.6f, 0.28f, 0.0f },   // chorus
    { 0.28f, 0.8f, kKeep, 0.8f },  // flanger
    { 0.14f, 0.8f, kKeep, 0.8f },  // phaser
};

float shownValue (Shown shown, float value)
{
    switch (shown)
    {
        case Shown::delayMilliseconds: return value * 25.0f + 5.0f;
        case Shown::percent: return value * 100.0f;
        case Shown::wholePercent: return std::round (value * 100.0f);
        case Shown::value:
        case Shown::modRate:
        case Shown::volume: break;
    }
    return value;
}

juce::String labelIdOf (const juce::Component& control)
{
    return control.getComponentID() + "Label";
}
} // namespace

FXTab::FXTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument), restoresSeen (processorToEdit.lastStateRestore().count),
      frame (*this, processorToEdit.apvts, owner)
{
    for (int s = 0; s < kSectionCount; ++s)
        frame.addLabel (*this, sectionLabels[(size_t) s], kSections[s].name);

    addSection (modulation);
    addTypeMenu();
    addDials (kModulationDials, kDelayDials);

    addSection (delay);
    addTimeMenu();
    addDials (kDelayDials, kGritDials);

    addSection (grit);
    addDials (kGritDials, kReverbModeDials);

    addModeMenu();
    addDials (kReverbModeDials, kReverbDials);
    addSection (reverb);
    addDials (kReverbDials, kVolumeDial);

    addDials (kVolumeDial, kDialCount);

    updateReverbControlsVisibility();
    updateModControlsVisibility();
}

FXTab::~FXTab() = default;

void FXTab::addSection (int section)
{
    auto& toggle = sectionSwitches[(size_t) section];
    frame.addToggle (toggle, switchAttachments[(size_t) section], kSections[section].parameter, kSections[section].name);
    sectionLabels[(size_t) section].setComponentID (labelIdOf (toggle));
}

void FXTab::addDials (int first, int end)
{
    for (int i = first; i < end; ++i)
    {
        const auto& row = kDials[i];
        auto& dial = dials[(size_t) i];
        frame.addDial (dial, dialLabels[(size_t) i], dialAttachments[(size_t) i], row.parameter,
                       { row.label, row.feedbackName, row.unit, row.decimals,
                         row.shown == Shown::volume ? TabFrame::Readout::volume : TabFrame::Readout::number });

        if (row.shown == Shown::modRate)
            dial.onValueChange = [this, &dial] { showModRate (dial); };
        else if (row.shown != Shown::value && row.shown != Shown::volume)
            dial.onValueChange = [this, &dial, &row]
            {
                frame.updateFeedback (dial, row.feedbackName, shownValue (row.shown, (float) dial.getValue()), kBaseIds[row.parameter],
                                      row.unit, row.decimals);
            };
    }
}

void FXTab::addTypeMenu()
{
    TabFrame::addChoices (typeMenu, kModTypes);
    frame.addMenu (*this, typeMenu, TabFrame::optionHelp ("Mod Type: ", "modType"));
    frame.addLabel (*this, typeLabel, "Type");
    frame.attach (typeMenu, typeAttachment, EP::modType);
    typeLabel.setComponentID (labelIdOf (typeMenu));
    // After the attachment has shown the current type, so that opening the page writes nothing.
    typeMenu.onChange = [this] { typeChanged(); };
}

void FXTab::addTimeMenu()
{
    // Each length as triplet, straight and dotted, shortest first.
    TabFrame::addChoices (timeMenu, kDelayDivisions, { 2, 0, 1, 5, 3, 4, 8, 6, 7, 9, 10, 11 });
    frame.addMenu (*this, timeMenu, TabFrame::itemHelp ("Delay Time: ", "delayTime"));
    frame.addLabel (*this, timeLabel, "Time");
    frame.attach (timeMenu, timeAttachment, EP::delayTime);
    timeLabel.setComponentID (labelIdOf (timeMenu));
}

void FXTab::addModeMenu()
{
    TabFrame::addChoices (modeMenu, kReverbModes);
    frame.addMenu (*this, modeMenu, TabFrame::itemHelp ("Reverb: ", "reverbMode"));
    frame.addLabel (*this, modeLabel, "Mode");
    frame.attach (modeMenu, modeAttachment, EP::reverbMode);
    modeLabel.setComponentID (labelIdOf (modeMenu));
    modeMenu.onChange = [this]
    {
        updateReverbControlsVisibility();
        frame.showChoice (modeMenu);
    };
}

void FXTab::showModRate (juce::Slider& dial)
{
    const auto reading = DialTexts::modRate ((float) dial.getValue(), dial.getInterval(), typeMenu.getSelectedItemIndex());
    frame.updateFeedback (dial, "Mod Rate", reading.value, kBaseIds[EP::modRate], " Hz", reading.decimals);
}

void FXTab::typeChanged()
{
    frame.showChoice (typeMenu);
    updateModControlsVisibility();
    if (! typeCameWithItsSettings())
        writeTypeSettings (typeMenu.getSelectedItemIndex());
}

bool FXTab::typeCameWithItsSettings()
{
    // A restored state that changed the type brought that type's settings with it. When the host
    // restores on another thread the type arrives here later, yet it is still the type that
    // restore brought. Every type change takes note of the restores so far, whoever made it, so
    // that no later change is mistaken for the restore's own.
    const auto restore = processor.lastStateRestore();
    const bool restoreUnseen = std::exchange (restoresSeen, restore.count) != restore.count;
    const bool broughtByRestore = restoreUnseen && typeMenu.getSelectedItemIndex() == restore.modType;

    // The page's own rules write each type's settings right after the type.
    return applyingRules || broughtByRestore;
}

void FXTab::writeTypeSettings (int type)
{
    if (type < 0 || type >= (int) std::size (kTypeSettings))
        return;

    const auto& settings = kTypeSettings[type];
    setPlainValue (EP::modRate, settings.rate);
    setPlainValue (EP::modDepth, settings.depth);
    if (settings.delay != kKeep)
        setPlainValue (EP::modDelay, settings.delay);
    setPlainValue (EP::modFeedback, settings.feedback);
}

void FXTab::setPlainValue (EP parameter, float value)
{
    if (auto* p = processor.apvts.getParameter (kBaseIds[parameter]))
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, p->convertTo0to1 (value)));
}

void FXTab::showDial (EP parameter, bool shown)
{
    for (int i = 0; i < kDialCount; ++i)
    {
        if (kDials[i].parameter == parameter)
        {
            dials[(size_t) i].setVisible (shown);
            dialLabels[(size_t) i].setVisible (shown);
        }
    }
}

void FXTab::updateModControlsVisibility()
{
    const bool chorus = typeMenu.getSelectedItemIndex() == kChorus;
    showDial (EP::modDelay, chorus);
    showDial (EP::modFeedback, ! chorus);
}

void FXTab::updateReverbControlsVisibility()
{
    const int mode = modeMenu.getSelectedItemIndex();
    showDial (EP::reverbWidth, mode < kFirstSpecialReverbMode);
    showDial (EP::reverbShimmer, mode == kFirstSpecialReverbMode);
    showDial (EP::reverbDuck, mode == kFirstSpecialReverbMode + 1);
    showDial (EP::reverbGate, mode == kFirstSpecialReverbMode + 2);
}

void FXTab::refreshUIFromState()
{
    auto& tree = processor.apvts;
    const auto pullSwitch = [&] (int section)
    {
        if (auto* p = tree.getParameter (kBaseIds[kSections[section].parameter]))
            sectionSwitches[(size_t) section].setToggleState (p->getValue() > 0.5f, juce::dontSendNotification);
    };
    // A choice's normalised value is its index over the last index.
    const auto pullMenu = [&] (juce::ComboBox& box, EP parameter, int lastChoice)
    {
        if (auto* p = tree.getParameter (kBaseIds[parameter]))
            box.setSelectedId (juce::roundToInt ((float) lastChoice * p->getValue()) + 1, juce::dontSendNotification);
    };
    const auto pullDials = [&] (int first, int end)
    {
        for (int i = first; i < end; ++i)
            if (auto* p = tree.getParameter (kBaseIds[kDials[i].parameter]))
                dials[(size_t) i].setValue (p->convertFrom0to1 (p->getValue()), juce::dontSendNotification);
    };

    pullSwitch (modulation);
    pullMenu (typeMenu, EP::modType, typeMenu.getNumItems() - 1);
    pullDials (kModulationDials, kDelayDials);
    updateModControlsVisibility();
    pullSwitch (delay);
    pullMenu (timeMenu, EP::delayTime, timeMenu.getNumItems() - 1);
    pullDials (kDelayDials, kGritDials);
    pullSwitch (grit);
    pullDials (kGritDials, kReverbModeDials);
    pullMenu (modeMenu, EP::reverbMode, modeMenu.getNumItems() - 1);
    pullDials (kReverbModeDials, kReverbDials);
    updateReverbControlsVisibility();
    pullSwitch (reverb);
    pullDials (kReverbDials, kDialCount);
}

void FXTab::triggerRandomize()
{
    juce::Random random; // seeded afresh on every call
    RandomDrawSource draws (random);
    auto snapshot = ParameterSnapshot::capture (processor.apvts);
    randomiseEffects (snapshot, draws);
    applyRules (snapshot);
}

void FXTab::triggerMutate()
{
    RandomDrawSource draws (juce::Random::getSystemRandom());
    auto snapshot = ParameterSnapshot::capture (processor.apvts);
    mutateEffects (snapshot, draws);
    applyRules (snapshot);
    refreshUIFromState();
}

void FXTab::applyRules (ParameterSnapshot& snapshot)
{
    const juce::ScopedValueSetter<bool> applying (applyingRules, true);
    snapshot.applyTo (processor.apvts);
}

void FXTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g);
}

void FXTab::resized()
{
    frame.updateLayout();

    for (int s = 0; s < kSectionCount; ++s)
        frame.placeToggle (sectionSwitches[(size_t) s], sectionLabels[(size_t) s], kSections[s].cell);
    for (int i = 0; i < kVolumeDial; ++i)
        frame.placeDial (dials[(size_t) i], dialLabels[(size_t) i], kDials[i].cell);
    frame.placeCentreVolume (dials[kVolumeDial], dialLabels[kVolumeDial]);

    frame.placeMenu (typeMenu, typeLabel, kTypeCell);
    frame.placeMenu (timeMenu, timeLabel, kTimeCell);
    frame.placeMenu (modeMenu, modeLabel, kModeCell);

    frame.reflow ({ &sectionSwitches[modulation], &typeMenu, &sectionSwitches[reverb], &modeMenu, &sectionSwitches[grit],
                    &sectionSwitches[delay] });
}

void FXTab::refreshColors()
{
    frame.applyThemeColours();
    resized();
    repaint();
}
