/*
 * Builds the LFO page and the envelope page, four rows each, and ties their controls to the
 * processor's parameters. Each row is set up once through RowKit, which binds controls by slot
 * tables; each layout pass then places them by cell tables. A press on a control or side panel
 * becomes a zero-based source index, stored in the editor's display panel so that it draws that
 * source. Randomize, mutate and retarget run a rule on a copy of the parameters and write it back
 * to the tree. An LFO's rate and speed dials share one cell, so a timing change must run the
 * layout again.
 */
#include "tabs/ModulationTab.h"

#include "editor/CenterDisplay.h"
#include "editor/ChoiceIdAttachment.h"
#include "editor/PluginEditor.h"
#include "processor/ModTargets.h"
#include "tabs/ModulationRules.h"
#include "tabs/ModulationSources.h"
#include "tabs/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace
{
using Cell = TabCells::Cell;

// tagRow stores a zero-based row index under these names and sourceAtPress reads it back, so each
// page must use its own name in both places.
const juce::Identifier kLfoRowProperty { "lfoDisplayIndex" };
const juce::Identifier kEnvelopeRowProperty { "envDisplayIndex" };
const juce::Identifier kShortTargetNames { "shortTargetNames" };

// Below this a depth moves nothing one could hear: the row reads "Off".
constexpr float kDepthOffBelow = 0.001f;
// Item ids are the choice index plus 1, so this is the first entry of kLfoSyncModes; placeRow
// shows the speed dial for it.
constexpr int kFreeTimingId = 1;
// The highest zero-based row, 3; both results of sourceAtPress are clamped to it.
constexpr int kLastSource = kSourcesPerKind - 1;
// The phase dial counts quarter turns: a value of 3 reads as 270 degrees.
constexpr double kDegreesPerPhaseStep = 90.0;

// The wave menu's order of choice indices: the smooth random shape comes before the drifting one.
constexpr int kWaveMenuOrder[] = { 0, 1, 2, 3, 4, 5, 6, 8, 7, 9 };

// Where each control of an LFO row sits. LFO 2 mirrors LFO 1 beside the display; LFOs 3 and 4
// share the bottom row. The controls a short row hides rest in its speed cell, so the portrait
// view keeps them beside the speed dial instead of giving them a cell of their own.
struct LfoCells
{
    // The order here is the order of the braces in kLfoCells. All cells have the same type, so
    // swapping two names still compiles and silently swaps two controls.
    Cell mode, phase, wave, rate, timing, target, depth, enable;
};

// Each cell is column, then row. LFO 2's column is 8 minus LFO 1's: the timing menu in column 2
// answers to column 6. LFO 4 is LFO 3 moved five columns to the right, so its wave sits in 8
// instead of 3.
constexpr std::array<LfoCells, kSourcesPerKind> kLfoCells { {
    { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 }, { 2, 1 }, { 0, 2 }, { 1, 2 }, { 2, 2 } },
    { { 8, 0 }, { 7, 0 }, { 8, 1 }, { 7, 1 }, { 6, 1 }, { 8, 2 }, { 7, 2 }, { 6, 2 } },
    { { 2, 3 }, { 2, 3 }, { 3, 3 }, { 2, 3 }, { 2, 3 }, { 1, 3 }, { 0, 3 }, { 2, 3 } },
    { { 7, 3 }, { 7, 3 }, { 8, 3 }, { 7, 3 }, { 7, 3 }, { 6, 3 }, { 5, 3 }, { 7, 3 } },
} };

// The same for an envelope row; a short row's hidden controls rest in its attack cell.
struct EnvelopeCells
{
    // As with the LFO cells, the order must match the braces of the table below.
    Cell attack, decay, sustain, release, depth, target, enable;
};

// Envelope 2 is shifted, not mirrored: its dials and target stand seven columns right of envelope
// 1's, which keeps attack to the left of decay. Only its enable switch mirrors, column 2 against
// 6. Envelope 4 is envelope 3 moved five columns.
constexpr std::array<EnvelopeCells, kSourcesPerKind> kEnvelopeCells { {
    { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 }, { 0, 2 }, { 1, 2 }, { 2, 2 } },
    { { 7, 0 }, { 8, 0 }, { 7, 1 }, { 8, 1 }, { 7, 2 }, { 8, 2 }, { 6, 2 } },
    { { 2, 3 }, { 2, 3 }, { 2, 3 }, { 3, 3 }, { 0, 3 }, { 1, 3 }, { 2, 3 } },
    { { 7, 3 }, { 7, 3 }, { 7, 3 }, { 8, 3 }, { 5, 3 }, { 6, 3 }, { 7, 3 } },
} };

