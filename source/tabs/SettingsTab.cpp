#include "tabs/SettingsTab.h"

#include "editor/ChoiceIdAttachment.h"
#include "editor/LayoutClass.h"
#include "editor/PluginEditor.h"

namespace
{
using Cell = TabCells::Cell;

constexpr int kFewestVoices = 1, kMostVoices = 16;
constexpr double kSlowestTempo = 20.0, kFastestTempo = 300.0, kDefaultTempo = 120.0;
constexpr double kDefaultGate = 50.0;
constexpr int kTimerHz = 15;

// The links are lettered in the faceplate's amber on the metal, in the theme's accent elsewhere.
const juce::Colour kMetalLinkColour { 0xfff2ab52 };

constexpr Cell kThemeCell { 0, 0 }, kOctaveCell { 0, 1 }, kVoicesCell { 0, 2 }, kKeyboardCell { 0, 3 }, kSlideCell { 1, 3 },
               kPanicCell { 2, 2 }, kPitchBendCell { 2, 3 }, kTempoCell { 3, 3 };
constexpr Cell kRhythmCell { 6, 1 }, kArpCell { 6, 2 }, kChordCell { 7, 0 }, kRateCell { 7, 1 }, kGateCell { 7, 2 },
               kModeCell { 8, 0 }, kArpOctavesCell { 8, 1 }, kLatchCell { 8, 2 };

// In portrait the info block stands in the lower right panel at fixed offsets.
constexpr int kPortraitInset = 8, kPortraitRowHeight = 22, kPortraitCaptionWidth = 72;

juce::String onOff (const juce::Button& button)
{
    return button.getToggleState() ? "On" : "Off";
}
} // namespace

SettingsTab::SettingsTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, bool isStandaloneArgument)
    : processor (processorToEdit), editor (owner), isStandalone (isStandaloneArgument), frame (*this, processorToEdit.apvts, owner)
{
    addInfoBlock();
    frame.addDial (volumeDial, volumeLabel, volumeAttachment, EP::outputVolume,
                   { "Volume", "Final Volume (after FX and EQ)", "", -1, TabFrame::Readout::volume });
    addThemeMenu();
    addPanic();
    frame.addDial (octaveDial, octaveLabel, octaveAttachment, EP::globalOctave, { "Octave", "Global Octave", " octaves", 0 });
    addVoices();
    frame.addDial (slideDial, slideLabel, slideAttachment, EP::slide, { "Slide", "Slide", " ms", 0 });
    frame.addDial (pitchBendDial, pitchBendLabel, pitchBendAttachment, EP::pitchBendRange,
                   { "Pitch Bend", "Pitch Bend", " semitones each way", 0 });
    if (isStandalone)
        addTempo();

    frame.addLabel (*this, arpLabel, "Arp");
    frame.addToggle (arpEnableToggle, arpEnableAttachment, EP::arpEnable, "Arp");
    arpLabel.setComponentID ("arpEnableLabel");

    // Each menu lists its choices the way a player looks for them, under ids that keep the
    // parameters' own order.
    TabFrame::addChoices (chordBox, kArpChords);
    addArpMenu (chordLabel, chordBox, chordAttachment, EP::arpChord, "Chord", "Chord: ");
    TabFrame::addChoices (modeBox, kArpModes, { 0, 6, 1, 2, 3, 4, 9, 10, 7, 8, 11, 12, 5 });
    addArpMenu (modeLabel, modeBox, modeAttachment, EP::arpMode, "Mode", "Arp Mode: ");
    TabFrame::addChoices (rhythmBox, kArpRhythms, { 0, 4, 11, 12, 13, 14, 9, 6, 8, 7, 10, 1, 2, 3, 5 });
    addArpMenu (rhythmLabel, rhythmBox, rhythmAttachment, EP::arpRhythm, "Rhythm", "Arp Rhythm: ");
    TabFrame::addChoices (rateBox, kArpRates, { 5, 4, 3, 2, 1, 0 });
    addArpMenu (rateLabel, rateBox, rateAttachment, EP::arpRate, "Rate", "Arp Rate: ");

    frame.addDial (arpOctavesDial, arpOctavesLabel, arpOctavesAttachment, EP::arpOctaves, { "Octaves", "Arp Octaves", "", 0 });
    frame.addDial (gateDial, gateLabel, gateAttachment, EP::arpGate, { "Gate", "Arp Gate", "%", 0 });
    gateDial.setDoubleClickReturnValue (true, kDefaultGate);

    frame.addLabel (*this, latchLabel, "Latch");
    frame.addToggle (latchToggle, latchAttachment, EP::arpLatch, "Latch");
    latchLabel.setComponentID ("arpLatchLabel");

    if (isStandalone)
        addKeyboardSwitch();

    timerCallback();
    startTimerHz (kTimerHz);
}

