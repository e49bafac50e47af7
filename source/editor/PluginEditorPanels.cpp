// The drop-down panels that replace popup menus: the modulation-target picker, the menus and the
// preset browser. A choice is applied after its panel has closed, on a later turn of the message
// loop, because the panel is usually closed from inside one of its own callbacks.
#include "editor/PluginEditor.h"

#include "editor/DropdownLayout.h"
#include "editor/DropdownRows.h"
#include "editor/PresetFileMessages.h"
#include "processor/ModTargets.h"
#include "processor/PresetManager.h"

#include <utility>

namespace
{
constexpr int kPanelTopLimit = 8;
constexpr int kPresetPanelTopLimit = 0;
constexpr int kPanelClearanceAboveStrip = 4;

juce::String withHelp (const juce::String& text, const juce::String& helpKey)
{
    const auto help = HelpText::lookup (helpKey);
    return help.isNotEmpty() ? text + " - " + help : text;
}

juce::String itemTextOf (const juce::ComboBox& box, int id)
{
    return box.getItemText (box.indexOfItemId (id));
}

// A panel of one list without sections, as the target picker and the menus have.
std::unique_ptr<DropdownPanel> listPanel (std::vector<DropdownPanel::Entry> rows, int selectedId, const char* componentId)
{
    auto panel = std::make_unique<DropdownPanel> (std::move (rows), std::vector<DropdownPanel::Entry>(), selectedId, false, false);
    panel->setComponentID (componentId);
    return panel;
}
} // namespace

void SynthAudioProcessorEditor::openTargetPanel (juce::ComboBox& box, const juce::String& title)
{
    if (targetPanel != nullptr)
        return;

    targetBox = &box;
    targetTitle = title;
    targetPanel = listPanel (DropdownRows::groupedByPrefix (DropdownRows::itemsOf (box)), box.getSelectedId(), "targetPanel");
    targetPanel->onHighlight = [this] (int id) { highlightTarget (id); };
    targetPanel->onChoose = [this] (int id) { dismissTargetPanel (id); };
    targetPanel->onDismiss = [this] { dismissTargetPanel (-1); };

    showPanel (*targetPanel, DropdownLayout::targetAnchor (canvas.getLocalArea (&box, box.getLocalBounds()), canvas.getWidth()),
               kPanelTopLimit);
    highlightTarget (box.getSelectedId());
}

void SynthAudioProcessorEditor::highlightTarget (int id)
{
    if (targetBox == nullptr || targetPanel == nullptr)
        return;

    const auto message = targetTitle + ": " + itemTextOf (*targetBox, id);
    const juce::String key = ModTargets::getHelpKey (id - 1);
    targetPanel->highlightText = withHelp (message, key);
    showMessage (message, key);
}

void SynthAudioProcessorEditor::openMenuPanel (PanelComboBox& box)
{
    if (menuPanel != nullptr)
        return;

    menuBox = &box;
    auto rows = DropdownRows::itemsOf (box);
    const auto widest = DropdownRows::widestText (rows, lookAndFeel.getPopupMenuFont());
    menuPanel = listPanel (std::move (rows), box.getSelectedId(), "menuPanel");
    menuPanel->onHighlight = [this] (int id) { highlightMenuItem (id); };
    menuPanel->onChoose = [this] (int id) { dismissMenuPanel (id); };
    menuPanel->onDismiss = [this] { dismissMenuPanel (-1); };

    showPanel (*menuPanel, DropdownLayout::menuAnchor (canvas.getLocalArea (&box, box.getLocalBounds()), canvas.getWidth(), widest),
               kPanelTopLimit);
    highlightMenuItem (box.getSelectedId());
}

void SynthAudioProcessorEditor::highlightMenuItem (int id)
{
    if (menuBox == nullptr || menuPanel == nullptr)
        return;

    const auto help = menuHelp.find (menuBox.getComponent());
    if (help == menuHelp.end())
        return;

    const auto m = help->second (itemTextOf (*menuBox, id));
    menuPanel->highlightText = withHelp (m.message, m.helpKey);
    showMessage (m.message, m.helpKey);
}