// One stage dial of an envelope row: its controls, parameter, cell and words.
struct EnvelopeStage
{
    // Members are named by pointer, so one entry serves all four rows: row.*stage.dial is that
    // row's dial, and slots.*stage.slot its parameter, or EP::count where the envelope lacks the
    // stage.
    juce::Slider EnvRow::*dial;
    juce::Label EnvRow::*label;
    std::unique_ptr<TabFrame::SliderAttachment> EnvRow::*attachment;
    EP EnvelopeSlots::*slot;
    Cell EnvelopeCells::*cell;
    const char* name; // under the dial, and after "Env n " in the strip
    const char* helpKey;
    const char* unit;
};

// Dial handlers keep a reference to their entry, so this table has to live as long as the pages
// do; as a constant at namespace scope it does. The name also becomes part of the component id, as
// in "modEnv1Attack", so rewording it changes ids as well.
const EnvelopeStage kEnvelopeStages[] = {
    { &EnvRow::attackDial, &EnvRow::attackLabel, &EnvRow::attackAttachment, &EnvelopeSlots::attack, &EnvelopeCells::attack,
      "Attack", "modEnvAttack", "s" },
    { &EnvRow::decayDial, &EnvRow::decayLabel, &EnvRow::decayAttachment, &EnvelopeSlots::decay, &EnvelopeCells::decay,
      "Decay", "modEnvDecay", "s" },
    { &EnvRow::sustainDial, &EnvRow::sustainLabel, &EnvRow::sustainAttachment, &EnvelopeSlots::sustain,
      &EnvelopeCells::sustain, "Sustain", "modEnvSustain", "" },
    { &EnvRow::releaseDial, &EnvRow::releaseLabel, &EnvRow::releaseAttachment, &EnvelopeSlots::release,
      &EnvelopeCells::release, "Release", "modEnvRelease", "s" },
};

// What both pages build their rows from. Handlers keep a copy: it holds only references to
// things that outlive the rows.
struct RowKit
{
    juce::Component& page;
    TabFrame& frame;
    SynthAudioProcessorEditor& editor;
    juce::AudioProcessorValueTreeState& tree;

    void addLabel (juce::Label& label, const juce::String& text, const juce::String& id) const
    {
        frame.addLabel (page, label, text);
        label.setComponentID (id);
    }

    // Only looks and visibility are set here. The range comes with the attachment, and the caller
    // adds the handler that words the value, since the dial has no text box of its own.
    void addDial (juce::Slider& dial, const juce::String& id) const
    {
        dial.setComponentID (id);
        dial.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        frame.giveLook (dial);
        page.addAndMakeVisible (dial);
    }

    // The target list is long: the box opens the editor's target picker instead of a popup.
    void addTargetMenu (PanelComboBox& box, juce::Label& label, const juce::String& id, const juce::String& source) const
    {
        box.setComponentID (id);
        ModTargets::populateComboBox (box, 0);
        frame.giveLook (box);
        box.getProperties().set (kShortTargetNames, true);
        // The handlers take the editor by reference instead of capturing this: the kit is a local
        // of the row setup and is gone by the time a handler runs.
        auto& owner = editor;
        box.onShowPopup = [&owner, &box, title = source + " Target"] { owner.openTargetPanel (box, title); };
        // The strip spells the whole name; only the closed box abbreviates it.
        editor.setHoverHelp (box, [&box, source]
                             { return HelpMessage { source + " Target: " + box.getText(), ModTargets::getHelpKey (box.getSelectedId() - 1) }; });
        box.onChange = [&owner, &box]
        {
            // A box with nothing selected has index -1, and then there is no choice to announce.
            if (box.getSelectedItemIndex() >= 0)
                owner.showFeedback (box);
        };
        page.addAndMakeVisible (box);
        addLabel (label, "Target", id + "Label");
    }

    // What every row begins with: its title, its depth and its target.
    template <typename Row>
    void addTitleDepthAndTarget (Row& row, const juce::String& source, const juce::String& idPrefix, const char* depthHelpKey) const
    {
        // Row may be an LFO or an envelope row, as long as it has title, depth and target members
        // of these names. The handler refers to the row itself, so rows must not move in memory
        // once they are set up.
        addLabel (row.title, source, idPrefix + "Title");
        addDial (row.depthDial, idPrefix + "Depth");
        row.depthDial.onValueChange = [kit = *this, &row, source, depthHelpKey] { kit.depthFeedback (row.depthDial, source, depthHelpKey); };
        addLabel (row.depthLabel, "Depth", idPrefix + "DepthLabel");
        addTargetMenu (row.targetMenu, row.targetLabel, idPrefix + "Target", source);
    }

