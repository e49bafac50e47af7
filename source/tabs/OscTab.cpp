/*
 * Builds the oscillators page from two constant tables, one for the dials that repeat on each
 * oscillator page and one for the page's own. All dials share one flat array, and labels and
 * attachments use the same index, so building, layout and lookup must compute it alike. A dial's
 * component ID is its parameter's ID, which is how dialFor and refreshUIFromState get from one to
 * the other. The constructor builds, resized places, and value changes go to the feedback methods.
 * Randomise and mutate edit a ParameterSnapshot, write it back to the processor and then pull the
 * dials after it.
 */
#include "tabs/OscTab.h"

#include "editor/LayoutClass.h"
#include "editor/PluginEditor.h"
#include "tabs/DialTexts.h"
#include "tabs/OscPatchRules.h"

#include <algorithm>

namespace
{
using Cell = TabCells::Cell;

// A dial of this page: what it binds, says and where it sits.
struct OscDial
{
    // In the oscillator table this is oscillator 1's parameter, which oscillatorParameter shifts
    // for the others. The page's own dials use it as it stands.
    EP parameter;
    const char* label;
    const char* feedbackName; // on an oscillator page, what follows "Osc n "
    const char* unit;
    int decimals;
    // Column first, then row: { 1, 2 } is the second column of the third row.
    Cell cell;
};

// Oscillator 1's dials; oscillator n's parameters lie (n - 1) strides further on, in the same
// cells of their own page.
constexpr OscDial kOscillatorDials[OscTab::kDialsPerOscillator] = {
    { EP::osc1Wave, "Position", "Position", "", -1, { 0, 0 } },
    { EP::osc1Coarse, "Coarse", "Coarse", " semitones", 0, { 0, 1 } },
    { EP::osc1Fine, "Fine", "Fine", " cents", 0, { 1, 1 } },
    { EP::osc1Unison, "Fat", "Fat", "", -1, { 1, 0 } },
    { EP::osc1Mix, "Mix", "Mix", "", -1, { 1, 2 } },
};
// Holds only while the EP list gives the three oscillators equally long blocks in the same order.
// A parameter added to one block alone would bind the other pages' dials to the wrong parameters.
constexpr int kOscillatorStride = EP::osc2Wave - EP::osc1Wave;
constexpr EP kFirstTable = EP::osc1Table;
// These three are positions in kOscillatorDials and must follow any reordering of its rows.
constexpr int kPositionDial = 0;
constexpr int kCoarseDial = 1;
constexpr int kMixDial = 4;

// The page's own dials. The Volume dial sits in the middle under the display, outside the cells.
constexpr Cell kVolumeCentred { -1, -1 };
// Row k lives at index kFirstOwnDial + k in the dial arrays. The Volume row's cell is never used
// for placing, because resized picks that dial out by its parameter.
constexpr OscDial kOwnDials[OscTab::kOwnDialCount] = {
    { EP::noiseType, "Type", "Noise Type", "", -1, { 7, 0 } },
    { EP::noiseAttack, "Attack", "Noise Attack", " s", -1, { 7, 1 } },
    { EP::noiseDecay, "Decay", "Noise Decay", "s", -1, { 8, 1 } },
    { EP::noiseHighpass, "Filter", "Noise Filter", "", -1, { 8, 0 } },
    { EP::noiseMix, "Mix", "Noise", "", -1, { 7, 2 } },
    { EP::volume, "Volume", "Volume (into FX)", "", -1, kVolumeCentred },
    { EP::drift, "Drift", "Drift", "", -1, { 5, 3 } },
    { EP::phaseRandom, "Phase Rnd", "Phase Random", "", -1, { 6, 3 } },
    { EP::unison, "Unison", "Unison", "", -1, { 7, 3 } },
    { EP::ampAttack, "Attack", "Amp Attack", " s", -1, { 0, 3 } },
    { EP::ampDecay, "Decay", "Amp Decay", " s", -1, { 1, 3 } },
    { EP::ampSustain, "Sustain", "Amp Sustain", "", -1, { 2, 3 } },
    { EP::ampRelease, "Release", "Amp Release", " s", -1, { 3, 3 } },
};
// The own dials start after 3 * 5 oscillator dials, at index 15, so Volume, the sixth row, is dial
// 20.
constexpr int kFirstOwnDial = OscTab::kOscillatorCount * OscTab::kDialsPerOscillator;
constexpr Cell kMonoCell { 8, 3 };

// Takes oscillator 1's parameter and a zero-based oscillator: osc1Mix with 2 gives oscillator 3's
// Mix, two strides on.
EP oscillatorParameter (EP first, int oscillator)
{
    return (EP) (first + oscillator * kOscillatorStride);
}

// Counts from 0 in the code and from 1 on screen. The same text names the tab, its menu entry and
// the readouts.
juce::String oscillatorName (int oscillator)
{
    return "Osc " + juce::String (oscillator + 1);
}

// The places on this page that are not plain cells: the menus and captions that fill the gaps
// beside the centre display's slanted edges, and the Volume dial under it.
struct CentrePlacements
{
    juce::Rectangle<int> tableMenu, tableLabel, pageMenu, noiseCaption, volumeDial, volumeLabel;
};

// Where the centre display's slanted edge, moved out by one gap, crosses the height y.
int slantedEdgeAt (const ScaledLayout& l, bool right, int y)
{
    // The display is centred on the middle of nine columns. Its half width is halfBottom at the
    // lower end and one column more at the top, so the sides lean inwards going down.
    const float centreX = 4.5f * (float) l.column + (float) l.originX;
    const float halfBottom = (float) (2 * l.row - l.gap) * 0.5f;
    const float side = right ? 1.0f : -1.0f;
    const int outward = right ? l.gap : -l.gap;
    const int topX = juce::roundToInt (centreX + side * ((float) l.column + halfBottom)) + outward;
    const int bottomX = juce::roundToInt (centreX + side * halfBottom) + outward;
    const int topY = l.originY + l.gap;
    const int bottomY = l.originY + 3 * l.row;
    // Interpolates linearly between the two ends. With column and row 100, gap 10 and the origin
    // at 0, the left edge runs from x 245 at y 10 to x 345 at y 300, so y 155 gives 295. The
    // double keeps the division from truncating before the rounding.
    return juce::roundToInt (topX + (double) (bottomX - topX) * (y - topY) / (bottomY - topY));
}

// Pure arithmetic on the layout, touching no component, so resized can call it afresh for each
// size or theme.
CentrePlacements centrePlacements (const ScaledLayout& l, bool redMetal)
{
    const auto scaled = [&l] (float designPixels) { return TabCells::scaled (l, designPixels); };
    const int row2 = l.originY + 2 * l.column;
    const int margin = scaled (4.0f);
    CentrePlacements p;

    const int tableWidth = scaled (80.0f);
    p.tableMenu = { l.originX + (l.column - tableWidth) / 2, row2 + l.dialTop + (l.dialSize - l.comboHeight) / 2, tableWidth,
                    l.comboHeight };
    // Takes its height from the Mix dial's label, so that the two captions line up in either
    // theme.
    const auto mixLabel = TabCells::dial (l, kOscillatorDials[kMixDial].cell, redMetal).label;
    p.tableLabel = { l.originX, mixLabel.getY(), l.column, l.labelHeight };

    // Level with the middle of the Mix dial, between it and the display's left edge.
    const int middle = row2 + l.dialTop + (l.dialSize - l.labelHeight) / 2;
    // The space runs from the right side of the Mix dial in column 1 to the slanted edge, less a
    // margin at each end. The menu shrinks to fit and is centred in what is left: with 100 free
    // and a scaled width of 80 it starts 10 in, with 60 free it is 60 wide and starts at menuLeft.
    const int menuLeft = l.originX + l.column + l.dialInset + l.dialSize + margin;
    const int room = slantedEdgeAt (l, false, middle) - menuLeft - margin;
    const int menuWidth = std::min (scaled (80.0f), room);
    p.pageMenu = { menuLeft + (room - menuWidth) / 2, middle + (l.labelHeight - l.comboHeight) / 2, menuWidth, l.comboHeight };

    // From the display's right edge to the noise Mix dial.
    const int captionLeft = slantedEdgeAt (l, true, middle) + margin;
    // The width is the distance from captionLeft to one margin short of the noise Mix dial in
    // column 7, so the caption follows both the slant and the dial.
    p.noiseCaption = { captionLeft, middle, l.originX + 7 * l.column + l.dialInset - margin - captionLeft, l.labelHeight };

    const int volumeX = juce::roundToInt (4.5f * (float) l.column + (float) l.originX) - l.dialSize / 2;
    const int volumeY = 2 * l.row + l.originY + scaled (10.0f) + margin;
    p.volumeDial = { volumeX, volumeY, l.dialSize, l.dialSize };
    // Only the dial's rectangle is changed for the metal look. The label is worked out from the
    // unchanged volumeX and volumeY, with three more scaled pixels of drop.
    if (redMetal)
        p.volumeDial = TabCells::metalDial (l, p.volumeDial);
    p.volumeLabel = { volumeX, volumeY + l.dialSize + scaled (2.0f) + (redMetal ? scaled (3.0f) : 0), l.dialSize, l.labelHeight };
    return p;
}
} // namespace