SettingsTab::~SettingsTab()
{
    stopTimer();
}

void SettingsTab::addInfoBlock()
{
    for (auto [label, id, text] : { std::tuple { &websiteLabel, "websiteLabel", "Website" },
                                    std::tuple { &manualLabel, "manualLabel", "Manual" },
                                    std::tuple { &versionLabel, "versionLabel", "Version" },
                                    std::tuple { &versionValueLabel, "version", kVersion } })
    {
        frame.addLabel (*this, *label, text);
        label->setComponentID (id);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setBorderSize (juce::BorderSize<int> (label == &versionValueLabel ? 1 : 0));
    }

    for (auto [link, id, caption, key] : { std::tuple { &websiteLink, "website", "Website: Morvala", "action.website" },
                                           std::tuple { &manualLink, "manual", "Manual: Morvala", "action.manual" } })
    {
        link->setComponentID (id);
        addAndMakeVisible (*link);
        editor.setHoverHelp (*link, caption, key);
        // The button has opened the page in the browser by the time this runs.
        link->onClick = [this, link = link] { editor.showMessage (*link); };
    }
}

void SettingsTab::addThemeMenu()
{
    frame.addLabel (*this, themeLabel, "Theme");
    themeLabel.setComponentID ("themeLabel");
    themeBox.setComponentID ("theme");
    themeBox.addItem ("Vizod Uzaze", ThemeManager::redMetal);
    themeBox.addItem ("Dark", ThemeManager::dark);
    themeBox.addItem ("Light", ThemeManager::light);
    themeBox.setSelectedId (ThemeManager::getInstance().currentTheme, juce::dontSendNotification);
    frame.addMenu (*this, themeBox, TabFrame::itemHelp ("Theme: ", "action.theme"));
    themeBox.onChange = [this]
    {
        auto& themes = ThemeManager::getInstance();
        themes.setTheme (themeBox.getSelectedId());
        themes.saveSettings();
        editor.showMessage (themeBox);
    };
}

void SettingsTab::addPanic()
{
    frame.addLabel (*this, panicLabel, "All Notes Off");
    panicLabel.setComponentID ("panicLabel");
    panicButton.setComponentID ("panic");
    frame.giveLook (panicButton);
    const auto& theme = ThemeManager::getInstance().activeTheme;
    panicButton.setColour (juce::TextButton::buttonColourId, theme.controlFill);
    panicButton.setColour (juce::TextButton::textColourOffId, theme.text);
    addAndMakeVisible (panicButton);
    editor.setHoverHelp (panicButton, "Panic", "action.panic");
    panicButton.onClick = [this]
    {
        editor.stopBassline();
        processor.panic();
        editor.showMessage ("Panic: notes and effect tails cleared.", "action.panic");
    };
}

void SettingsTab::addFreeDial (juce::Slider& dial, juce::Label& label, const juce::String& id, const juce::String& labelText)
{
    dial.setComponentID (id);
    dial.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    frame.giveLook (dial);
    addAndMakeVisible (dial);
    frame.addLabel (*this, label, labelText);
    label.setComponentID (id + "Label");
}

// The dials of the voice limit and the tempo write the processor's members only when the user
// moves them; their hover help reads the members, since the dial may not show a restored value yet.
void SettingsTab::addVoices()
{
    addFreeDial (voicesDial, voicesLabel, "voiceLimit", "Voices");
    voicesDial.setRange (kFewestVoices, kMostVoices, 1.0);
    voicesDial.setValue (processor.voiceLimit.load(), juce::dontSendNotification);
    voicesDial.setDoubleClickReturnValue (true, kMostVoices);
    voicesDial.onValueChange = [this]
    {
        const int voices = juce::roundToInt (voicesDial.getValue());
        processor.voiceLimit.store (juce::jlimit (kFewestVoices, kMostVoices, voices));
        editor.showFeedback (voicesDial, "Voices: " + juce::String (voices), "action.voices");
    };
    editor.setHoverHelp (voicesDial, [this] { return HelpMessage { "Voices: " + juce::String (processor.voiceLimit.load()), "action.voices" }; });
}