    // Without a parameter the switch is never added to the page, so placing it later shows
    // nothing. The check must come first, because EP::count is no valid index into kBaseIds.
    void addEnableToggle (juce::ToggleButton& toggle, std::unique_ptr<TabFrame::ButtonAttachment>& attachment, EP slot,
                          const juce::String& source, const char* helpKey) const
    {
        if (slot == EP::count)
            return;

        // The component id is the parameter id that the attachment below binds to.
        toggle.setComponentID (kBaseIds[slot]);
        frame.giveLook (toggle);
        toggle.setButtonText ({});
        // Asked when read, so the help always tells the state the switch is in.
        editor.setHoverHelp (toggle, [&toggle, source, helpKey]
                             { return HelpMessage { source + (toggle.getToggleState() ? ": On" : ": Off"), helpKey }; });
        auto& owner = editor;
        toggle.onClick = [&owner, &toggle] { owner.showFeedback (toggle); };
        page.addAndMakeVisible (toggle);
        attachment = std::make_unique<TabFrame::ButtonAttachment> (tree, kBaseIds[slot], toggle);
    }

    // A source without the parameter leaves its control unbound.
    void bind (juce::Slider& dial, std::unique_ptr<TabFrame::SliderAttachment>& attachment, EP slot) const
    {
        // EP::count must not reach kBaseIds. An unbound dial keeps its own default range and
        // changes no parameter, so the page hides it.
        if (slot != EP::count)
            attachment = std::make_unique<TabFrame::SliderAttachment> (tree, kBaseIds[slot], dial);
    }

    template <typename Attachment>
    void bind (juce::ComboBox& box, std::unique_ptr<Attachment>& attachment, EP slot) const
    {
        if (slot != EP::count)
            frame.attach (box, attachment, slot);
    }

    // A depth of 0 is what a double-click, alt-click included, gives back.
    static void returnToNoDepth (juce::Slider& dial) { dial.setDoubleClickReturnValue (true, 0.0); }

    // A dial's value as every page words it, with as many decimals as the dial's step can show.
    void updateFeedback (juce::Component& control, const juce::String& name, float value, juce::StringRef helpKey,
                         const juce::String& unit) const
    {
        frame.updateFeedback (control, name, value, helpKey, unit, -1);
    }

    // The depth is bipolar and shown in percent: -0.25 reads as -25 %, while 0.0005 lies below the
    // limit in size and reads "Off".
    void depthFeedback (juce::Slider& dial, const juce::String& source, const char* helpKey) const
    {
        const auto depth = (float) dial.getValue();
        if (std::abs (depth) < kDepthOffBelow)
            editor.showFeedback (dial, source + ": Off", helpKey);
        else
            updateFeedback (dial, source + " Depth", depth * 100.0f, helpKey, "%");
    }
};

// The row is zero-based, like the index the display keeps. A control left out of the list still
// works, but a press on it falls back to the panel beneath it.
void tagRow (std::initializer_list<juce::Component*> controls, const juce::Identifier& property, int row)
{
    for (auto* control : controls)
        control->getProperties().set (property, row);
}

// The cell becomes two rectangles, one for the box and one for its label. They depend on the
// frame's current layout and theme, so the layout has to be updated before this is called.
void placeMenuCell (TabFrame& frame, juce::ComboBox& box, juce::Label& label, Cell cell)
{
    const auto placed = TabCells::menu (frame.layout(), cell, frame.isRedMetal());
    frame.placeMenu (box, placed.control);
    label.setBounds (placed.label);
}

// The timing menu beside the centre display narrows and steps away from the display's slanted edge.
juce::Rectangle<int> clearOfTheDisplay (const ScaledLayout& l, juce::Rectangle<int> box, bool leftOfDisplay)
{
    // With a shift of 10 and a width of 75, a box spanning 200 to 280 left of the display becomes
    // 195 to 270, its right edge drawn back by 10. Right of the display the same box becomes 210
    // to 285, its left edge pushed out by 10.
    const int shift = TabCells::scaled (l, 80.0f) - TabCells::scaled (l, 70.0f);
    const int width = std::max (TabCells::scaled (l, 75.0f), 0);
    return box.withX (leftOfDisplay ? box.getRight() - shift - width : box.getX() + shift).withWidth (width);
}

// The division a rate dial stands on, in the words of the row's list of names.
juce::String divisionName (const juce::ComboBox& names, double value)
{
    // Rates are listed in choice order, so the dial's value is the item index: 6 gives "1/1" and 4
    // gives "1/2". The limit keeps a value beyond the list on its first or last name; the list
    // must be filled before this is called.
    return names.getItemText (juce::jlimit (0, names.getNumItems() - 1, juce::roundToInt (value)));
}