// The order of the calls matters beyond the stacking: addPageMenu reads the tab names and the
// current tab, so the pages must exist and the remembered one must be open by then.
OscTab::OscTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument), frame (*this, processorToEdit.apvts, owner)
{
    // The pages come first, so the page's own controls lie above them and take the mouse.
    addOscillatorPages();
    addOwnDials();
    openRememberedPage();
    addPageMenu();
    addMonoSwitch();
}

// Members go in reverse order of declaration, so the attachments let go of the dials, menus and
// switch before those are destroyed. Keep them declared after the controls they bind.
OscTab::~OscTab() = default;

void OscTab::addOscillatorPages()
{
    for (int n = 0; n < kOscillatorCount; ++n)
    {
        auto* page = new juce::Component();
        // The last argument hands the page to the tabbed component, which deletes it. The controls
        // on it are members of OscTab, so the page must not delete its children.
        oscPages.addTab (oscillatorName (n), juce::Colours::transparentBlack, page, true);

        auto& table = tableMenus[(size_t) n];
        // Item IDs start at 1 because a combo box uses 0 for no selection. The items go in before
        // the attachment, which needs them there to show the parameter's current choice.
        for (int choice = 0; choice < (int) std::size (kOscTables); ++choice)
            table.addItem (kOscTables[choice], choice + 1);
        frame.addMenu (*page, table, TabFrame::optionHelp (oscillatorName (n) + " Table: ", "oscTable"));
        frame.addLabel (*page, tableLabels[(size_t) n], "Table");
        frame.attach (table, tableAttachments[(size_t) n], oscillatorParameter (kFirstTable, n));
        tableLabels[(size_t) n].setComponentID (table.getComponentID() + "Label");

        // These dials take the look from the pages' holder.
        for (int k = 0; k < kDialsPerOscillator; ++k)
        {
            const auto& row = kOscillatorDials[k];
            // Oscillator 2's Mix, for instance, is 1 * 5 + 4, dial 9. resized uses the same
            // formula.
            const auto i = (size_t) (n * kDialsPerOscillator + k);
            frame.addDial (*page, dials[i], dialLabels[i], dialAttachments[i], oscillatorParameter (row.parameter, n),
                           { row.label, oscillatorName (n) + " " + row.feedbackName, row.unit, row.decimals });
        }

        // A coarse tuning spans four octaves: one tick interval per octave.
        dials[(size_t) (n * kDialsPerOscillator + kCoarseDial)].getProperties().set ("octaveTickScale", true);
        auto& position = dials[(size_t) (n * kDialsPerOscillator + kPositionDial)];
        // Captures references to the dial and the table menu, which is sound because both are
        // elements of member arrays that never move. n is captured by value, since the loop
        // variable is gone when the dial turns.
        position.onValueChange = [this, &position, &table, n] { positionFeedback (position, table, n); };
    }

    oscPages.setOutline (0);
    oscPages.setColour (juce::TabbedComponent::backgroundColourId, juce::Colours::transparentBlack);
    // Depth 0 gives the whole area to the page content. The bar still keeps the tab names and the
    // current index that the page menu works from.
    oscPages.setTabBarDepth (0);
    oscPages.getTabbedButtonBar().setVisible (false);
    frame.giveLook (oscPages);
    addAndMakeVisible (oscPages);
}

