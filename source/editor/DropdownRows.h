#pragma once

#include "editor/DropdownPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The rows of the editor's drop-down panels, built from what the panel stands in for: a combo
// box's items or the preset bank's names.
namespace DropdownRows
{
// One row per item of the box, in item order, with the item's text and id.
std::vector<DropdownPanel::Entry> itemsOf (const juce::ComboBox& box);

// Marks the rows where a new group starts: a row whose text up to the first " - " (the whole text
// without one) differs from the row before. The first row never starts a group.
std::vector<DropdownPanel::Entry> groupedByPrefix (std::vector<DropdownPanel::Entry> rows);

// The width of the widest row text in the font.
float widestText (const std::vector<DropdownPanel::Entry>& rows, const juce::Font& font);

struct PresetRows
{
    std::vector<DropdownPanel::Entry> system;
    std::vector<DropdownPanel::Entry> user;
};

// One row per preset name, its id the preset's index; the first systemCount are system presets.
PresetRows presetRows (const juce::StringArray& names, int systemCount);
} // namespace DropdownRows