// Which side panel a point of the page lies on: 0 upper left, 1 upper right, 2 lower left,
// 3 lower right; -1 in the centre display's trapezoid and in the gaps.
int modulationPanelAt (const ScaledLayout& l, juce::Point<float> point)
{
    // The left block is tested first. A point in neither block is in the display or a gap and
    // chooses nothing.
    int side = -1;
    if (CenterDisplay::separatedBlockPath (l, false).contains (point))
        side = 0;
    else if (CenterDisplay::separatedBlockPath (l, true).contains (point))
        side = 1;
    if (side < 0)
        return -1;

    // The border lies below three grid rows: with rows of 100, an origin of 20 and a gap of 5 it
    // is at y = 325. A point at 330 in the right block gives 1 + 2 = 3, the fourth source.
    const bool lower = point.y >= (float) (3 * l.row + l.originY + l.gap);
    return side + (lower ? 2 : 0);
}

// The source a press chooses: the row of the first tagged component from the pressed one up to
// the page, else the side panel under the press; -1 for neither.
int sourceAtPress (juce::Component& page, const juce::MouseEvent& e, const juce::Identifier& rowProperty, const ScaledLayout& l)
{
    // The event may come from deep inside a control, such as the text label within a combo box,
    // which carries no tag. Climbing the parents finds the tagged control; a tag of 1 means the
    // second source.
    for (auto* c = e.eventComponent; c != nullptr && c != &page; c = c->getParentComponent())
        if (const auto* row = c->getProperties().getVarPointer (rowProperty))
            return juce::jlimit (0, kLastSource, (int) *row);

    // The event's own position is relative to the pressed component, whereas the panel outlines
    // are in page coordinates.
    const int panel = modulationPanelAt (l, e.getEventRelativeTo (&page).position);
    return panel < 0 ? -1 : std::min (panel, kLastSource);
}

// The display draws again only when the source it shows really changes.
void showSource (DisplayPanel& display, int& shown, int source)
{
    // A press that chose nothing keeps the source already shown.
    if (source < 0 || source == shown)
        return;
    // shown refers to the display's own field, so this assignment is what switches the source; it
    // must precede the repaint.
    shown = source;
    display.repaint();
}

// The rules work on a copy of the parameters; the page hands their writes to the tree in order.
template <typename Rule>
void applyRule (juce::AudioProcessorValueTreeState& tree, Rule&& rule)
{
    // The snapshot lives only for this call, so a rule must not keep a reference to it.
    auto snapshot = ParameterSnapshot::capture (tree);
    rule (snapshot);
    snapshot.applyTo (tree);
}

// Sets a dial to its parameter's present value. The parameter holds 0..1 and the dial real units,
// hence the conversion. No notification is sent, so the dial neither writes the value back nor
// reports it as feedback.
void pullDial (juce::AudioProcessorValueTreeState& tree, juce::Slider& dial, EP slot)
{
    if (slot == EP::count)
        return;
    if (auto* parameter = tree.getParameter (kBaseIds[slot]))
        dial.setValue (parameter->convertFrom0to1 (parameter->getValue()), juce::dontSendNotification);
}
} // namespace

//==============================================================================
double LfoRateDial::proportionOfLengthToValue (double proportion)
{
    // Turns the dial's direction round: on a linear range of 0 to 8 a quarter of the travel gives
    // 6 instead of 2. Long cycles such as "2/1" (8) thus come before short ones such as "1/4" (2).
    return juce::Slider::proportionOfLengthToValue (1.0 - proportion);
}

// Has to stay the exact inverse of the method above, 6 giving a quarter again; otherwise the dial
// would be drawn at one place and dragged from another.
double LfoRateDial::valueToProportionOfLength (double value)
{
    return 1.0 - juce::Slider::valueToProportionOfLength (value);
}

//==============================================================================
namespace LFOHelpers
{
// Ids start at 1 because JUCE keeps 0 for "nothing selected". The box is cleared silently, so no
// change handler runs while it is empty.
void populateRateSelector (juce::ComboBox& box)
{
    box.clear (juce::dontSendNotification);
    for (int choice = 0; choice < (int) std::size (kLfoRates); ++choice)
        box.addItem (kLfoRates[choice], choice + 1);
}

// The position in this menu is not the choice index: choice 8 comes eighth and choice 7 ninth.
// Only the id, choice plus 1, leads back to the choice, so code reading this box must go by id.
void populateWaveformSelector (juce::ComboBox& box)
{
    box.clear (juce::dontSendNotification);
    for (const int choice : kWaveMenuOrder)
        box.addItem (kLfoWaves[choice], choice + 1);
}

void populateModeSelector (juce::ComboBox& box)
{
    box.clear (juce::dontSendNotification);
    for (int choice = 0; choice < (int) std::size (kLfoModes); ++choice)
        box.addItem (kLfoModes[choice], choice + 1);
}

void populatePhaseSelector (juce::ComboBox& box)
{
    box.clear (juce::dontSendNotification);
    // The suffix is not plain ASCII, which juce::String expects of an ordinary char pointer, so
    // its bytes are passed explicitly as UTF-8.
    for (int choice = 0; choice < (int) std::size (kLfoPhases); ++choice)
        box.addItem (juce::String (kLfoPhases[choice]) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")), choice + 1);
}

void populateTargetSelector (juce::ComboBox& box)
{
    ModTargets::populateComboBox (box, 0);
}
} // namespace LFOHelpers

//==============================================================================
LFOsTab::LFOsTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument), frame (*this, processorToEdit.apvts, owner)
{
    // The first argument is the zero-based index into rows and tables, the second the number from
    // 1 used in names and ids.
    for (int row = 0; row < kSourcesPerKind; ++row)
        setupLFORow (row, row + 1);
    // Presses on the controls too: any of them shows its LFO in the display.
    addMouseListener (this, true);
}

