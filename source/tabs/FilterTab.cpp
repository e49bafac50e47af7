/*
 * Builds the page for two filters, their routing and their mix, with one table of dials serving
 * both filter sections. The constructor adds the controls, ties them to parameters through
 * attachments, then colours and lays out the page. Moves then travel between controls and
 * parameters through the attachments, while refreshUIFromState() pulls the values in without
 * notifying. A row's position in kDials is also the index of its dial, label and attachment, and a
 * menu item's ID is its choice index plus one. Code that sets the routing menu quietly must call
 * updateMixVisibility() itself.
 */
#include "tabs/FilterTab.h"

#include "editor/ChoiceIdAttachment.h"
#include "editor/LayoutClass.h"
#include "editor/PluginEditor.h"
#include "tabs/DialTexts.h"
#include "tabs/FilterModels.h"

namespace
{
using Cell = TabCells::Cell;

// One dial of both filter sections: what it binds, says and where it sits, filter 1 first.
struct FilterDial
{
    std::array<EP, 2> parameter;
    const char* label;
    std::array<const char*, 2> feedbackName;
    const char* unit;
    int decimals;
    std::array<Cell, 2> cell;
};

// Both numbers are row positions in kDials and must follow any reordering there: row 3 is
// Feedback, and rows 5 to 8 are the envelope.
constexpr int kFeedbackDial = 3;
constexpr int kFirstEnvelopeDial = 5;

const FilterDial kDials[FilterTab::kDialsPerFilter] = {
    { { EP::f1Cutoff, EP::f2Cutoff }, "Cutoff", { "Cutoff", "Cutoff 2" }, " Hz", 0, { Cell { 0, 0 }, Cell { 7, 0 } } },
    { { EP::f1Resonance, EP::f2Resonance }, "Reso", { "Resonance", "Resonance 2" }, "", -1, { Cell { 1, 0 }, Cell { 8, 0 } } },
    { { EP::f1EnvMod, EP::f2EnvMod }, "Env Mod", { "Env Mod", "Env Mod 2" }, "", -1, { Cell { 1, 1 }, Cell { 8, 1 } } },
    { { EP::f1Feedback, EP::f2Feedback }, "Feedback", { "Filter FB", "Filter FB 2" }, "", -1, { Cell { 2, 2 }, Cell { 8, 2 } } },
    { { EP::drive, EP::f2Drive }, "Drive", { "Drive", "Drive 2" }, "", -1, { Cell { 0, 2 }, Cell { 6, 2 } } },
    { { EP::f1Attack, EP::f2Attack }, "Attack", { "Filter Attack", "Filter Attack 2" }, " s", -1, { Cell { 0, 3 }, Cell { 5, 3 } } },
    { { EP::f1Decay, EP::f2Decay }, "Decay", { "Filter Decay", "Filter Decay 2" }, " s", -1, { Cell { 1, 3 }, Cell { 6, 3 } } },
    { { EP::f1Sustain, EP::f2Sustain }, "Sustain", { "Filter Sustain", "Filter Sustain 2" }, "", -1, { Cell { 2, 3 }, Cell { 7, 3 } } },
    { { EP::f1Release, EP::f2Release }, "Release", { "Filter Release", "Filter Release 2" }, " s", -1, { Cell { 3, 3 }, Cell { 8, 3 } } },
};

constexpr std::array<EP, 2> kTypeParameter { EP::f1Type, EP::f2Type };
constexpr std::array<EP, 2> kSaturationParameter { EP::f1Saturation, EP::f2Saturation };
constexpr std::array<Cell, 2> kTypeCell { Cell { 0, 1 }, Cell { 7, 1 } };
constexpr std::array<Cell, 2> kSaturationCell { Cell { 1, 2 }, Cell { 7, 2 } };

// An item ID, not a choice index: parallel is choice 2 of the routing, and the menu stores choice
// plus one.
constexpr int kParallelRoutingId = 3;
// The mix slider's thumb keeps one warm orange in every theme.
const juce::Colour kMixThumbColour (0xffffa348);

// In portrait the routing group sits centred under the envelope panels, in fixed sizes.
constexpr int kPortraitRoutingWidth = 160;

juce::String filterPrefix (int filter)
{
    return "Filter " + juce::String (filter + 1) + " ";
}

// Turns a stored choice into its item ID, so 2.0 selects ID 3; JUCE keeps ID 0 for no selection. A
// null pointer leaves the box as it is.
void setSelectedIdQuietly (juce::ComboBox& box, const std::atomic<float>* choice)
{
    if (choice != nullptr)
        box.setSelectedId (juce::roundToInt (choice->load()) + 1, juce::dontSendNotification);
}
} // namespace

FilterTab::FilterTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument), frame (*this, processorToEdit.apvts, owner)
{
    addDials (0, 0, kFirstEnvelopeDial);
    addMenus (0);
    addDials (0, kFirstEnvelopeDial, kDialsPerFilter);
    addRouting();
    addDials (1, 0, kFirstEnvelopeDial);
    addMenus (1);
    addDials (1, kFirstEnvelopeDial, kDialsPerFilter);
    refreshColors();
}

