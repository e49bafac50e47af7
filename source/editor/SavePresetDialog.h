#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The dialog over the editor's canvas that saves the current sound as a new user preset, or
// overwrites, renames or deletes the user preset being edited. A delete takes a second press of
// Delete. The owner carries the action out in onConfirm and answers whether it succeeded: only then
// does the dialog close, so a failure keeps the typed name. Message thread only.
class SavePresetDialog : public juce::Component
{
public:
    static constexpr int saveAsAction = 1;    // save as a new user preset
    static constexpr int overwriteAction = 2; // overwrite and rename the edited user preset
    static constexpr int deleteAction = 3;    // delete the edited user preset

    SavePresetDialog();
    ~SavePresetDialog() override;

    // Receives an action and the preset name; true when the action succeeded.
    std::function<bool (int action, const juce::String& name)> onConfirm;

    // Opens the dialog for a new preset, or with editing for the user preset called name.
    void show (const juce::String& name, bool editing);
    // Saving and overwriting take the typed name without the spaces at its ends and do nothing with
    // a name that shows nothing (empty, or only spaces of any kind, zero-width characters and
    // byte-order marks); deleting takes the name the dialog was opened with. While a delete waits
    // only the delete goes through.
    void confirm (int action);

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    // A focused button clicks on Return. Once Delete has been pressed it holds the focus, and a
    // permanent delete must take a deliberate second press of Delete, never a stray Return.
    struct ReturnGuard : juce::KeyListener
    {
        explicit ReturnGuard (const bool& armedFlag) : armed (armedFlag) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            return armed && key.isKeyCode (juce::KeyPress::returnKey);
        }
        const bool& armed;
    };

    // A name is one line: a tab or line break typed or pasted into it shows as a space.
    struct OneLineFilter : juce::TextEditor::InputFilter
    {
        juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override;
    };

    void deletePressed();
    juce::Rectangle<int> panelArea() const;

    bool pendingDelete = false;
    juce::String openedName;
    juce::Label titleLabel;
    OneLineFilter oneLineFilter; // before the editor that points to it
    juce::TextEditor nameEditor;
    juce::TextButton saveAsButton { "Save As" };
    juce::TextButton overwriteButton { "Overwrite" };
    juce::TextButton deleteButton { "Delete" };
    juce::TextButton cancelButton { "Cancel" };
    ReturnGuard returnGuard { pendingDelete };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetDialog)
};