void OscTab::addOwnDials()
{
    for (int k = 0; k < kOwnDialCount; ++k)
    {
        const auto& row = kOwnDials[k];
        const auto i = (size_t) (kFirstOwnDial + k);
        frame.addDial (dials[i], dialLabels[i], dialAttachments[i], row.parameter,
                       { row.label, row.feedbackName, row.unit, row.decimals,
                         row.parameter == EP::volume ? TabFrame::Readout::volume : TabFrame::Readout::number });
    }

    // dialFor searches by component ID, so these lookups have to follow the loop that adds the
    // dials. These three get handlers of their own because parts of their range, or all of it,
    // read as words rather than a bare number.
    auto& type = dialFor (EP::noiseType);
    type.onValueChange = [this, &type] { noiseTypeFeedback (type); };
    auto& decay = dialFor (EP::noiseDecay);
    decay.onValueChange = [this, &decay] { noiseDecayFeedback (decay); };
    auto& filter = dialFor (EP::noiseHighpass);
    filter.onValueChange = [this, &filter] { noiseFilterFeedback (filter); };

    frame.addLabel (*this, noiseCaption, "Noise");
    noiseCaption.setComponentID ("noiseCaption");
}

// Searches all dials for the parameter's ID. An unknown parameter is a programming error: debug
// builds assert, release builds get the first dial, oscillator 1's Position, so that the reference
// stays valid.
juce::Slider& OscTab::dialFor (EP parameter)
{
    for (auto& dial : dials)
        if (dial.getComponentID() == kBaseIds[parameter])
            return dial;
    jassertfalse;
    return dials.front();
}