LFOsTab::~LFOsTab()
{
    removeMouseListener (this);
}

// Menus get their items before they are bound, because an attachment sets its control to the
// parameter's value at once and needs an item to select. Every row gets the full set of controls;
// those an LFO has no parameter for stay unbound, and placeRow hides them.
void LFOsTab::setupLFORow (int i, int n)
{
    auto& row = rows[(size_t) i];
    const RowKit kit { *this, frame, editor, processor.apvts };
    const auto source = "LFO " + juce::String (n);
    const auto id = [n] (const char* control) { return "lfo" + juce::String (n) + control; };

    kit.addTitleDepthAndTarget (row, source, id (""), "lfoDepth");

    // This box is never shown. It serves as the list of names from which divisionName words the
    // rate dial's value.
    LFOHelpers::populateRateSelector (row.rateNames);
    kit.addLabel (row.rateLabel, "Rate", id ("RateLabel"));

    LFOHelpers::populateWaveformSelector (row.waveMenu);
    row.waveMenu.setComponentID (id ("Wave"));
    frame.addMenu (*this, row.waveMenu, TabFrame::optionHelp (source + " Wave: ", "lfoWave"));
    kit.addLabel (row.waveLabel, "Wave", id ("WaveLabel"));

    kit.addLabel (row.phaseLabel, "Phase", id ("PhaseLabel"));

    LFOHelpers::populateModeSelector (row.modeMenu);
    row.modeMenu.setComponentID (id ("Mode"));
    frame.addMenu (*this, row.modeMenu, TabFrame::optionHelp (source + " Mode: ", "lfoMode"));
    kit.addLabel (row.modeLabel, "Mode", id ("ModeLabel"));

    if (n < 1 || n > kSourcesPerKind)
        return;

    const auto& slots = kLfoSlots[(size_t) (n - 1)];
    kit.bind (row.depthDial, row.depthAttachment, slots.depth);
    kit.bind (row.targetMenu, row.targetAttachment, slots.target);
    kit.bind (row.waveMenu, row.waveAttachment, slots.wave);
    kit.bind (row.modeMenu, row.modeAttachment, slots.mode);

    kit.addDial (row.rateDial, id ("Rate"));
    kit.addDial (row.speedDial, id ("Speed"));
    kit.addDial (row.phaseDial, id ("Phase"));
    // Comes after the binding, because JUCE's slider attachment makes the parameter's default the
    // double-click value and would replace the 0.
    RowKit::returnToNoDepth (row.depthDial);

    // The dial's value is a choice index, so the name of the division is shown instead of the
    // number: 4 reads as "LFO 1 Rate: 1/2".
    row.rateDial.onValueChange = [kit, &row, source]
    { kit.editor.showFeedback (row.rateDial, source + " Rate: " + divisionName (row.rateNames, row.rateDial.getValue()), "lfoRate"); };
    row.speedDial.onValueChange = [kit, &row, source]
    { kit.updateFeedback (row.speedDial, source + " Speed", (float) row.speedDial.getValue(), "lfoSpeed", " Hz"); };
    row.phaseDial.onValueChange = [kit, &row, source]
    {
        kit.updateFeedback (row.phaseDial, source + " Phase", (float) (row.phaseDial.getValue() * kDegreesPerPhaseStep), "lfoPhase",
                            " degrees");
    };

    row.timingMenu.setComponentID (id ("Sync"));
    for (int choice = 0; choice < (int) std::size (kLfoSyncModes); ++choice)
        row.timingMenu.addItem (kLfoSyncModes[choice], choice + 1);
    frame.addMenu (*this, row.timingMenu,
                   [source] (const juce::String& item) { return HelpMessage { source + " Speed: " + item, "lfoSync" }; });
    // Whoever moves the timing, the rate or the speed dial takes the cell at once. The attachment
    // already runs this while the later rows are still unbuilt: placing them then is harmless.
    row.timingMenu.onChange = [this, &row]
    {
        // Assigning onChange replaces any handler the menu had, so the choice has to be announced
        // here as well.
        frame.showChoice (row.timingMenu);
        resized();
    };
    kit.addLabel (row.timingLabel, "Timing", id ("SyncLabel"));

    // For LFOs 3 and 4 only the speed has a slot here; the other binds do nothing.
    kit.bind (row.rateDial, row.rateAttachment, slots.rate);
    kit.bind (row.speedDial, row.speedAttachment, slots.speed);
    kit.bind (row.phaseDial, row.phaseAttachment, slots.phase);
    kit.bind (row.timingMenu, row.timingAttachment, slots.sync);
    kit.addEnableToggle (row.enableToggle, row.enableAttachment, slots.enable, source, "lfoEnable");

    tagRow ({ &row.enableToggle, &row.title, &row.depthDial, &row.depthLabel, &row.targetMenu, &row.targetLabel, &row.rateLabel,
              &row.rateDial, &row.speedDial, &row.phaseDial, &row.phaseLabel, &row.waveMenu, &row.waveLabel, &row.modeMenu,
              &row.modeLabel, &row.timingMenu, &row.timingLabel },
            kLfoRowProperty, i);
}