void SynthAudioProcessorEditor::openPresetPanel()
{
    if (presetPanel != nullptr)
        return;

    // Another instance may have saved or deleted user presets since this one last looked.
    auto& presets = synthProcessor.getPresetManager();
    presets.reloadUserPresets();
    rebuildPresetSelector();

    auto rows = DropdownRows::presetRows (presets.getNames(), presets.getSystemCount());
    presetPanel = std::make_unique<DropdownPanel> (std::move (rows.system), std::move (rows.user), presets.getCurrentIndex(),
                                                   presets.currentIsUser.load(), true);
    presetPanel->setComponentID ("presetPanel");
    presetPanel->onChoose = [this] (int index) { dismissPresetPanel (index); };
    presetPanel->onDismiss = [this] { dismissPresetPanel (-1); };
    // The browser opens next time on the section the user left it on.
    presetPanel->onSection = [this, &presets] (bool user)
    {
        presets.currentIsUser = user;
        if (user)
            reportUnreadableUserBank();
    };

    // An empty User section must not pass for a bank without presets when the file is only unreadable.
    if (presets.getUserBankState() == PresetManager::UserBankState::unreadable)
        presetPanel->emptyText = PresetFileMessages::unreadableSection();

    showPanel (*presetPanel, presetPanelAnchor(), kPresetPanelTopLimit);
    reportUnreadableUserBank();
}

void SynthAudioProcessorEditor::reportUnreadableUserBank()
{
    const auto& presets = synthProcessor.getPresetManager();
    if (presets.getUserBankState() == PresetManager::UserBankState::unreadable)
        showMessage (PresetFileMessages::unreadable (presets.getUserPresetFile()), {});
}

juce::Rectangle<int> SynthAudioProcessorEditor::presetPanelAnchor() const
{
    // The browser spans the step buttons and the selector between them.
    const auto previous = previousPresetButton.getBounds();
    const auto next = nextPresetButton.getBounds();
    return previous.isEmpty() ? next : previous.getUnion (next);
}

void SynthAudioProcessorEditor::anchorPresetPanel()
{
    if (presetPanel == nullptr)
        return;

    presetPanel->setBounds (canvas.getLocalBounds());
    presetPanel->setAnchor (presetPanelAnchor(), kPresetPanelTopLimit, messageStrip.getY() - kPanelClearanceAboveStrip);
}

void SynthAudioProcessorEditor::showPanel (DropdownPanel& panel, juce::Rectangle<int> anchor, int topLimit)
{
    // On the canvas the panel covers it whole; it may reach down to just above the message strip.
    canvas.addAndMakeVisible (panel);
    panel.setAnchor (anchor, topLimit, messageStrip.getY() - kPanelClearanceAboveStrip);
    panel.grabKeyboardFocus();
}

void SynthAudioProcessorEditor::closePanel (std::unique_ptr<DropdownPanel>& panel, std::function<void()> applyChoice)
{
    // Emptied at once, so the same kind can open again before the choice has been applied; the
    // panel itself lives until then, since this usually runs inside one of its own callbacks.
    std::shared_ptr<DropdownPanel> closed (std::move (panel));
    closed->setVisible (false);
    canvas.removeChildComponent (closed.get());
    juce::MessageManager::callAsync ([closed, applyChoice = std::move (applyChoice)] { applyChoice(); });
}

void SynthAudioProcessorEditor::dismissTargetPanel (int id)
{
    if (targetPanel == nullptr)
        return;

    closePanel (targetPanel, [editor = juce::Component::SafePointer<SynthAudioProcessorEditor> (this), box = targetBox, title = targetTitle, id]
                {
                    if (editor == nullptr || box == nullptr)
                        return;

                    // Choosing the current target again still says what it is.
                    if (id > 0)
                    {
                        box->setSelectedId (id, juce::sendNotificationSync);
                        if (editor != nullptr && box != nullptr)
                            editor->showMessage (title + ": " + box->getText(), ModTargets::getHelpKey (id - 1));
                    }
                    if (box != nullptr)
                        box->grabKeyboardFocus();
                });
}

void SynthAudioProcessorEditor::dismissMenuPanel (int id)
{
    if (menuPanel == nullptr)
        return;

    closePanel (menuPanel, [box = std::exchange (menuBox, nullptr), id]
                {
                    if (box == nullptr)
                        return;

                    if (id > 0 && id != box->getSelectedId())
                    {
                        // The mark lets the box's change handler report the choice though the mouse
                        // is elsewhere; whatever the handler leaves of it is used up here.
                        CustomLookAndFeel::markComboPopupInteraction (*box);
                        box->setSelectedId (id, juce::sendNotificationSync);
                        if (box != nullptr)
                            CustomLookAndFeel::consumeComboPopupInteraction (*box);
                    }
                    if (box != nullptr)
                        box->grabKeyboardFocus();
                });
}

void SynthAudioProcessorEditor::dismissPresetPanel (int index)
{
    if (presetPanel == nullptr)
        return;

    closePanel (presetPanel, [editor = juce::Component::SafePointer<SynthAudioProcessorEditor> (this), index]
                {
                    if (editor != nullptr && index >= 0)
                        editor->choosePreset (index);
                });
}