void SettingsTab::addTempo()
{
    addFreeDial (tempoDial, tempoLabel, "standaloneTempo", "Tempo");
    tempoDial.setRange (kSlowestTempo, kFastestTempo, 1.0);
    tempoDial.setValue (processor.standaloneTempo.load(), juce::dontSendNotification);
    tempoDial.setDoubleClickReturnValue (true, kDefaultTempo);
    const auto text = [] (double tempo) { return "Tempo: " + juce::String (juce::roundToInt (tempo)) + " BPM"; };
    tempoDial.onValueChange = [this, text]
    {
        processor.standaloneTempo.store (juce::jlimit (kSlowestTempo, kFastestTempo, tempoDial.getValue()));
        editor.showFeedback (tempoDial, text (tempoDial.getValue()), "action.tempo");
    };
    editor.setHoverHelp (tempoDial, [this, text] { return HelpMessage { text (processor.standaloneTempo.load()), "action.tempo" }; });
}

void SettingsTab::addArpMenu (juce::Label& label, PanelComboBox& box, std::unique_ptr<ChoiceIdAttachment>& attachment,
                              EP parameter, const juce::String& labelText, const juce::String& prefix)
{
    frame.addLabel (*this, label, labelText);
    frame.addMenu (*this, box, TabFrame::itemHelp (prefix, kBaseIds[parameter]));
    frame.attach (box, attachment, parameter);
    label.setComponentID (box.getComponentID() + "Label");
}

void SettingsTab::addKeyboardSwitch()
{
    frame.addLabel (*this, keyboardLabel, "Keyboard");
    keyboardLabel.setComponentID ("keyboardLabel");
    keyboardToggle.setComponentID ("keyboard");
    frame.giveLook (keyboardToggle);
    // The standalone editor shows its keyboard from the start.
    keyboardToggle.setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (keyboardToggle);
    editor.setHoverHelp (keyboardToggle, [this] { return HelpMessage { "Keyboard: " + onOff (keyboardToggle), "action.keyboard" }; });
    keyboardToggle.onClick = [this]
    {
        editor.setKeyboardVisible (keyboardToggle.getToggleState());
        editor.showMessage (keyboardToggle);
    };
}

void SettingsTab::timerCallback()
{
    voicesDial.setValue (processor.voiceLimit.load(), juce::dontSendNotification);
    if (isStandalone)
        tempoDial.setValue (processor.standaloneTempo.load(), juce::dontSendNotification);
}

void SettingsTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g, TabFrame::Outlines::afterEachFill);
}

void SettingsTab::resized()
{
    frame.updateLayout();
    const auto& l = frame.layout();
    const bool metal = frame.isRedMetal();
    const auto scaled = [&l] (float designPixels) { return TabCells::scaled (l, designPixels); };

    const bool portrait = Layout::isPortrait();
    websiteLabel.setText (portrait ? "Website:" : "Website", juce::dontSendNotification);
    manualLabel.setText (portrait ? "Manual:" : "Manual", juce::dontSendNotification);
    versionLabel.setText (portrait ? "Version:" : "Version", juce::dontSendNotification);

    // The theme menu takes its whole cell's width.
    frame.placeMenu (themeBox, themeLabel, kThemeCell);
    themeBox.setSize (l.column, l.comboHeight);
    themeLabel.setSize (l.column, l.labelHeight);

    frame.placeDial (octaveDial, octaveLabel, kOctaveCell);
    frame.placeDial (pitchBendDial, pitchBendLabel, kPitchBendCell);
    frame.placeDial (voicesDial, voicesLabel, kVoicesCell);
    frame.placeDial (slideDial, slideLabel, kSlideCell);
    if (isStandalone)
        frame.placeDial (tempoDial, tempoLabel, kTempoCell);

    // The button where a menu would be, its label across the cell.
    const auto panic = TabCells::menu (l, kPanicCell, metal);
    panicButton.setBounds (panic.control);
    panicLabel.setBounds (l.originX + kPanicCell.column * l.column, panic.label.getY(), l.column, l.labelHeight);

    frame.placeCentreVolume (volumeDial, volumeLabel);
    placeInfoBlock();

    frame.placeMenu (chordBox, chordLabel, kChordCell);
    frame.placeMenu (modeBox, modeLabel, kModeCell);
    frame.placeMenu (rateBox, rateLabel, kRateCell);
    // The rhythm names are long: the menu reaches out towards the display, clear of the Rate menu.
    frame.placeMenu (rhythmBox, rhythmLabel, kRhythmCell);
    const int rhythmWidth = std::max (0, scaled (75.0f));
    rhythmBox.setBounds (rhythmBox.getX() + l.comboWidth - scaled (70.0f), rhythmBox.getY(), rhythmWidth, rhythmBox.getHeight());
    rhythmLabel.setBounds (rhythmBox.getX(), rhythmLabel.getY(), rhythmWidth, l.labelHeight);

    frame.placeDial (arpOctavesDial, arpOctavesLabel, kArpOctavesCell);
    frame.placeDial (gateDial, gateLabel, kGateCell);
    frame.placeToggle (arpEnableToggle, arpLabel, kArpCell);
    frame.placeToggle (latchToggle, latchLabel, kLatchCell);

    if (isStandalone)
    {
        // A toggle in the corner cell, as high as on the rows above even under the metal look.
        const auto corner = TabCells::cellOrigin (l, kKeyboardCell);
        keyboardToggle.setBounds (corner.x + (l.column - l.toggleSize) / 2, corner.y + l.dialTop + (l.dialSize - l.toggleSize) / 2,
                                  l.toggleSize, l.toggleSize);
        keyboardLabel.setBounds (corner.x, corner.y + l.labelTop + (metal ? scaled (3.0f) : 0), l.column, l.labelHeight);
    }

    frame.reflow ({ &arpEnableToggle, &modeBox, &chordBox, &rateBox, &rhythmBox, &arpOctavesDial, &gateDial, &latchToggle });
    if (portrait)
        placeInfoBlockInPortrait();
}

