/*
 * Checks that a combo box with its own popup handler runs that handler and leaves no menu or modal
 * component behind. One test calls showPopup directly; the other sends a synthetic press and
 * release and then runs the message loop.
 */
#include "editor/PanelComboBox.h"

#include <gtest/gtest.h>

namespace
{
// The press position equals the current one and the press time equals the event time, so the event
// reads as a single click without a drag.
juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position, juce::Time when)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, when, position, when, 1, false);
}
} // namespace

TEST (PanelComboBoxTest, OpeningTheBoxRunsTheInstalledPanelInsteadOfAMenu)
{
    PanelComboBox box;
    box.addItem ("One", 1);
    int opened = 0;
    box.onShowPopup = [&] { ++opened; };

    box.showPopup();
    EXPECT_EQ (opened, 1);
    EXPECT_FALSE (box.isPopupActive());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()); // there was no menu to dismiss
}

TEST (PanelComboBoxTest, AClickOpensThePanelOnceAndTheBoxCanOpenAgain)
{
    PanelComboBox box;
    box.addItem ("One", 1);
    box.setBounds (0, 0, 80, 25);
    box.setVisible (true);
    int opened = 0;
    box.onShowPopup = [&] { ++opened; };

    // The second pass matters most: a box that still counted its popup as active would ignore the
    // click and leave opened at 1.
    for (int click = 1; click <= 2; ++click)
    {
        const auto now = juce::Time::getCurrentTime();
        box.mouseDown (mouseAt (box, { 40.0f, 12.0f }, now));
        box.mouseUp (mouseAt (box, { 40.0f, 12.0f }, now));
        // The box opens its popup asynchronously, as after a real click.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (opened, click);
        EXPECT_FALSE (box.isPopupActive());
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}
