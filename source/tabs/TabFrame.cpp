/*
 * Does the work the pages have in common: setting up controls, reporting their values, placing
 * them and painting behind them. The add and attach functions prepare a control once and leave
 * handlers on it that send text to the editor's message strip. updateLayout stores the grid and
 * the metal flag that the placing functions read later, and painting uses the same grid, so a
 * resize has to start there. The look is a member shared by the controls listed in lookUsers,
 * which the destructor walks to detach it.
 */
#include "tabs/TabFrame.h"

#include "editor/CenterDisplay.h"
#include "editor/ChoiceIdAttachment.h"
#include "editor/PluginEditor.h"
#include "editor/PortraitLayout.h"
#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"
#include "editor/UIHelpers.h"
#include "tabs/DialTexts.h"

namespace
{
const juce::Identifier kClipSelectedText { "clipSelectedText" };

juce::String labelIdFor (const juce::Component& control)
{
    return control.getComponentID() + "Label";
}
} // namespace

TabFrame::TabFrame (juce::Component& pageToFrame, juce::AudioProcessorValueTreeState& parameterTree,
                    SynthAudioProcessorEditor& owner)
    : page (pageToFrame), parameters (parameterTree), editor (owner)
{
}

TabFrame::~TabFrame()
{
    // The look member is destroyed right after this body, so no living control may still point to
    // it. A control that was deleted earlier reads as null through its SafePointer and is skipped.
    for (auto& control : lookUsers)
        if (control != nullptr)
            control->setLookAndFeel (nullptr);
}

void TabFrame::giveLook (juce::Component& control)
{
    control.setLookAndFeel (&look);
    lookUsers.emplace_back (&control);
}

void TabFrame::addLabel (juce::Component& parent, juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    // The colour is copied at this moment; the label does not follow a later theme change by
    // itself.
    label.setColour (juce::Label::textColourId, ThemeManager::getInstance().activeTheme.text);
    parent.addAndMakeVisible (label);
}

void TabFrame::addDial (juce::Slider& dial, juce::Label& label, std::unique_ptr<SliderAttachment>& attachment, EP parameter,
                        const DialText& text)
{
    giveLook (dial);
    page.addAndMakeVisible (dial);
    bindDial (dial, label, attachment, parameter, text);
    addLabel (page, label, text.label);
}

void TabFrame::addDial (juce::Component& innerPage, juce::Slider& dial, juce::Label& label,
                        std::unique_ptr<SliderAttachment>& attachment, EP parameter, const DialText& text)
{
    // There is no giveLook here: a component without a look of its own uses that of its nearest
    // ancestor that has one. Such a dial is therefore not in lookUsers either.
    innerPage.addAndMakeVisible (dial);
    bindDial (dial, label, attachment, parameter, text);
    addLabel (innerPage, label, text.label);
}

void TabFrame::bindDial (juce::Slider& dial, juce::Label& label, std::unique_ptr<SliderAttachment>& attachment,
                         EP parameter, const DialText& text)
{
    const juce::String id (kBaseIds[parameter]);
    dial.setComponentID (id);
    // Reads the component ID set just above; taken from a dial that has no ID yet, the result
    // would be only "Label".
    label.setComponentID (labelIdFor (dial));
    dial.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    attachment = std::make_unique<SliderAttachment> (parameters, id, dial);
    // The text and id are captured by value because the handler runs long after this call has
    // returned. The dial can be captured by reference, since the handler is stored in the dial
    // itself.
    dial.onValueChange = [this, &dial, text, id]
    { updateFeedback (dial, text.feedbackName, (float) dial.getValue(), id, text.unit, text.decimals, text.readout); };
}

void TabFrame::addToggle (juce::ToggleButton& toggle, std::unique_ptr<ButtonAttachment>& attachment, EP parameter,
                          const juce::String& name)
{
    const juce::String id (kBaseIds[parameter]);
    toggle.setComponentID (id);
    giveLook (toggle);
    page.addAndMakeVisible (toggle);
    attachment = std::make_unique<ButtonAttachment> (parameters, id, toggle);
    // The help asks the toggle when it is read, so it always tells the state it is in.
    editor.setHoverHelp (toggle, [&toggle, name, id]
                         { return HelpMessage { name + ": " + (toggle.getToggleState() ? "On" : "Off"), id }; });
    // JUCE calls onClick after the toggle has changed state, so the help names the new state.
    toggle.onClick = [this, &toggle] { editor.showFeedback (toggle); };
}

void TabFrame::addMenu (juce::Component& parent, PanelComboBox& box, ItemHelp help)
{
    giveLook (box);
    parent.addAndMakeVisible (box);
    editor.setMenuHelp (box, std::move (help));
    box.onChange = [this, &box] { showChoice (box); };
}

void TabFrame::showChoice (PanelComboBox& box)
{
    editor.showFeedback (box);
}