// Defined here, where ChoiceIdAttachment is a complete type; the header only forward-declares it,
// and a unique_ptr cannot delete an incomplete type.
FilterTab::~FilterTab() = default;

void FilterTab::addDials (int filter, int first, int end)
{
    auto& section = filters[(size_t) filter];
    for (int i = first; i < end; ++i)
    {
        const auto& dial = kDials[i];
        frame.addDial (section.dials[(size_t) i], section.dialLabels[(size_t) i], section.dialAttachments[(size_t) i],
                       dial.parameter[(size_t) filter], { dial.label, dial.feedbackName[(size_t) filter], dial.unit, dial.decimals });
    }
}

void FilterTab::addMenus (int filter)
{
    auto& section = filters[(size_t) filter];
    const auto prefix = filterPrefix (filter);

    auto& type = section.typeMenu;
    // The items follow the display order but carry their choice in the ID: the fifth entry is
    // choice 11 and gets ID 12. JUCE's own combo box attachment goes by position and would pick
    // the wrong model here.
    for (const int choice : FilterModels::displayOrder)
        type.addItem (kFilterTypes[choice], choice + 1);
    type.getProperties().set ("shortFilterNames", true);
    frame.addMenu (*this, type, TabFrame::optionHelp (prefix + "Type: ", "filterType"));
    frame.addLabel (*this, section.typeLabel, "Filter Type");
    frame.attach (type, section.typeAttachment, kTypeParameter[(size_t) filter]);
    section.typeLabel.setComponentID (type.getComponentID() + "Label");

    auto& saturation = section.saturationMenu;
    // Listed in choice order, so position and choice agree and a position-based attachment works.
    // The items must be in before attach(), because the attachment selects the current value as
    // soon as it is made.
    for (int choice = 0; choice < (int) std::size (kFilterSaturations); ++choice)
        saturation.addItem (kFilterSaturations[choice], choice + 1);
    frame.addMenu (*this, saturation, TabFrame::optionHelp (prefix + "Saturation: ", "filterSaturation"));
    frame.addLabel (*this, section.saturationLabel, "Saturation");
    frame.attach (saturation, section.saturationAttachment, kSaturationParameter[(size_t) filter]);
    section.saturationLabel.setComponentID (saturation.getComponentID() + "Label");
}

void FilterTab::addRouting()
{
    routingMenu.getProperties().set ("shortRoutingNames", true);
    for (int choice = 0; choice < (int) std::size (kFilterRoutings); ++choice)
        routingMenu.addItem (kFilterRoutings[choice], choice + 1);
    // Quietly: a queued change message would reach the attachment later and write this first
    // item back over whatever the host set in the meantime. The attachment selects the real value.
    routingMenu.setSelectedId (1, juce::dontSendNotification);
    frame.addMenu (*this, routingMenu, TabFrame::optionHelp ("Filter Routing: ", "filterRouting"));
    frame.addLabel (*this, routingLabel, "Routing");
    frame.attach (routingMenu, routingAttachment, EP::filterRouting);
    routingLabel.setComponentID ("filterRoutingLabel");
    // The attachment selects with notification whoever moves the routing, so the mix follows it.
    routingMenu.onChange = [this]
    {
        // onChange holds a single handler, so this one has to show the choice as well as update
        // the mix.
        frame.showChoice (routingMenu);
        updateMixVisibility();
    };

    mixSlider.setComponentID (kBaseIds[EP::filterMix]);
    mixSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    mixSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    frame.giveLook (mixSlider);
    addAndMakeVisible (mixSlider);
    mixAttachment = std::make_unique<TabFrame::SliderAttachment> (processor.apvts, kBaseIds[EP::filterMix], mixSlider);
    // Set after the attachment is made: its constructor moves the slider to the parameter's value
    // with a notification, which would otherwise show feedback while the page is being built.
    mixSlider.onValueChange = [this] { showMixFeedback(); };
    // The attachment chose the routing before onChange was assigned, so the first visibility has
    // to be worked out here.
    updateMixVisibility();
}

void FilterTab::showMixFeedback()
{
    editor.showFeedback (mixSlider, "Filter Mix: " + DialTexts::filterMix (mixSlider.getValue()), kBaseIds[EP::filterMix]);
}

void FilterTab::updateMixVisibility()
{
    // The mix balances the two filters only when both sound side by side.
    mixSlider.setVisible (routingMenu.getSelectedId() == kParallelRoutingId);
}

void FilterTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g);
}

