/*
 * Runs a modal-looking panel in which every save, overwrite and delete ends in confirm, and the
 * owner's answer decides whether it closes. show must come before each use: it resets the state,
 * texts, colours and buttons that an earlier opening may have left changed. The first press of
 * Delete sets pendingDelete, which turns the panel into a question, blocks the other actions in
 * confirm and arms the Return guard, which holds a reference to the same flag. Cancel and Escape
 * only hide the panel, so the flag stays set until the next show.
 */
#include "editor/SavePresetDialog.h"

#include "editor/ThemeManager.h"
#include "processor/PresetNames.h"

namespace
{
constexpr int kPanelWidth = 440;
constexpr int kPanelHeight = 150;
constexpr int kInset = 16;
constexpr int kFieldWidth = kPanelWidth - 2 * kInset;
constexpr int kButtonWidth = 96;
constexpr int kButtonStep = 104; // a button's width and the gap to the next one
constexpr int kButtonHeight = 28;
constexpr float kCornerRadius = 6.0f;
constexpr float kVeilAlpha = 0.6f;
constexpr float kTitleHeight = 17.0f;
} // namespace

SavePresetDialog::SavePresetDialog()
{
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setFont (juce::Font (kTitleHeight, juce::Font::bold));
    addAndMakeVisible (titleLabel);

    // The editor keeps both keys to itself, so Escape typed here is handled by its own callback
    // and not by the dialog's keyPressed. Return means Save As, even while an existing preset is
    // being edited.
    nameEditor.setEscapeAndReturnKeysConsumed (true);
    // The false leaves ownership of the filter with this dialog; the editor must not delete a
    // member.
    nameEditor.setInputFilter (&oneLineFilter, false);
    nameEditor.onReturnKey = [this] { confirm (saveAsAction); };
    nameEditor.onEscapeKey = [this] { setVisible (false); };
    addAndMakeVisible (nameEditor);

    saveAsButton.onClick = [this] { confirm (saveAsAction); };
    overwriteButton.onClick = [this] { confirm (overwriteAction); };
    deleteButton.onClick = [this] { deletePressed(); };
    cancelButton.onClick = [this] { setVisible (false); };
    // Key listeners are asked before the button's own key handling, so the guard can swallow
    // Return before it becomes a click.
    deleteButton.addKeyListener (&returnGuard);
    for (auto* button : { &saveAsButton, &overwriteButton, &deleteButton, &cancelButton })
    {
        // Drawn flat even in the red-metal style, where other buttons get a picture face.
        button->getProperties().set ("flatPresetControl", true);
        addAndMakeVisible (button);
    }

    // A click on the veil or panel gives the dialog itself the focus, so Escape still arrives in
    // keyPressed.
    setWantsKeyboardFocus (true);
}

SavePresetDialog::~SavePresetDialog()
{
    // The guard is declared after the button and is destroyed before it, so the button must let go
    // of the pointer first.
    deleteButton.removeKeyListener (&returnGuard);
}

void SavePresetDialog::show (const juce::String& name, bool editing)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    // Without this, a dialog cancelled during the delete question would open again with Save As
    // blocked and the next press of Delete final.
    pendingDelete = false;
    openedName = name;

    titleLabel.setText (editing ? "Edit Preset" : "Save Preset", juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, theme.text);

    // Undoes the lock that deletePressed puts on the field.
    nameEditor.setReadOnly (false);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, theme.controlFill);
    nameEditor.setColour (juce::TextEditor::textColourId, theme.text);
    nameEditor.setColour (juce::TextEditor::outlineColourId, theme.outline);
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, theme.accent);
    // The name opens selected: the selection is a tint of the accent under the theme's own text
    // colour, so it reads in the light theme as well as in the dark ones.
    nameEditor.setColour (juce::TextEditor::highlightColourId, theme.accent.withAlpha (0.35f));
    nameEditor.setColour (juce::TextEditor::highlightedTextColourId, theme.text);
    nameEditor.setColour (juce::CaretComponent::caretColourId, theme.text);
    nameEditor.setText (name, false);
    // Text kept from an earlier opening keeps the colour it was typed in unless told otherwise.
    nameEditor.applyColourToAllText (theme.text);
    nameEditor.selectAll();

    saveAsButton.setVisible (true);
    overwriteButton.setVisible (editing);
    deleteButton.setVisible (editing);
    cancelButton.setVisible (true);
    // Set anew at each opening because the theme may have changed and because the delete question
    // recolours the Delete button's text.
    for (auto* button : { &saveAsButton, &overwriteButton, &deleteButton, &cancelButton })
    {
        button->setColour (juce::TextButton::buttonColourId, theme.controlFill);
        button->setColour (juce::TextButton::textColourOffId, theme.text);
    }

    setVisible (true);
    toFront (false);
    // Comes after setVisible, since a component that is not showing cannot take the keyboard
    // focus.
    nameEditor.grabKeyboardFocus();
}

