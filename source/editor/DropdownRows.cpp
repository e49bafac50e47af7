/*
 * Turns combo box items and preset names into panel rows, and measures or groups such rows.
 * Grouping compares neighbours, so rows with the same prefix must be adjacent to share one group.
 */
#include "editor/DropdownRows.h"

#include <algorithm>

namespace DropdownRows
{
namespace
{
juce::String groupOf (const juce::String& text)
{
    // "Osc 1 - Fat" belongs to "Osc 1"; "Off" is a group of its own.
    const int separator = text.indexOf (" - ");
    return separator < 0 ? text : text.substring (0, separator);
}
} // namespace

std::vector<DropdownPanel::Entry> itemsOf (const juce::ComboBox& box)
{
    std::vector<DropdownPanel::Entry> rows;
    rows.reserve ((size_t) box.getNumItems());
    for (int i = 0; i < box.getNumItems(); ++i)
        rows.push_back ({ box.getItemText (i), box.getItemId (i), false });
    return rows;
}

std::vector<DropdownPanel::Entry> groupedByPrefix (std::vector<DropdownPanel::Entry> rows)
{
    // Starts at 1 because each row looks back at its predecessor, which also makes an empty list
    // harmless.
    for (size_t i = 1; i < rows.size(); ++i)
        rows[i].startsGroup = groupOf (rows[i].itemText) != groupOf (rows[i - 1].itemText);
    return rows;
}

float widestText (const std::vector<DropdownPanel::Entry>& rows, const juce::Font& font)
{
    float widest = 0.0f;
    for (const auto& row : rows)
        widest = std::max (widest, font.getStringWidthFloat (row.itemText));
    return widest;
}

PresetRows presetRows (const juce::StringArray& names, int systemCount)
{
    PresetRows rows;
    // The index runs on across both lists: with five names and a systemCount of 3, the user rows
    // get ids 3 and 4.
    for (int i = 0; i < names.size(); ++i)
        (i < systemCount ? rows.system : rows.user).push_back ({ names[i], i, false });
    return rows;
}
} // namespace DropdownRows