// JUCE delivers a press on the bare page twice, once directly and once through the listener the
// constructor adds. The second changes nothing, since showSource ignores a source already shown.
void LFOsTab::mouseDown (const juce::MouseEvent& e)
{
    auto& display = editor.displayPanel;
    showSource (display, display.focusedLfo, sourceAtPress (*this, e, kLfoRowProperty, frame.layout()));
}

void LFOsTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g);
}

void LFOsTab::resized()
{
    // The cells are computed from the frame's layout, so it must be brought up to date before any
    // row is placed.
    frame.updateLayout();
    for (int row = 0; row < kSourcesPerKind; ++row)
        placeRow (row);

    auto& r = rows;
    // Runs after all rows have their bounds. Rows 3 and 4 leave out the enable, timing, phase and
    // mode they lack, and the rate dial stands for the cell it shares with the speed dial.
    frame.reflow ({ &r[0].enableToggle, &r[0].waveMenu, &r[0].timingMenu, &r[0].rateDial, &r[0].phaseDial, &r[0].modeMenu,
                    &r[0].depthDial, &r[0].targetMenu,
                    &r[1].enableToggle, &r[1].waveMenu, &r[1].timingMenu, &r[1].rateDial, &r[1].phaseDial, &r[1].modeMenu,
                    &r[1].depthDial, &r[1].targetMenu,
                    &r[2].waveMenu, &r[2].rateDial, &r[2].depthDial, &r[2].targetMenu,
                    &r[3].waveMenu, &r[3].rateDial, &r[3].depthDial, &r[3].targetMenu });
}

void LFOsTab::placeRow (int i)
{
    auto& row = rows[(size_t) i];
    const auto& cells = kLfoCells[(size_t) i];
    // Only LFOs 1 and 2 have a sync parameter, and the same two have the rate, phase, mode and
    // enable, so this one slot tells a full row from a short one.
    const bool fullRow = kLfoSlots[(size_t) i].sync != EP::count;

    placeMenuCell (frame, row.modeMenu, row.modeLabel, cells.mode);
    frame.placeDial (row.phaseDial, row.phaseLabel, cells.phase);
    placeMenuCell (frame, row.waveMenu, row.waveLabel, cells.wave);
    frame.placeDial (row.rateDial, row.rateLabel, cells.rate);
    // Both dials lie on the same spot; the visibility set below decides which one is seen and
    // takes the mouse.
    row.speedDial.setBounds (row.rateDial.getBounds());
    placeMenuCell (frame, row.timingMenu, row.timingLabel, cells.timing);
    if (fullRow)
    {
        // Column 4 is the middle of the nine, so LFO 1's timing in column 2 counts as left of the
        // display and LFO 2's in column 6 as right.
        const auto narrowed = clearOfTheDisplay (frame.layout(), row.timingMenu.getBounds(), cells.timing.column < 4);
        row.timingMenu.setBounds (narrowed);
        // The label follows the narrowed box sideways but keeps its own height and vertical place.
        row.timingLabel.setBounds (row.timingLabel.getBounds().withX (narrowed.getX()).withWidth (narrowed.getWidth()));
    }
    placeMenuCell (frame, row.targetMenu, row.targetLabel, cells.target);
    frame.placeDial (row.depthDial, row.depthLabel, cells.depth);
    frame.placeToggle (row.enableToggle, row.title, cells.enable);

    // LFOs 3 and 4 run free: they have only a speed.
    const bool showRate = fullRow && row.timingMenu.getSelectedId() != kFreeTimingId;
    // Exactly one of the two is visible. A full row with timing id 1 shows the speed, any other id
    // the rate; a short row shows the speed whatever its unbound timing menu holds.
    row.rateDial.setVisible (showRate);
    row.speedDial.setVisible (! showRate);
    row.rateNames.setVisible (false);
    row.rateLabel.setText (showRate ? "Rate" : "Speed", juce::dontSendNotification);
    row.rateLabel.setVisible (true);
    for (auto* control : std::initializer_list<juce::Component*> { &row.timingMenu, &row.timingLabel, &row.title, &row.phaseDial,
                                                                   &row.phaseLabel, &row.modeMenu, &row.modeLabel })
        control->setVisible (fullRow);
}