void SavePresetDialog::confirm (int action)
{
    if (pendingDelete && action != deleteAction)
        return;

    // A delete ignores the field: with "Bass" opened and "Lead" typed, it is "Bass" that goes. It
    // also skips the check below, so a preset whose name shows nothing can still be deleted.
    const auto name = action == deleteAction ? openedName : PresetNames::typed (nameEditor.getText());
    if ((action == saveAsAction || action == overwriteAction) && ! PresetNames::hasVisibleCharacter (name))
        return;

    // With no callback set the dialog stays open. After a failed delete pendingDelete is still
    // true, so the next press of Delete tries again at once.
    if (onConfirm && onConfirm (action, name))
        setVisible (false);
}

juce::String SavePresetDialog::OneLineFilter::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    return PresetNames::oneLine (newInput);
}

void SavePresetDialog::deletePressed()
{
    if (pendingDelete)
    {
        confirm (deleteAction);
        return;
    }

    // Set before the focus moves to Delete, so the guard is already armed when the button can
    // receive a Return.
    pendingDelete = true;
    // Drops an unsaved edit of the name, so the question stands above the name that will really be
    // deleted.
    nameEditor.setText (openedName, false);
    nameEditor.setReadOnly (true);
    titleLabel.setText ("Permanently delete this preset?", juce::dontSendNotification);
    saveAsButton.setVisible (false);
    overwriteButton.setVisible (false);
    deleteButton.setColour (juce::TextButton::textColourOffId, ThemeManager::getInstance().activeTheme.negative);
    deleteButton.grabKeyboardFocus();
}

bool SavePresetDialog::keyPressed (const juce::KeyPress& key)
{
    // Reached when the focus is on a button or on the dialog; keys other than Escape are passed
    // on.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    setVisible (false);
    return true;
}

juce::Rectangle<int> SavePresetDialog::panelArea() const
{
    const auto bounds = getLocalBounds();
    // Centred in the dialog. One smaller than the panel gives a negative offset, so the panel is
    // cut equally on both sides: a width of 400 puts it at x = -20.
    return { bounds.getX() + (bounds.getWidth() - kPanelWidth) / 2, bounds.getY() + (bounds.getHeight() - kPanelHeight) / 2,
             kPanelWidth, kPanelHeight };
}

void SavePresetDialog::resized()
{
    const auto panel = panelArea();
    const int x = panel.getX() + kInset;
    const int y = panel.getY();
    titleLabel.setBounds (x, y + 16, kFieldWidth, 24);
    nameEditor.setBounds (x, y + 48, kFieldWidth, 28);

    // Hidden buttons keep their places, so Cancel sits in the fourth slot for a new preset too.
    // The last slot starts at 312 and ends at 408, exactly the field's width.
    int buttonX = x;
    for (auto* button : { &saveAsButton, &overwriteButton, &deleteButton, &cancelButton })
    {
        button->setBounds (buttonX, y + 106, kButtonWidth, kButtonHeight);
        buttonX += kButtonStep;
    }
}

void SavePresetDialog::paint (juce::Graphics& g)
{
    // The veil darkens the canvas and takes every click outside the panel.
    g.fillAll (juce::Colours::black.withAlpha (kVeilAlpha));

    const auto& theme = ThemeManager::getInstance().activeTheme;
    const auto panel = panelArea().toFloat();
    g.setColour (theme.panelFill);
    g.fillRoundedRectangle (panel, kCornerRadius);
    g.setColour (theme.outline);
    g.drawRoundedRectangle (panel, kCornerRadius, 1.0f);
}