void FilterTab::resized()
{
    frame.updateLayout();
    const auto& l = frame.layout();
    const auto scaled = [&l] (float designPixels) { return TabCells::scaled (l, designPixels); };

    // The routing group under the centre display, in the third row.
    const int centreX = juce::roundToInt (4.5f * (float) l.column + (float) l.originX);
    // centreX is the middle of the nine columns, 0 to 8. With a column of 80 and an origin of 20
    // it is 4.5 * 80 + 20 = 380, so a menu 100 wide starts at 330.
    const int x = centreX - l.comboWidth / 2;
    const int top = l.originY + 2 * l.row + l.size10 + scaled (4.0f);
    routingLabel.setBounds (x, top, l.comboWidth, l.labelHeight);
    const int menuTop = top + l.labelHeight + scaled (2.0f);
    frame.placeMenu (routingMenu, { x, menuTop, l.comboWidth, l.comboHeight });
    const int mixWidth = scaled (110.0f);
    mixSlider.setBounds (centreX - mixWidth / 2, menuTop + l.comboHeight + scaled (6.0f), mixWidth, l.comboHeight);

    placeSection (0);
    placeSection (1);

    // The portrait branch follows reflow() so that its bounds for the routing group are the final
    // ones, replacing those set above.
    frame.reflow();
    if (Layout::isPortrait())
        placeRoutingUnderPortraitPanels();
}

void FilterTab::placeSection (int filter)
{
    auto& section = filters[(size_t) filter];
    for (size_t i = 0; i < section.dials.size(); ++i)
        frame.placeDial (section.dials[i], section.dialLabels[i], kDials[i].cell[(size_t) filter]);

    const auto& l = frame.layout();
    const auto type = TabCells::menu (l, kTypeCell[(size_t) filter]);
    frame.placeMenu (section.typeMenu, type.control);
    section.typeLabel.setBounds (type.label);
    const auto saturation = TabCells::menu (l, kSaturationCell[(size_t) filter]);
    frame.placeMenu (section.saturationMenu, saturation.control);
    section.saturationLabel.setBounds (saturation.label);

    // "Feedback" is the longest word under a dial: its label takes the whole column, same centre.
    auto& feedbackLabel = section.dialLabels[kFeedbackDial];
    // Halving the difference in size keeps the centre: a label at x 100, 60 wide, in a column of
    // 80 moves to 100 + (60 - 80) / 2 = 90, and its middle stays at 130. The bounds come from
    // placeDial(), so this must follow the loop.
    const auto b = feedbackLabel.getBounds();
    feedbackLabel.setBounds (b.getX() + (b.getWidth() - l.column) / 2, b.getY() + (b.getHeight() - l.labelHeight) / 2,
                             l.column, l.labelHeight);
}

void FilterTab::placeRoutingUnderPortraitPanels()
{
    const auto envelopePanel = juce::Rectangle<int>::fromString (getProperties()["portraitPanel2"].toString());
    const int below = envelopePanel.getBottom();
    const int x = (getWidth() - kPortraitRoutingWidth) / 2;
    // Stacked below the panel: label from 10 to 30, menu from 32 to 60, slider from 64 to 92, so
    // the group needs 92 free pixels there.
    routingLabel.setBounds (x, below + 10, kPortraitRoutingWidth, 20);
    routingMenu.setBounds (x, below + 32, kPortraitRoutingWidth, 28);
    mixSlider.setBounds (x, below + 64, kPortraitRoutingWidth, 28);
}

void FilterTab::refreshColors()
{
    frame.applyThemeColours();
    const auto& theme = ThemeManager::getInstance().activeTheme;
    mixSlider.setColour (juce::Slider::trackColourId, theme.trackFill);
    mixSlider.setColour (juce::Slider::backgroundColourId, theme.trackFill);
    mixSlider.setColour (juce::Slider::thumbColourId, kMixThumbColour);
    // Called directly because a new theme leaves the bounds alone, so JUCE would not call it. The
    // constructor also comes through here, before the page has a size.
    resized();
    repaint();
}

void FilterTab::refreshUIFromState()
{
    auto& tree = processor.apvts;
    // getRawParameterValue() gives null for an unknown ID; the code below then leaves that control
    // unchanged.
    const auto raw = [&tree] (EP parameter) { return tree.getRawParameterValue (kBaseIds[parameter]); };

    setSelectedIdQuietly (routingMenu, raw (EP::filterRouting));
    if (const auto* mix = raw (EP::filterMix))
        mixSlider.setValue (mix->load(), juce::dontSendNotification);
    // The quiet selection above did not run onChange, so the mix slider must be shown or hidden
    // here.
    updateMixVisibility();

    for (int filter = 0; filter < 2; ++filter)
    {
        auto& section = filters[(size_t) filter];
        const auto pullDials = [&] (int first, int end)
        {
            for (int i = first; i < end; ++i)
                if (const auto* value = raw (kDials[i].parameter[(size_t) filter]))
                    section.dials[(size_t) i].setValue (value->load(), juce::dontSendNotification);
        };
        pullDials (0, kFirstEnvelopeDial);
        setSelectedIdQuietly (section.typeMenu, raw (kTypeParameter[(size_t) filter]));
        setSelectedIdQuietly (section.saturationMenu, raw (kSaturationParameter[(size_t) filter]));
        pullDials (kFirstEnvelopeDial, kDialsPerFilter);
    }
}