TabFrame::ItemHelp TabFrame::optionHelp (const juce::String& prefix, const juce::String& baseKey)
{
    // Both strings are copied into the returned function, which can outlive the caller's
    // arguments.
    return [prefix, baseKey] (const juce::String& item) { return HelpMessage { prefix + item, HelpText::valueKey (baseKey, item) }; };
}

void TabFrame::attach (juce::ComboBox& box, std::unique_ptr<ComboBoxAttachment>& attachment, EP parameter)
{
    box.setComponentID (kBaseIds[parameter]);
    attachment = std::make_unique<ComboBoxAttachment> (parameters, kBaseIds[parameter], box);
}

// The binding for menus whose items are not in choice order. With the order 2, 0, 1 the first item
// has id 3, which means choice 3 - 1 = 2, whereas its position would mean choice 0.
void TabFrame::attach (juce::ComboBox& box, std::unique_ptr<ChoiceIdAttachment>& attachment, EP parameter)
{
    box.setComponentID (kBaseIds[parameter]);
    attachment = std::make_unique<ChoiceIdAttachment> (parameters, kBaseIds[parameter], box);
}

// A press counts as well as a hover, so a drag that carries the pointer off the control keeps
// reporting. The false arguments leave the control's children out of both tests.
void TabFrame::updateFeedback (juce::Component& control, const juce::String& name, float value, juce::StringRef helpKey,
                               const juce::String& unit, int decimals, Readout readout)
{
    // Moves made by the host, a preset or a randomiser happen while nobody is on the control.
    if (! control.isMouseButtonDown (false) && ! control.isMouseOver (false))
        return;

    // The volume readout ignores unit and decimals. Otherwise the unit is appended as it stands: a
    // number formatted as "20" with the unit " ms" reads "20 ms".
    const auto valueText = readout == Readout::volume ? DialTexts::volume (value)
                                                       : UIHelpers::formatDialFeedback (control, value, unit, decimals) + unit;
    editor.showFeedback (control, name + ": " + valueText, helpKey);
}

void TabFrame::applyThemeColours()
{
    look.updateColours();
    ThemeColors::refreshAllChildren (page);
}

void TabFrame::updateLayout()
{
    grid = ScaledLayout::forTab (page);
    // The metal look draws larger dials; its placement follows the theme, not the surface.
    redMetal = ThemeManager::getInstance().currentTheme == ThemeManager::redMetal;
}

// Works from the grid and metal flag of the last updateLayout, so a call made before it would use
// the old size or theme.
void TabFrame::placeDial (juce::Slider& dial, juce::Label& label, TabCells::Cell cell)
{
    const auto placement = TabCells::dial (grid, cell, redMetal);
    dial.setBounds (placement.control);
    label.setBounds (placement.label);
}

void TabFrame::placeToggle (juce::Button& toggle, juce::Label& label, TabCells::Cell cell)
{
    const auto placement = TabCells::toggle (grid, cell, redMetal);
    toggle.setBounds (placement.control);
    label.setBounds (placement.label);
}

void TabFrame::placeMenu (juce::ComboBox& box, juce::Rectangle<int> bounds)
{
    // Set before the bounds because a change of size makes the ComboBox position its text through
    // its look at once, and a look that reads the property there must find it.
    box.getProperties().set (kClipSelectedText, true);
    box.setBounds (bounds);
}

void TabFrame::reflow (std::initializer_list<juce::Component*> first)
{
    PortraitLayout::reflow (page, grid, first);
}

void TabFrame::paintBackground (juce::Graphics& g, Outlines outlines) const
{
    // A true result means the portrait background is drawn, and the ones below must not cover it.
    if (PortraitLayout::paint (page, g))
        return;

    // On the faceplate the metal shows through; only the display's bezel is the page's own.
    if (RedMetal::active (page))
    {
        RedMetal::centrePanel (g, grid);
        return;
    }

    const auto& theme = ThemeManager::getInstance().activeTheme;
    g.fillAll (theme.tabBackground);

    // The array order is the painting order: the trapezoid comes last and lies over the side
    // blocks wherever they overlap.
    const juce::Path shapes[] = { CenterDisplay::separatedBlockPath (grid, false), CenterDisplay::separatedBlockPath (grid, true),
                                  CenterDisplay::trapezoidPath (grid) };
    const auto fill = [&] (const juce::Path& shape)
    {
        g.setColour (theme.panelFill);
        g.fillPath (shape);
    };
    const auto outline = [&] (const juce::Path& shape)
    {
        g.setColour (theme.outline);
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    };

    if (outlines == Outlines::afterEachFill)
    {
        // A stroke of width 1 reaches 0.5 to either side of its path, so where shapes touch or
        // overlap, the next fill covers part of an outline already drawn.
        for (const auto& shape : shapes)
        {
            fill (shape);
            outline (shape);
        }
        return;
    }

    // With all fills done first, no fill can cover an outline, and lines along shared edges keep
    // their full width.
    for (const auto& shape : shapes)
        fill (shape);
    for (const auto& shape : shapes)
        outline (shape);
}