void OscTab::openRememberedPage()
{
    const auto remembered = processor.uiState.find ("synth.osc." + juce::String (index));
    // With no remembered entry the tab that is already open stays. The clamp keeps an out-of-range
    // number usable: 7 opens the last page, index 2.
    if (remembered != processor.uiState.end())
        oscPages.setCurrentTabIndex (std::clamp (remembered->second, 0, oscPages.getNumTabs() - 1), true);
}

void OscTab::addPageMenu()
{
    pageMenu.setComponentID ("oscPage");
    const auto pageNames = oscPages.getTabNames();
    for (int page = 0; page < pageNames.size(); ++page)
        pageMenu.addItem (pageNames[page], page + 1);
    // Menu IDs are the page index plus 1. This first selection is made silently, because the page
    // it names is already open.
    pageMenu.setSelectedId (oscPages.getCurrentTabIndex() + 1, juce::dontSendNotification);
    frame.addMenu (*this, pageMenu, [] (const juce::String& item) { return HelpMessage { "Page: " + item, {} }; });
    pageMenu.onChange = [this]
    {
        // An ID of 0 means that nothing is selected, and taking 1 from it would ask for page -1.
        if (const int id = pageMenu.getSelectedId(); id > 0)
            oscPages.setCurrentTabIndex (id - 1, true);
        // In portrait the new page's controls join the panels.
        resized();
    };
}

void OscTab::addMonoSwitch()
{
    frame.addToggle (monoSwitch, monoAttachment, EP::mono, "Mono");
    frame.addLabel (*this, monoLabel, "Mono");
    monoLabel.setComponentID ("monoLabel");
}

// Shows the shape's name where the first table has one at this position, and otherwise the number.
// The dial alone can't decide this, so the oscillator's table menu is passed in.
void OscTab::positionFeedback (juce::Slider& dial, const juce::ComboBox& table, int oscillator)
{
    const auto value = (float) dial.getValue();
    const auto name = oscillatorName (oscillator) + " Position";
    const juce::String key (kBaseIds[oscillatorParameter (EP::osc1Wave, oscillator)]);

    // Only the first table morphs through the plain shapes.
    if (table.getSelectedItemIndex() <= 0)
    {
        if (const auto shape = DialTexts::oscPositionName (value); shape.isNotEmpty())
        {
            editor.showFeedback (dial, name + ": " + shape, key);
            return;
        }
    }
    frame.updateFeedback (dial, name, value, key, {}, -1);
}

// A position with a named noise colour shows the name; anywhere else the empty result falls
// through to the plain number.
void OscTab::noiseTypeFeedback (juce::Slider& dial)
{
    const auto value = (float) dial.getValue();
    if (const auto colour = DialTexts::noiseTypeName (value); colour.isNotEmpty())
        editor.showFeedback (dial, "Noise Type: " + colour, kBaseIds[EP::noiseType]);
    else
        frame.updateFeedback (dial, "Noise Type", value, kBaseIds[EP::noiseType], {}, -1);
}

// Works like noiseTypeFeedback, but the fallback number carries its unit.
void OscTab::noiseDecayFeedback (juce::Slider& dial)
{
    const auto value = (float) dial.getValue();
    if (const auto off = DialTexts::noiseDecayName (value); off.isNotEmpty())
        editor.showFeedback (dial, "Noise Decay: " + off, kBaseIds[EP::noiseDecay]);
    else
        frame.updateFeedback (dial, "Noise Decay", value, kBaseIds[EP::noiseDecay], "s", -1);
}

// Has no numeric fallback: DialTexts supplies the text for the whole range.
void OscTab::noiseFilterFeedback (juce::Slider& dial)
{
    editor.showFeedback (dial, "Noise Filter: " + DialTexts::noiseFilter ((float) dial.getValue()), kBaseIds[EP::noiseHighpass]);
}

void OscTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g);
}