// Three rows of caption and value to the right of the display's foot, level with the bottom row.
void SettingsTab::placeInfoBlock()
{
    const auto& l = frame.layout();
    const bool metal = frame.isRedMetal();
    const auto scaled = [&l] (float designPixels) { return TabCells::scaled (l, designPixels); };

    const int left = l.gap + juce::roundToInt ((float) (2 * l.row - l.gap) * 0.5f + (4.5f * (float) l.column + (float) l.originX));
    const int rowHeight = scaled (19.0f);
    const int middle = l.originY + 3 * l.row + l.gap + (l.row - l.gap) / 2 + (metal ? scaled (5.0f) : 0);
    const int top = middle - 2 * rowHeight;
    const int captionWidth = scaled (72.0f);
    const int valueWidth = 9 * l.column + l.originX - (left + captionWidth + l.gap);

    juce::Label* const captions[] = { &websiteLabel, &manualLabel, &versionLabel };
    juce::Component* const values[] = { &websiteLink, &manualLink, &versionValueLabel };
    for (int k = 0; k < 3; ++k)
    {
        captions[k]->setBounds (left, top + k * rowHeight, captionWidth, rowHeight);
        values[k]->setBounds (left + captionWidth, top + k * rowHeight, valueWidth, rowHeight);
    }

    const auto font = octaveLabel.getFont();
    const auto linkColour = metal ? kMetalLinkColour : ThemeManager::getInstance().activeTheme.accent;
    for (auto* link : { &websiteLink, &manualLink })
    {
        link->setFont (font, false, juce::Justification::centredLeft);
        link->setColour (juce::HyperlinkButton::textColourId, linkColour);
        link->changeWidthToFitText();
    }
    for (auto* label : { &websiteLabel, &manualLabel, &versionLabel, &versionValueLabel })
        label->setFont (font);
}

void SettingsTab::placeInfoBlockInPortrait()
{
    const auto panel = juce::Rectangle<int>::fromString (getProperties()["portraitPanel3"].toString());
    const int x = panel.getX() + kPortraitInset;
    const int width = std::max (panel.getWidth() - 2 * kPortraitInset, 0);
    const int y = panel.getY();
    const int h = kPortraitRowHeight;
    websiteLabel.setBounds (x, y + 16, width, h);
    websiteLink.setBounds (x, y + 38, width, h);
    manualLabel.setBounds (x, y + 68, width, h);
    manualLink.setBounds (x, y + 90, width, h);
    versionLabel.setBounds (x, y + 124, kPortraitCaptionWidth, h);
    versionValueLabel.setBounds (panel.getX() + kPortraitCaptionWidth + kPortraitInset, y + 124, width - kPortraitCaptionWidth, h);

    // The labels have just taken their larger portrait letters; the links follow them.
    for (auto* link : { &websiteLink, &manualLink })
        link->setFont (octaveLabel.getFont(), false, juce::Justification::centredLeft);
}

void SettingsTab::refreshColors()
{
    frame.applyThemeColours();
    // Another editor may have changed the theme: the menu shows the one in use.
    themeBox.setSelectedId (ThemeManager::getInstance().currentTheme, juce::dontSendNotification);
    resized();
    repaint();
}
