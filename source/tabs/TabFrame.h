#pragma once

#include "editor/ControlAttachments.h"
#include "editor/CustomLookAndFeel.h"
#include "editor/HelpText.h"
#include "editor/PanelComboBox.h"
#include "editor/ScaledLayout.h"
#include "processor/Parameters.h"
#include "tabs/TabCells.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class ChoiceIdAttachment;
class SynthAudioProcessorEditor;

// What the seven pages of the editor share: the page's own look and grid, the set-up of its dials,
// toggles and menus with their help in the message strip, the placement of controls in grid cells,
// the background and the portrait reflow.
//
// A page declares its frame as its last member, after its controls and attachments, so the frame
// goes first when the page is destroyed and takes the look back from every control it gave it
// while all of them still exist. Every bound control gets its parameter's id as component ID.
//
// A page's resized begins with updateLayout, places its controls, and ends with reflow; its paint
// is paintBackground. Message thread only.
class TabFrame
{
public:
    using SliderAttachment = ::SliderAttachment;
    using ButtonAttachment = ::ButtonAttachment;
    using ComboBoxAttachment = ::ComboBoxAttachment;
    using ItemHelp = std::function<HelpMessage (const juce::String& item)>;

    // How a dial's value reads in the strip: a number in its unit, or an output level in decibels.
    enum class Readout
    {
        number,
        volume
    };

    struct DialText
    {
        juce::String label;        // under the dial
        juce::String feedbackName; // in the strip, before ": " and the value
        juce::String unit = {};    // after the number, with its own leading space if it wants one
        int decimals = -1;         // below 0: as many as the parameter's step can show
        Readout readout = Readout::number;
    };

    TabFrame (juce::Component& page, juce::AudioProcessorValueTreeState& parameters, SynthAudioProcessorEditor& editor);
    ~TabFrame();

    // Building. Nothing here writes a parameter: each attachment only takes its parameter's value.

    // The page's look on a control; it is taken back when the frame goes.
    void giveLook (juce::Component& control);
    // A centred label in the theme's text colour.
    void addLabel (juce::Component& parent, juce::Label& label, const juce::String& text);
    // A rotary dial bound to the parameter, in the page's look, with its label under it; while the
    // user is on it, it reports through updateFeedback. The page may replace onValueChange to name
    // some values, as long as the handler only reports: the editor also runs it to describe the dial.
    void addDial (juce::Slider& dial, juce::Label& label, std::unique_ptr<SliderAttachment>& attachment, EP parameter,
                  const DialText& text);
    // The same on an inner page, whose look the dial takes.
    void addDial (juce::Component& innerPage, juce::Slider& dial, juce::Label& label,
                  std::unique_ptr<SliderAttachment>& attachment, EP parameter, const DialText& text);
    // A toggle bound to the parameter; its help reads name + ": On" or ": Off", and a click shows it.
    void addToggle (juce::ToggleButton& toggle, std::unique_ptr<ButtonAttachment>& attachment, EP parameter,
                    const juce::String& name);
    // A menu in the page's look whose items explain themselves through help. Opening it opens the
    // editor's menu panel; a change shows the new item's help while the user is on the menu, so its
    // onChange may be extended but should keep calling showChoice. The page adds its items and binds it.
    void addMenu (juce::Component& parent, PanelComboBox& box, ItemHelp help);
    void showChoice (PanelComboBox& box);
    // Item help that reads prefix + item, explained under the item's own key below baseKey.
    static ItemHelp optionHelp (const juce::String& prefix, const juce::String& baseKey);
    // Item help that reads prefix + item, every item explained under the one key.
    static ItemHelp itemHelp (const juce::String& prefix, const juce::String& key);
    // Lists named choices as a menu's items, each under its own id (choice index + 1), in the
    // order given, or in choice order without one.
    template <std::size_t N>
    static void addChoices (juce::ComboBox& box, const char* const (&names)[N], std::initializer_list<int> order = {})
    {
        if (order.size() == 0)
            for (int choice = 0; choice < (int) N; ++choice)
                box.addItem (names[choice], choice + 1);
        for (const int choice : order)
            box.addItem (names[choice], choice + 1);
    }
    // Binds a menu by item position (position = choice index) or by item id (id = choice index + 1).
    void attach (juce::ComboBox& box, std::unique_ptr<ComboBoxAttachment>& attachment, EP parameter);
    void attach (juce::ComboBox& box, std::unique_ptr<ChoiceIdAttachment>& attachment, EP parameter);

    // What a dial says while the user presses or hovers it: name, ": ", the value and unit (or the
    // level in decibels), with the help under helpKey. Nothing otherwise.
    void updateFeedback (juce::Component& control, const juce::String& name, float value, juce::StringRef helpKey,
                         const juce::String& unit, int decimals, Readout readout = Readout::number);

    // The first steps of every refreshColors: the look's colours, then the page's direct children's.
    void applyThemeColours();

    // Layout. updateLayout fills the grid for the page's size and notes whether the metal look is
    // current; the placements below follow it.
    void updateLayout();
    const ScaledLayout& layout() const noexcept { return grid; }
    bool isRedMetal() const noexcept { return redMetal; }
    void placeDial (juce::Slider& dial, juce::Label& label, TabCells::Cell cell);
    void placeToggle (juce::Button& toggle, juce::Label& label, TabCells::Cell cell);
    // Every menu a page places draws its closed text on one line across the label's whole width.
    void placeMenu (juce::ComboBox& box, juce::Rectangle<int> bounds);
    // A menu in a cell with its label under it.
    void placeMenu (juce::ComboBox& box, juce::Label& label, TabCells::Cell cell);
    // The output volume dial in the middle, under the centre display.
    void placeCentreVolume (juce::Slider& dial, juce::Label& label);
    // The last step of resized: in the portrait view regroups the controls into the portrait
    // panels, the listed ones first in their group.
    void reflow (std::initializer_list<juce::Component*> first = {});

    // The page's background: the portrait panels, the metal bezel under the centre display, or the
    // theme's two side blocks and centre trapezoid, outlined after all are filled or each in turn.
    enum class Outlines
    {
        afterAllFills,
        afterEachFill
    };
    void paintBackground (juce::Graphics& g, Outlines outlines = Outlines::afterAllFills) const;

private:
    void bindDial (juce::Slider& dial, juce::Label& label, std::unique_ptr<SliderAttachment>& attachment, EP parameter,
                   const DialText& text);

    juce::Component& page;
    juce::AudioProcessorValueTreeState& parameters;
    SynthAudioProcessorEditor& editor;
    CustomLookAndFeel look;
    ScaledLayout grid;
    bool redMetal = false;
    std::vector<juce::Component::SafePointer<juce::Component>> lookUsers;

    JUCE_DECLARE_NON_COPYABLE (TabFrame)
};
