/*
 * Runs a drop-down list from layout to choice, with the section flag showingUser deciding which of
 * two row vectors is in use. Layout, painting and the list callbacks reach the rows through
 * entries(), so a switch of section has to refresh the list and lay the panel out again, which
 * showSection does. Highlights start as selection changes in the list box, while clicks and Return
 * meet in chooseRow. The panel reports through its callbacks and does not close itself; that is
 * left to whoever set them.
 */
#include "editor/DropdownPanel.h"

#include "editor/DropdownLayout.h"
#include "editor/ThemeManager.h"

#include <algorithm>

namespace
{
constexpr float kCornerRadius = 6.0f;
constexpr float kOutlineThickness = 1.5f;
constexpr int kGroupGap = 5;      // a group's first row starts this much lower, under its separator
constexpr int kSeparatorY = 2;
constexpr int kTextInset = 8;     // also the separator's inset from the row's ends
constexpr float kEmptyTextAlpha = 0.6f;

// The current choice stands out from the other rows, which all take the drop-down text colour.
juce::Colour currentRowColour()
{
    const auto& manager = ThemeManager::getInstance();
    switch (manager.currentTheme)
    {
        case ThemeManager::light: return manager.activeTheme.accent;
        case ThemeManager::dark:  return manager.activeTheme.accent.brighter (0.3f);
        default:                  return ThemeColors::dropdownText();
    }
}
} // namespace

// The closing showSection call runs before a creator can set the callbacks or an anchor, so the
// initial section and highlight are not reported, and the real layout comes with setAnchor.
DropdownPanel::DropdownPanel (std::vector<Entry> systemRows, std::vector<Entry> userRows, int currentId,
                              bool startInUser, bool withSections)
    : systemEntries (std::move (systemRows)),
      userEntries (std::move (userRows)),
      selectedId (currentId),
      showingUser (startInUser),
      showSections (withSections)
{
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    for (auto* button : { &systemButton, &userButton })
    {
        button->getProperties().set ("flatPresetControl", true);
        // Keeps keyboard focus off the buttons, so a click on one does not take the arrow keys
        // from the list.
        button->setWantsKeyboardFocus (false);
        addChildComponent (button);
        button->setVisible (showSections);
    }
    systemButton.onClick = [this] { showSection (false); };
    userButton.onClick = [this] { showSection (true); };

    list.setRowHeight (DropdownLayout::kRowHeight);
    list.setOutlineThickness (0);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    // Hovering therefore changes the selection, which arrives in selectedRowsChanged and goes on
    // to onHighlight.
    list.setMouseMoveSelectsRows (true);
    // Selection by click waits for the mouse button's release, so a press alone chooses nothing.
    list.setRowSelectedOnMouseDown (false);
    addAndMakeVisible (list);

    showSection (startInUser);
}

DropdownPanel::~DropdownPanel() = default;

void DropdownPanel::setAnchor (juce::Rectangle<int> newAnchor, int newTopLimit, int newBottomLimit)
{
    anchor = newAnchor;
    topLimit = newTopLimit;
    bottomLimit = newBottomLimit;
    // Called directly because a new anchor leaves the component's own bounds unchanged, and JUCE
    // calls resized by itself just for a change of size.
    resized();
}

void DropdownPanel::showSection (bool user)
{
    // Set first: entries(), the button colours and the row count below depend on it.
    showingUser = user;
    updatePillColours();

    // The old index belongs to the other section. Clearing it also makes selecting the same index
    // in the new rows count as a change, so the highlight is reported again.
    list.deselectAllRows();
    list.updateContent();

    const auto& rows = entries();
    const auto current = std::find_if (rows.begin(), rows.end(), [this] (const Entry& e) { return e.itemId == selectedId; });
    // When the current choice is in the other section, no row is highlighted. The true argument
    // stops the list box from scrolling by itself; resized() centres the row afterwards.
    if (current != rows.end())
        list.selectRow ((int) std::distance (rows.begin(), current), true);

    resized();
    repaint();

    if (onSection)
        onSection (user);
}

const std::vector<DropdownPanel::Entry>& DropdownPanel::entries() const
{
    return showingUser ? userEntries : systemEntries;
}

void DropdownPanel::updatePillColours()
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    const auto text = ThemeColors::dropdownText();
    for (auto* button : { &systemButton, &userButton })
    {
        // The two conditions must agree: with showingUser false, the user button gives true ==
        // false and is unselected, while the system button gives false == false and is selected.
        const bool selected = (button == &userButton) == showingUser;
        button->setColour (juce::TextButton::buttonColourId, selected ? theme.highlight : theme.panelFill);
        button->setColour (juce::TextButton::textColourOffId, text);
        button->setColour (juce::TextButton::textColourOnId, text);
    }
}

