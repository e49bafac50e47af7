#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A combo box whose popup its owner can replace: with onShowPopup set, opening the box runs it
// (the editor opens one of its drop-down panels there) and no popup menu appears.
class PanelComboBox : public juce::ComboBox
{
public:
    std::function<void()> onShowPopup;

    void showPopup() override
    {
        if (! onShowPopup)
        {
            juce::ComboBox::showPopup();
            return;
        }

        onShowPopup();
        // Opening the box marked its menu active; no menu is shown, so the box must not wait for one.
        hidePopup();
    }
};