void LFOsTab::refreshColors()
{
    frame.applyThemeColours();
    // Menu placement depends on the theme, so new colours alone would leave the boxes where the
    // former theme had them.
    resized();
    repaint();
}

void LFOsTab::triggerRandomize()
{
    juce::Random random; // seeded afresh: every Randomize differs
    applyRule (processor.apvts, [&random] (ParameterSnapshot& s) { ModulationRules::randomizeLfos (s, random); });
}

void LFOsTab::triggerMutate()
{
    // JUCE's shared generator is not thread-safe, so this belongs on the message thread.
    applyRule (processor.apvts, [] (ParameterSnapshot& s) { ModulationRules::mutateLfos (s, juce::Random::getSystemRandom()); });
    // Placing the rows again picks the rate or speed dial by the timing the menu now holds.
    resized();
    repaint();
}

// The number counts from 1, whereas the display's focusedLfo counts from 0; a caller that passes
// the focused source has to add 1.
void LFOsTab::randomizeSingle (int lfoNumber)
{
    juce::Random random;
    applyRule (processor.apvts, [&random, lfoNumber] (ParameterSnapshot& s) { ModulationRules::randomizeSingleLfo (s, lfoNumber, random); });
}

void LFOsTab::retargetSingle (int lfoNumber)
{
    applyRule (processor.apvts, [lfoNumber] (ParameterSnapshot& s)
               { ModulationRules::retarget (s, SourceKind::lfo, lfoNumber, juce::Random::getSystemRandom()); });
}

void LFOsTab::refreshUIFromState()
{
    // The attachments carry the values; only which of rate and speed shows may be out of date.
    resized();
    repaint();
}

//==============================================================================
EnvelopesTab::EnvelopesTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument), frame (*this, processorToEdit.apvts, owner)
{
    for (int row = 0; row < kSourcesPerKind; ++row)
        setupEnvRow (row, row + 1);
    // Presses on the controls too: any of them shows its envelope in the display.
    addMouseListener (this, true);
}

EnvelopesTab::~EnvelopesTab()
{
    removeMouseListener (this);
}

// All four stages are built for every envelope. Numbers 3 and 4 have no decay or sustain
// parameter, so those dials stay unbound and placeRow hides them.
void EnvelopesTab::setupEnvRow (int i, int n)
{
    auto& row = rows[(size_t) i];
    const RowKit kit { *this, frame, editor, processor.apvts };
    const auto source = "Env " + juce::String (n);
    const auto id = [n] (const char* control) { return "modEnv" + juce::String (n) + control; };

    kit.addTitleDepthAndTarget (row, source, id (""), "modEnvDepth");

    for (const auto& stage : kEnvelopeStages)
    {
        auto& dial = row.*stage.dial;
        kit.addDial (dial, id (stage.name));
        // dial is a reference to the row's member, so capturing it by reference stays valid after
        // the loop ends; the composed name, such as "Env 2 Attack", is a copy of the handler's
        // own.
        dial.onValueChange = [kit, &dial, name = source + " " + stage.name, &stage]
        { kit.updateFeedback (dial, name, (float) dial.getValue(), stage.helpKey, stage.unit); };
        kit.addLabel (row.*stage.label, stage.name, id (stage.name) + "Label");
    }

    if (n < 1 || n > kSourcesPerKind)
        return;

    const auto& slots = kEnvelopeSlots[(size_t) (n - 1)];
    kit.bind (row.depthDial, row.depthAttachment, slots.depth);
    kit.bind (row.targetMenu, row.targetAttachment, slots.target);
    for (const auto& stage : kEnvelopeStages)
        kit.bind (row.*stage.dial, row.*stage.attachment, slots.*stage.slot);
    // Must follow the binding here too, or the attachment's double-click value would win.
    RowKit::returnToNoDepth (row.depthDial);
    kit.addEnableToggle (row.enableToggle, row.enableAttachment, slots.enable, source, "modEnvEnable");

    tagRow ({ &row.enableToggle, &row.title, &row.depthDial, &row.depthLabel, &row.targetMenu, &row.targetLabel, &row.attackDial,
              &row.attackLabel, &row.decayDial, &row.decayLabel, &row.sustainDial, &row.sustainLabel, &row.releaseDial,
              &row.releaseLabel },
            kEnvelopeRowProperty, i);
}

