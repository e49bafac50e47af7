// Placing the canvas in the window and the editor's own controls on the canvas.
#include "editor/PluginEditor.h"

#include "editor/LayoutClass.h"
#include "editor/PreviewLayout.h"
#include "editor/RedMetal.h"

#include <algorithm>

namespace
{
constexpr int kPanelGap = 5;
constexpr int kMainTabBarWidth = 900;
} // namespace

void SynthAudioProcessorEditor::resized()
{
    canvas.repaint();
    // The pages' kept picture holds the canvas's background, which the theme and the layout change.
    tabs.repaint();

    const bool portrait = Layout::isPortrait();
    const auto design = EditorLayout::designSize (portrait, keyboardVisible);

    auto area = getLocalBounds();
    if (showsPreviewBar())
    {
        area.removeFromTop (std::min (PreviewLayout::kBarHeight, area.getHeight()));
        placePreviewBar();
    }

    // A window without area yet has no scale to show the canvas at.
    const auto placement = EditorLayout::placeCanvas (area, design);
    if (placement.scale > 0.0f)
        canvas.setTransform (placement.transform());
    canvas.setBounds (0, 0, design.x, design.y);

    tabSelector.setVisible (portrait);
    previousTabButton.setVisible (portrait);
    nextTabButton.setVisible (portrait);
    displayPanel.setVisible (! portrait);

    if (portrait)
    {
        layoutPortrait();
        return;
    }

    // Before the tab bar is placed: its buttons take their widths when it lays itself out.
    tabs.getTabbedButtonBar().getProperties().set ("panelGap", kPanelGap);
    lookAndFeel.mainTabBarWidth = kMainTabBarWidth;

    const auto theme = ThemeManager::getInstance().currentTheme;
    applyFrame (EditorLayout::landscapeFrame (theme == ThemeManager::redMetal, RedMetal::active (*this)));
    updateDisplayPanelBounds();
}

void SynthAudioProcessorEditor::layoutPortrait()
{
    applyFrame (EditorLayout::portraitFrame());

    tabSelector.setJustificationType (juce::Justification::centredLeft);
    // Filled on first need: the landscape layout never shows the selector.
    if (tabSelector.getNumItems() == 0)
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            tabSelector.addItem (tabs.getTabNames()[i], i + 1);
    tabSelector.setSelectedId (tabs.getCurrentTabIndex() + 1, juce::dontSendNotification);
}

void SynthAudioProcessorEditor::applyFrame (const EditorLayout::CanvasFrame& frame)
{
    presetBarFrame = frame.presetBarFrame;
    randomizeButton.setBounds (frame.randomize);
    mutateButton.setBounds (frame.mutate);
    presetLabel.setBounds (frame.presetLabel);
    previousPresetButton.setBounds (frame.previousPreset);
    presetSelector.setBounds (frame.presetSelector);
    nextPresetButton.setBounds (frame.nextPreset);
    saveButton.setBounds (frame.save);
    if (! frame.tabSelector.isEmpty())
    {
        tabSelector.setBounds (frame.tabSelector);
        previousTabButton.setBounds (frame.previousTab);
        nextTabButton.setBounds (frame.nextTab);
    }

    tabs.setTabBarDepth (frame.tabBarDepth);
    tabs.setBounds (frame.tabs);
    messageStrip.setBounds (frame.messageStrip);
    messageStrip.setTextOffset (frame.stripTextOffset);

    if (keyboard != nullptr)
    {
        keyboard->setAvailableRange (EditorLayout::kKeyboardLowestKey, frame.keyboardHighestKey);
        keyboard->setLowestVisibleKey (EditorLayout::kKeyboardLowestKey);
        keyboard->setKeyWidth (frame.keyWidth);
        keyboard->setBounds (frame.keyboard);
    }

    saveDialog.setBounds (canvas.getLocalBounds());
    anchorPresetPanel();
}

void SynthAudioProcessorEditor::updateDisplayPanelBounds()
{
    const auto tab = tabs.getCurrentTabIndex();
    // Over a tab the tab draws the display's frame.
    const bool chromeless = EditorLayout::isTabIndex (tab);
    displayPanel.setChromeless (chromeless);

    const auto design = displayBounds[chromeless ? 1 : 0];
    if (const auto area = EditorLayout::displayArea (design, tab, RedMetal::active (*this)))
        displayPanel.setBounds (*area);
}
