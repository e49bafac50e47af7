#include <gtest/gtest.h>

#include "processor/ModTargets.h"
#include "processor/VantrelUtils.h"

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace
{
struct TargetRow
{
    int index;
    std::string id, display, helpKey, shortName;
};

// __FILE__ may be relative to the build folder (ccache rewrites paths), so try the places it can be
// relative to: the working folder and the folders above the test executable.
juce::File findThisSourceFile()
{
    const juce::String path (__FILE__);

    if (juce::File::isAbsolutePath (path))
        return juce::File (path);

    std::vector<juce::File> roots { juce::File::getCurrentWorkingDirectory() };

    for (auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
         ! dir.isRoot(); dir = dir.getParentDirectory())
        roots.push_back (dir);

    for (const auto& root : roots)
        if (root.getChildFile (path).existsAsFile())
            return root.getChildFile (path);

    return {};
}

// The reference copy of the target table, kept as data so that a slip in the source table
// (a swapped pair, a wrong help key) shows up as a difference rather than being restated.
std::vector<TargetRow> loadReferenceRows()
{
    const auto file = findThisSourceFile().getSiblingFile ("data").getChildFile ("mod_targets.tsv");
    juce::StringArray lines;
    file.readLines (lines);

    std::vector<TargetRow> rows;

    for (int i = 1; i < lines.size(); ++i)   // the first line names the columns
    {
        const auto fields = juce::StringArray::fromTokens (lines[i], "\t", {});

        if (fields.size() != 5)
            continue;

        rows.push_back ({ fields[0].getIntValue(), fields[1].toStdString(), fields[2].toStdString(),
                          fields[3].toStdString(), fields[4].toStdString() });
    }

    return rows;
}
} // namespace

TEST (ModTargets, EveryRowMatchesTheReferenceTable)
{
    const auto rows = loadReferenceRows();
    ASSERT_EQ (rows.size(), 86u) << "reference data not found or incomplete";
    ASSERT_EQ (ModTargets::getCount(), 86);

    const auto names = ModTargets::getDisplayNames();
    ASSERT_EQ (names.size(), 86);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE ("target " + std::to_string (row.index));
        ASSERT_EQ (row.index, (int) i);

        EXPECT_EQ (std::string (ModTargets::getId (row.index)), row.id);
        EXPECT_EQ (std::string (ModTargets::getDisplay (row.index)), row.display);
        EXPECT_EQ (names[row.index].toStdString(), row.display);
        EXPECT_EQ (std::string (ModTargets::getHelpKey (row.index)), row.helpKey);
        EXPECT_EQ (VantrelUtils::getShortTargetName (row.display).toStdString(), row.shortName);

        // Round trip through the ID lookup also proves every ID is unique.
        EXPECT_EQ (ModTargets::getIndex (row.id), row.index);
        EXPECT_TRUE (ModTargets::isValidId (row.id));
    }
}

TEST (ModTargets, OutOfRangeIndicesFallBackToTheEnds)
{
    struct Case
    {
        int index;
        const char* helpKey;
        const char* id;
        const char* display;
        bool valid;
    };

    const Case cases[] {
        { -3, "targetOff", "OFF", "Off", false },
        { -1, "targetOff", "OFF", "Off", false },
        { 0, "targetOff", "OFF", "Off", true },
        { 85, "eqLpFreq", "EQ_LP", "EQ - High Cut", true },
        { 86, "eqLpFreq", "OFF", "Off", false },
        { 200, "eqLpFreq", "OFF", "Off", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("index " + std::to_string (c.index));
        EXPECT_STREQ (ModTargets::getHelpKey (c.index), c.helpKey);
        EXPECT_STREQ (ModTargets::getId (c.index), c.id);
        EXPECT_STREQ (ModTargets::getDisplay (c.index), c.display);
        EXPECT_EQ (ModTargets::isValidForContext (c.index, ModTargets::Any), c.valid);
    }
}

TEST (ModTargets, UnknownIdsReadAsOff)
{
    for (const std::string id : { "", "NOPE", "o1_wv", "O1_WV ", "EQ_LP2" })
    {
        SCOPED_TRACE ("id '" + id + "'");
        EXPECT_EQ (ModTargets::getIndex (id), 0);
        EXPECT_FALSE (ModTargets::isValidId (id));
    }

    EXPECT_EQ (ModTargets::getIndex ("OFF"), 0);
    EXPECT_TRUE (ModTargets::isValidId ("OFF"));
}

TEST (ModTargets, ComboBoxItemIdIsTargetIndexPlusOne)
{
    juce::ComboBox box;
    box.addItem ("left over", 500);

    ModTargets::populateComboBox (box, 0);

    ASSERT_EQ (box.getNumItems(), 86);
    EXPECT_EQ (box.indexOfItemId (500), -1);

    int index = 0;

    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next(); ++index)
    {
        const auto& item = it.getItem();
        EXPECT_EQ (item.itemID, index + 1);
        EXPECT_EQ (item.text, juce::String (ModTargets::getDisplay (index)));
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
    }

    EXPECT_EQ (index, 86);

    box.setSelectedId (31, juce::dontSendNotification);
    EXPECT_EQ (box.getSelectedItemIndex(), 30);
    EXPECT_EQ (box.getText(), "Filter 1 - Type");
}

TEST (ModTargets, EveryTargetHasHelpText)
{
    // The target picker shows this text for every row, so a key without text would leave a blank.
    const auto help = juce::JSON::parse (juce::String::fromUTF8 (BinaryData::help_json, BinaryData::help_jsonSize));
    ASSERT_TRUE (help.isObject());

    for (int i = 0; i < ModTargets::getCount(); ++i)
    {
        const juce::String key (ModTargets::getHelpKey (i));
        EXPECT_TRUE (help[juce::Identifier (key)].toString().isNotEmpty()) << i << " " << key;
    }
}
