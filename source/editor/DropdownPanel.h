#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A list drawn in the theme's colours inside the editor, in place of a popup menu. It opens under or
// over the control that opened it, highlights rows as the mouse or the arrow keys move over them and
// tells its creator of each highlight, the choice and a dismissal. It covers its whole parent and sits
// on top, so a press anywhere outside the visible panel closes it without reaching the control beneath.
// Message thread only.
class DropdownPanel : public juce::Component, private juce::ListBoxModel
{
public:
    struct Entry
    {
        juce::String itemText;
        int itemId = 0;           // handed to onChoose and onHighlight: a combo item id, or a preset index
        bool startsGroup = false; // a separator is drawn above the row
    };

    // With showSections the panel has "System" and "User" buttons and shows one list at a time; without,
    // it shows systemEntries only. The row whose itemId is selectedId is drawn as the current choice.
    DropdownPanel (std::vector<Entry> systemEntries, std::vector<Entry> userEntries, int selectedId, bool startInUser,
                   bool showSections);
    ~DropdownPanel() override;

    std::function<void (int)> onChoose;    // a row was clicked, or Return pressed on it
    std::function<void (int)> onHighlight; // the highlighted row changed
    std::function<void()> onDismiss;       // Escape, or a press outside the panel
    std::function<void (bool)> onSection;  // true after switching to "User", false to "System"
    juce::String highlightText;            // the message strip's text while the panel is open
    juce::String emptyText { "No user presets yet" }; // drawn in place of the rows of an empty section

    // anchor is in the parent's coordinates; the panel takes its x and width and opens below or above it
    // within topLimit .. bottomLimit.
    void setAnchor (juce::Rectangle<int> anchor, int topLimit, int bottomLimit);
    void showSection (bool user);
    const std::vector<Entry>& entries() const;
    void updatePillColours();
    void scrollToSelectedRow();
    void chooseRow (int row);

    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }

    void mouseDown (const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    std::vector<Entry> systemEntries;
    std::vector<Entry> userEntries;
    int selectedId = 0;
    bool showingUser = false;
    bool showSections = false;
    juce::TextButton systemButton { "System" };
    juce::TextButton userButton { "User" };
    juce::ListBox list { "presets", this };
    juce::Rectangle<int> anchor;
    int topLimit = 0;
    int bottomLimit = 0;
    juce::Rectangle<int> panelBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropdownPanel)
};