// Places everything on the grid first and then lets the frame reflow it, so whatever depends on
// final positions has to come after reflow. It also runs on a page change and a theme change, not
// just on a new size.
void OscTab::resized()
{
    // Has to come first, as every position below is computed from this layout.
    frame.updateLayout();
    const auto& l = frame.layout();

    // The pages span the top three rows from the page's own corner, so their controls share its grid.
    oscPages.setBounds (0, 0, getWidth(), 3 * l.column - 2);

    for (int n = 0; n < kOscillatorCount; ++n)
        for (int k = 0; k < kDialsPerOscillator; ++k)
        {
            const auto i = (size_t) (n * kDialsPerOscillator + k);
            frame.placeDial (dials[i], dialLabels[i], kOscillatorDials[k].cell);
        }

    const auto centre = centrePlacements (l, frame.isRedMetal());
    for (int k = 0; k < kOwnDialCount; ++k)
    {
        const auto i = (size_t) (kFirstOwnDial + k);
        if (kOwnDials[k].parameter == EP::volume)
        {
            dials[i].setBounds (centre.volumeDial);
            dialLabels[i].setBounds (centre.volumeLabel);
        }
        else
        {
            frame.placeDial (dials[i], dialLabels[i], kOwnDials[k].cell);
        }
    }
    frame.placeToggle (monoSwitch, monoLabel, kMonoCell);

    // This page's menus are not placed as menus: their text keeps the label's border.
    for (size_t n = 0; n < tableMenus.size(); ++n)
    {
        // The three table menus get the same bounds because each sits on its own page and only one
        // page shows at a time.
        tableMenus[n].setBounds (centre.tableMenu);
        tableLabels[n].setBounds (centre.tableLabel);
    }
    pageMenu.setBounds (centre.pageMenu);
    noiseCaption.setBounds (centre.noiseCaption);

    frame.reflow ({ &pageMenu });

    // In portrait the caption comes down beside the noise Mix dial it names.
    if (Layout::isPortrait())
    {
        // Read after reflow, which may have moved the dial. A dial at y 200 with height 60 and a
        // caption 20 high put the caption at 200 + 30 - 10 + 8 = 228.
        const auto mix = dialFor (EP::noiseMix).getBounds();
        noiseCaption.setTopLeftPosition (noiseCaption.getX(), mix.getY() + mix.getHeight() / 2 - noiseCaption.getHeight() / 2 + 8);
    }
}

void OscTab::refreshColors()
{
    frame.applyThemeColours();
    // Set after the theme colours, so that transparent has the last word and the page background
    // shows through.
    oscPages.setColour (juce::TabbedComponent::backgroundColourId, juce::Colours::transparentBlack);
    for (int page = 0; page < oscPages.getNumTabs(); ++page)
    {
        oscPages.setTabBackgroundColour (page, juce::Colours::transparentBlack);
        // A tabbed component has only the open page as its child, so a walk down from oscPages
        // would miss the closed ones. Each page is therefore fetched by index.
        if (auto* content = oscPages.getTabContentComponent (page))
            ThemeColors::refreshAllChildren (*content);
    }
    resized();
    repaint();
}

void OscTab::triggerRandomize()
{
    // The old patch's notes ring out in their release; the new one builds on the defaults.
    processor.stopAllNotes();
    processor.resetOscFilterParametersToDefaults();
    // Must follow the reset: the rules leave some parameters unwritten and count on the snapshot
    // holding defaults for them.
    auto patch = ParameterSnapshot::capture (processor.apvts);
    RandomDrawSource draws (juce::Random::getSystemRandom());
    randomiseOscPatch (patch, draws);
    // Only now do the drawn values reach the processor. The dials are then set from the
    // parameters, so they show what was really stored.
    patch.applyTo (processor.apvts);
    refreshUIFromState();
}

// Starts from the current values, so there is no reset and the sounding notes play on. Parameters
// that the rules don't write are not touched by applyTo.
void OscTab::triggerMutate()
{
    auto patch = ParameterSnapshot::capture (processor.apvts);
    RandomDrawSource draws (juce::Random::getSystemRandom());
    mutateOscPatch (patch, draws);
    patch.applyTo (processor.apvts);
    refreshUIFromState();
}

// Parameters hold proportions from 0 to 1 while dials show plain values, hence the conversion.
// Setting them silently keeps the feedback handlers quiet and writes nothing back. Menus and the
// mono switch are not covered here.
void OscTab::refreshUIFromState()
{
    for (auto& dial : dials)
        if (auto* parameter = processor.apvts.getParameter (dial.getComponentID()))
            dial.setValue (parameter->convertFrom0to1 (parameter->getValue()), juce::dontSendNotification);
}
