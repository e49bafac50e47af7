/*
 * Checks the functions that turn a combo box or a list of preset names into panel rows, mark where
 * groups start, and measure the widest row. They work on plain values, so the tests need no panel
 * or window and compare the returned rows directly.
 */
#include "editor/DropdownRows.h"

#include <gtest/gtest.h>

namespace
{
// One flag per row in row order, so a whole grouping can be compared in a single check.
std::vector<bool> groupStarts (const std::vector<DropdownPanel::Entry>& rows)
{
    std::vector<bool> starts;
    for (const auto& row : rows)
        starts.push_back (row.startsGroup);
    return starts;
}
} // namespace

// Ids 5 and 6 differ from the row positions, so they must come from the box. The separator yields
// no row and sets no group flag either; grouping is left to groupedByPrefix().
TEST (DropdownRowsTest, RowsTakeTheBoxsItemsInOrder)
{
    juce::ComboBox box;
    box.addItem ("Off", 1);
    box.addSeparator();
    box.addItem ("Osc 1 - Fat", 5);
    box.addItem ("Osc 1 - Mix", 6);

    const auto rows = DropdownRows::itemsOf (box);
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[1].itemText, "Osc 1 - Fat");
    EXPECT_EQ (rows[1].itemId, 5);
    EXPECT_EQ (rows[2].itemId, 6);
    EXPECT_EQ (groupStarts (rows), std::vector<bool> ({ false, false, false }));
}

TEST (DropdownRowsTest, AGroupStartsWhereTheTextBeforeTheDashChanges)
{
    struct Case
    {
        std::vector<const char*> texts;
        std::vector<bool> starts;
    };
    // The first row never starts a group, as nothing comes before it. In the first case "Off" to
    // "Osc 1" is a change, "Osc 1" to "Osc 1" is not, and "Osc 2" is again.
    const Case cases[] = {
        // "Off" has no " - " and forms a group of its own.
        { { "Off", "Osc 1 - Fat", "Osc 1 - Mix", "Osc 2 - Position" }, { false, true, false, true } },
        { { "Filter 1 - Cutoff", "Filter 1 - Resonance", "Filter 2 - Cutoff" }, { false, false, true } },
        // Only " - " with its spaces separates; a bare hyphen belongs to the name.
        { { "Amp-Attack", "Amp-Decay", "Amp - Decay" }, { false, true, true } },
        { { "Off", "Off" }, { false, false } },
        { { "Only" }, { false } },
        { {}, {} },
    };
    for (const auto& c : cases)
    {
        std::vector<DropdownPanel::Entry> rows;
        for (const auto* text : c.texts)
            rows.push_back ({ text, (int) rows.size() + 1, false });
        // The text is only a label for failures. The empty case has no first element, so it must
        // not be asked for one.
        EXPECT_EQ (groupStarts (DropdownRows::groupedByPrefix (rows)), c.starts) << (c.texts.empty() ? "" : c.texts.front());
    }
}

// With a system count of 3, indices 0 to 2 go to the system rows and 3 to 4 to the user rows. The
// id stays the index in the whole list, so the second user row has id 4 and not 1.
TEST (DropdownRowsTest, PresetRowsAreSplitAtTheSystemCountAndCarryThePresetIndex)
{
    const juce::StringArray names { "Init", "Glass Pad", "Acid Bass", "My Lead", "My Pad" };

    const auto rows = DropdownRows::presetRows (names, 3);
    ASSERT_EQ (rows.system.size(), 3u);
    ASSERT_EQ (rows.user.size(), 2u);
    EXPECT_EQ (rows.system[0].itemText, "Init");
    EXPECT_EQ (rows.system[0].itemId, 0);
    EXPECT_EQ (rows.user[0].itemText, "My Lead");
    EXPECT_EQ (rows.user[1].itemId, 4);
    EXPECT_EQ (groupStarts (rows.user), std::vector<bool> ({ false, false }));

    // A count equal to the list size leaves no user rows, and an empty list is accepted.
    EXPECT_TRUE (DropdownRows::presetRows (names, 5).user.empty());
    EXPECT_TRUE (DropdownRows::presetRows ({}, 0).system.empty());
}

TEST (DropdownRowsTest, WidestTextIsMeasuredInTheGivenFont)
{
    const juce::Font font (15.0f);
    // The widest text is in the middle, so taking the first or the last row would fail.
    const std::vector<DropdownPanel::Entry> rows { { "Sine", 1 }, { "A much longer item", 2 }, { "Saw", 3 } };
    EXPECT_FLOAT_EQ (DropdownRows::widestText (rows, font), font.getStringWidthFloat ("A much longer item"));
    EXPECT_FLOAT_EQ (DropdownRows::widestText ({}, font), 0.0f);
}