// Works as on the LFO page but moves the display's envelope focus, leaving its LFO focus alone.
void EnvelopesTab::mouseDown (const juce::MouseEvent& e)
{
    auto& display = editor.displayPanel;
    showSource (display, display.focusedEnvelope, sourceAtPress (*this, e, kEnvelopeRowProperty, frame.layout()));
}

void EnvelopesTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g);
}

void EnvelopesTab::resized()
{
    frame.updateLayout();
    for (int row = 0; row < kSourcesPerKind; ++row)
        placeRow (row);

    auto& r = rows;
    // The short rows list only what they show: target, attack, release and depth.
    frame.reflow ({ &r[0].enableToggle, &r[0].targetMenu, &r[0].attackDial, &r[0].decayDial, &r[0].sustainDial, &r[0].releaseDial,
                    &r[0].depthDial,
                    &r[1].enableToggle, &r[1].targetMenu, &r[1].attackDial, &r[1].decayDial, &r[1].sustainDial, &r[1].releaseDial,
                    &r[1].depthDial,
                    &r[2].targetMenu, &r[2].attackDial, &r[2].releaseDial, &r[2].depthDial,
                    &r[3].targetMenu, &r[3].attackDial, &r[3].releaseDial, &r[3].depthDial });
}

void EnvelopesTab::placeRow (int i)
{
    auto& row = rows[(size_t) i];
    const auto& cells = kEnvelopeCells[(size_t) i];
    // The envelopes without a decay are the same ones that lack sustain and enable, so one slot
    // decides for the whole row.
    const bool fullRow = kEnvelopeSlots[(size_t) i].decay != EP::count;

    // In a short row decay and sustain land on the attack dial's cell, which is why they have to
    // be hidden below.
    for (const auto& stage : kEnvelopeStages)
        frame.placeDial (row.*stage.dial, row.*stage.label, cells.*stage.cell);
    frame.placeDial (row.depthDial, row.depthLabel, cells.depth);
    placeMenuCell (frame, row.targetMenu, row.targetLabel, cells.target);
    frame.placeToggle (row.enableToggle, row.title, cells.enable);

    for (auto* control : std::initializer_list<juce::Component*> { &row.title, &row.decayDial, &row.decayLabel, &row.sustainDial,
                                                                   &row.sustainLabel })
        control->setVisible (fullRow);
}

void EnvelopesTab::refreshColors()
{
    frame.applyThemeColours();
    resized();
    repaint();
}

void EnvelopesTab::triggerRandomize()
{
    juce::Random random; // seeded afresh: every Randomize differs
    applyRule (processor.apvts, [&random] (ParameterSnapshot& s) { ModulationRules::randomizeEnvelopes (s, random); });
}

void EnvelopesTab::triggerMutate()
{
    applyRule (processor.apvts, [] (ParameterSnapshot& s) { ModulationRules::mutateEnvelopes (s, juce::Random::getSystemRandom()); });
    // Brings the dials up to the mutated values at once, without a feedback message for each.
    refreshUIFromState();
}

// Counts from 1, like the LFO page's method, while the display's focusedEnvelope counts from 0.
void EnvelopesTab::randomizeSingle (int envNumber)
{
    juce::Random random;
    applyRule (processor.apvts, [&random, envNumber] (ParameterSnapshot& s)
               { ModulationRules::randomizeSingleEnvelope (s, envNumber, random); });
}

void EnvelopesTab::retargetSingle (int envNumber)
{
    applyRule (processor.apvts, [envNumber] (ParameterSnapshot& s)
               { ModulationRules::retarget (s, SourceKind::envelope, envNumber, juce::Random::getSystemRandom()); });
}

// Rereads depth and stage dials from the tree; targets and enable switches are left to their
// attachments. No layout is needed, because no envelope control appears or disappears with a
// value.
void EnvelopesTab::refreshUIFromState()
{
    for (int i = 0; i < kSourcesPerKind; ++i)
    {
        auto& row = rows[(size_t) i];
        const auto& slots = kEnvelopeSlots[(size_t) i];
        pullDial (processor.apvts, row.depthDial, slots.depth);
        // Decay and sustain of envelopes 3 and 4 pass EP::count, which pullDial skips.
        for (const auto& stage : kEnvelopeStages)
            pullDial (processor.apvts, row.*stage.dial, slots.*stage.slot);
    }
}
