#pragma once

#include "editor/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the editor's standard controls: dials, combo boxes and their text, labels, text and toggle
// buttons, tab bars and popup menus. Flat in the theme's colours, or in the red-metal style for a
// control that RedMetal::active holds for. Controls steer it through component properties:
// flatPresetControl, octaveTickScale, shortTargetNames, shortRoutingNames, shortFilterNames,
// clipSelectedText (a page's menu: its text may use the label's whole width) and, on the bar with
// ID "mainTabBar", panelGap. Message thread only.
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();

    // Copies the current theme's colours onto the look's colour ids; call after every theme change.
    void updateColours();

    // The width the main tab bar's buttons share evenly; 0 leaves the framework's widths.
    int mainTabBarWidth = 0;

    // A combo box whose value changes through a popup is neither pressed nor under the mouse, so
    // the box is marked when its popup opens and whoever reports the change consumes the mark.
    static void markComboPopupInteraction (const juce::Component& box);
    // True, and the mark cleared, only when box is the marked component.
    static bool consumeComboPopupInteraction (const juce::Component& box);

    // "Arial" when it is installed; else empty, which keeps the platform's sans-serif, because a
    // missing typeface name would draw every text without glyphs.
    static juce::String chooseSansSerifName (const juce::StringArray& installedTypefaces);

    // How a combo box shows an item: the text it asks for (abbreviated or not), the area of its
    // label that the text may fill, and how the text is fitted there whole.
    struct ComboText
    {
        juce::String shown;
        juce::Rectangle<int> area;
        TextFit::Fit fit;
    };
    static ComboText layOutComboText (const juce::ComboBox& box, const juce::Label& label, const juce::String& itemText);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    int getTabButtonOverlap (int tabDepth) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabbedButtonBarBackground (juce::TabbedButtonBar&, juce::Graphics&) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

private:
    static juce::Component::SafePointer<juce::Component> lastComboPopupBox;

    void drawMetalDial (juce::Graphics&, juce::Rectangle<float> bounds, float sliderPos, const juce::Slider&);
    void drawFlatDial (juce::Graphics&, juce::Rectangle<float> bounds, float sliderPos,
                       float rotaryStartAngle, float rotaryEndAngle);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