void DropdownPanel::scrollToSelectedRow()
{
    const int row = list.getSelectedRow();
    if (row < 0)
        return;

    auto& viewport = *list.getViewport();
    viewport.setViewPosition (viewport.getViewPositionX(),
                              DropdownLayout::centredScrollTop (row, getNumRows(), viewport.getViewHeight()));
}

// The range check matters for Return, which can arrive with row -1 when nothing is highlighted.
void DropdownPanel::chooseRow (int row)
{
    if (juce::isPositiveAndBelow (row, getNumRows()) && onChoose)
        onChoose (entries()[(size_t) row].itemId);
}

void DropdownPanel::mouseDown (const juce::MouseEvent& event)
{
    // Presses on the panel's own margin land here as well, and are ignored.
    if (! panelBounds.contains (event.getPosition()) && onDismiss)
        onDismiss();
}

void DropdownPanel::parentHierarchyChanged()
{
    // Also called on removal, when there is no parent to cover.
    if (auto* parent = getParentComponent())
    {
        setBounds (parent->getLocalBounds());
        updatePillColours();
    }
}

void DropdownPanel::paint (juce::Graphics& g)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    const auto area = panelBounds.toFloat();
    g.setColour (theme.panelFill);
    g.fillRoundedRectangle (area, kCornerRadius);
    g.setColour (theme.outline);
    g.drawRoundedRectangle (area, kCornerRadius, kOutlineThickness);

    if (entries().empty())
    {
        g.setColour (ThemeColors::dropdownText().withAlpha (kEmptyTextAlpha));
        g.setFont (getLookAndFeel().getPopupMenuFont());
        g.drawText (emptyText, list.getBounds(), juce::Justification::centred, true);
    }
}

// The list usually holds the focus, and keys it does not use travel up to here. Returning false
// passes a key further up; without sections that includes Left and Right.
bool DropdownPanel::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        if (onDismiss)
            onDismiss();
        return true;
    }

    if (showSections && (key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::rightKey)))
    {
        showSection (key.isKeyCode (juce::KeyPress::rightKey));
        return true;
    }

    return false;
}

void DropdownPanel::focusGained (FocusChangeType)
{
    // The list moves the highlight with the arrow and page keys and chooses with Return.
    list.grabKeyboardFocus();
}

void DropdownPanel::resized()
{
    const auto placement = DropdownLayout::place (getNumRows(), showSections, anchor, topLimit, bottomLimit);
    panelBounds = placement.panel;
    if (showSections)
    {
        systemButton.setBounds (placement.systemButton);
        userButton.setBounds (placement.userButton);
    }
    list.setBounds (placement.list);
    // Comes after the list has its new bounds, because centring needs the final viewport height.
    scrollToSelectedRow();
}

int DropdownPanel::getNumRows()
{
    return (int) entries().size();
}

void DropdownPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // A list box may ask for rows past the end to fill its visible space.
    if (! juce::isPositiveAndBelow (row, getNumRows()))
        return;

    const auto& entry = entries()[(size_t) row];
    const auto& theme = ThemeManager::getInstance().activeTheme;
    // In a row 24 high that starts a group, highlight and text take the lower 19 pixels, leaving
    // the separator clear above them.
    const int top = entry.startsGroup ? kGroupGap : 0;

    if (rowIsSelected)
    {
        g.setColour (theme.highlight);
        g.fillRect (0, top, width, height - top);
    }

    if (entry.startsGroup)
    {
        g.setColour (theme.outline);
        g.drawHorizontalLine (kSeparatorY, (float) kTextInset, (float) (width - kTextInset));
    }

    // The current choice and the highlighted row are separate: the first is bold and coloured, the
    // second has a filled background, and one row can be both.
    const bool current = entry.itemId == selectedId;
    const auto font = getLookAndFeel().getPopupMenuFont();
    g.setColour (current ? currentRowColour() : ThemeColors::dropdownText());
    g.setFont (current ? font.boldened() : font);
    g.drawText (entry.itemText, kTextInset, top, width - 2 * kTextInset, height - top, juce::Justification::centredLeft, true);
}

void DropdownPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    chooseRow (row);
}

void DropdownPanel::selectedRowsChanged (int lastRowSelected)
{
    // Clearing the selection reports row -1, which is dropped here.
    if (juce::isPositiveAndBelow (lastRowSelected, getNumRows()) && onHighlight)
        onHighlight (entries()[(size_t) lastRowSelected].itemId);
}

void DropdownPanel::returnKeyPressed (int lastRowSelected)
{
    chooseRow (lastRowSelected);
}
