// Checks the host-visible parameter model against data tables kept beside this file: one row per
// parameter (ID, name, kind, range, default, subgroup), one row per parameter in host order with
// its group path, and the choice lists. Presets and saved sessions store plain values, so a range,
// default or choice order that drifts changes how every stored sound plays.
#include <gtest/gtest.h>

#include "processor/ModTargets.h"
#include "processor/Parameters.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
// The data folder sits next to this source file. The compiler may have been given a path relative
// to the build folder, so relative forms are tried from the working folder and from the folders
// above the test executable.
juce::File findDataFolder()
{
    const juce::String thisFile (__FILE__);
    if (juce::File::isAbsolutePath (thisFile))
        return juce::File (thisFile).getSiblingFile ("data");

    juce::Array<juce::File> bases { juce::File::getCurrentWorkingDirectory() };
    // The parent of a root folder is the root itself, which is what ends this climb.
    for (auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
         dir != dir.getParentDirectory();
         dir = dir.getParentDirectory())
        bases.add (dir);

    for (const auto& base : bases)
    {
        // A folder counts only if its data folder holds parameters.tsv, so an unrelated folder
        // called data is passed over. The first match wins, with the working folder tried before
        // those above the executable.
        const auto candidate = base.getChildFile (thisFile).getSiblingFile ("data");
        if (candidate.getChildFile ("parameters.tsv").existsAsFile())
            return candidate;
    }
    return {};
}

// Rows of a tab-separated file without its header line.
std::vector<juce::StringArray> readTable (const juce::String& fileName)
{
    // A file that can't be read loads as an empty string and gives an empty table, not an error.
    // The tests therefore check row counts before relying on a loop over the rows.
    const auto file = findDataFolder().getChildFile (fileName);
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();

    std::vector<juce::StringArray> rows;
    // The empty third argument means no character counts as a quote, so quotation marks stay in
    // the cells, where decode() looks for them.
    for (int i = 1; i < lines.size(); ++i)
        rows.push_back (juce::StringArray::fromTokens (lines[i], "\t", ""));
    return rows;
}

enum class Kind { floating, integer, boolean, choice };

// One parameter row, with its text cells decoded: "20..20000, 1, 0.3", "choice, not automatable",
// "oscillator tables (13)", "1 (\"12 dB Lowpass\")" and the like.
struct ExpectedParameter
{
    // Index of the row's slot in the EP order, used to look into kBaseIds and kDisplayNames.
    int ep = 0;
    juce::String id, name, subgroup, label, choiceList, defaultChoiceName;
    Kind kind = Kind::floating;
    bool automatable = true;
    // In plain units, not normalised. Only floating rows fill in interval and skew; integer rows
    // set just start and end.
    double start = 0, end = 0, interval = 0, skew = 1;
    int numChoices = 0;
    // The plain default: the index for a choice, and 0 or 1 for a boolean.
    double defaultValue = 0;
};

// Turns the cells of a parameters.tsv row into typed fields. The columns are index, ID, name,
// kind, range, default and subgroup, in that order; a new column in between would shift all those
// after it. A missing cell reads as an empty string and so as 0.
ExpectedParameter decode (const juce::StringArray& cells)
{
    ExpectedParameter p;
    p.ep = cells[0].getIntValue();
    p.id = cells[1];
    p.name = cells[2];
    p.subgroup = cells[6];

    const auto kindText = cells[3];
    // Text that starts with none of the three prefixes is taken as a choice, so a misspelt kind
    // shows up later as a failed cast to AudioParameterChoice.
    p.kind = kindText.startsWith ("float") ? Kind::floating
           : kindText.startsWith ("int")   ? Kind::integer
           : kindText.startsWith ("bool")  ? Kind::boolean
                                           : Kind::choice;
    p.automatable = ! kindText.contains ("not automatable");
    // The label is whatever stands between the first and last quotation mark of the kind cell.
    // Without one it stays empty, and the parameter must then have an empty label too.
    if (kindText.contains ("label"))
        p.label = kindText.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);

    const auto rangeText = cells[4];
    if (p.kind == Kind::floating || p.kind == Kind::integer)
    {
        // "20..20000, 1, 0.3" splits at the commas; the first part gives start 20 and end 20000,
        // the others interval 1 and skew 0.3.
        const auto parts = juce::StringArray::fromTokens (rangeText, ",", "");
        p.start = parts[0].upToFirstOccurrenceOf ("..", false, false).trim().getDoubleValue();
        p.end = parts[0].fromFirstOccurrenceOf ("..", false, false).trim().getDoubleValue();
        if (p.kind == Kind::floating)
        {
            p.interval = parts[1].trim().getDoubleValue(); // "0 (continuous)" reads as 0
            p.skew = parts[2].trim().getDoubleValue();
        }
    }
    else if (p.kind == Kind::choice)
    {
        // "oscillator tables (13)" gives the list name "oscillator tables" and the count 13.
        // Searching from the last bracket lets a list name contain brackets itself.
        p.choiceList = rangeText.upToLastOccurrenceOf (" (", false, false);
        p.numChoices = rangeText.fromLastOccurrenceOf ("(", false, false).getIntValue();
    }

    const auto defaultText = cells[5];
    if (p.kind == Kind::boolean)
        p.defaultValue = defaultText == "true" ? 1.0 : 0.0;
    else
        p.defaultValue = defaultText.getDoubleValue();
    // For a choice such as 1 ("12 dB Lowpass") the number parser above stops after the 1, and the
    // name is cut out here. The index and the name are later checked against each other.
    if (p.kind == Kind::choice)
        p.defaultChoiceName = defaultText.fromFirstOccurrenceOf ("(\"", false, false).upToLastOccurrenceOf ("\")", false, false);

    return p;
}

std::vector<ExpectedParameter> expectedParameters()
{
    std::vector<ExpectedParameter> result;
    for (const auto& cells : readTable ("parameters.tsv"))
        result.push_back (decode (cells));
    return result;
}

std::map<juce::String, juce::StringArray> expectedChoiceLists()
{
    std::map<juce::String, juce::StringArray> lists;
    // The row is taken by copy because its first cell, the list name, is removed to leave only the
    // choices in order. A repeated name would replace the earlier list and lower the count that
    // DataTablesAreFound checks.
    for (auto cells : readTable ("choice_lists.tsv"))
    {
        const auto name = cells[0];
        cells.remove (0);
        lists[name] = cells;
    }
    return lists;
}

// The fields follow the column order of parameter_groups.tsv, so field n is compared with cell n.
struct GroupPath
{
    juce::String groupId, groupName, subgroupId, subgroupName, parameterId;
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    // One processor is built for the whole suite and shared by its tests, which only read from it.
    // Tests that change a value make a processor of their own, so the order of tests does not
    // matter.
    static void SetUpTestSuite() { processor = std::make_unique<SynthAudioProcessor>(); }
    // Resetting here destroys the processor when the suite ends rather than during the destruction
    // of static objects at program exit.
    static void TearDownTestSuite() { processor.reset(); }

    static juce::RangedAudioParameter* parameter (const juce::String& id)
    {
        return processor->apvts.getParameter (id);
    }

    static std::unique_ptr<SynthAudioProcessor> processor;
};

std::unique_ptr<SynthAudioProcessor> ParameterLayoutTest::processor;

TEST_F (ParameterLayoutTest, DataTablesAreFound)
{
    ASSERT_TRUE (findDataFolder().isDirectory()) << "data folder next to " << __FILE__;
    // These fixed counts guard the other tests: with missing or empty tables, a loop over the rows
    // would check nothing and still pass.
    EXPECT_EQ (expectedParameters().size(), 161u);
    EXPECT_EQ (readTable ("parameter_groups.tsv").size(), 161u);
    EXPECT_EQ (expectedChoiceLists().size(), 17u);
}

TEST_F (ParameterLayoutTest, EveryParameterMatchesItsTableRow)
{
    const auto lists = expectedChoiceLists();
    const auto rows = expectedParameters();
    ASSERT_EQ (rows.size(), 161u);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id.toStdString());

        // These two stop the test on failure, since the index is used on plain arrays just below,
        // where a bad value would read out of bounds.
        ASSERT_GE (row.ep, 0);
        ASSERT_LT (row.ep, static_cast<int> (EP::count));
        EXPECT_FALSE (isStepModulatorSlot (row.ep));
        EXPECT_STREQ (kBaseIds[row.ep], row.id.toRawUTF8());
        EXPECT_STREQ (kDisplayNames[row.ep], row.name.toRawUTF8());

        auto* p = parameter (row.id);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        // The argument is a maximum length, chosen large enough that the name is not cut short.
        EXPECT_EQ (p->getName (1024), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_EQ (p->isAutomatable(), row.automatable);

        // JUCE reports defaults normalised to 0..1, while the table holds plain values, so each
        // kind below converts before comparing.
        const auto defaultNormalised = p->getDefaultValue();
        EXPECT_GE (defaultNormalised, 0.0f);
        EXPECT_LE (defaultNormalised, 1.0f);

        switch (row.kind)
        {
            case Kind::floating:
            {
                auto* f = dynamic_cast<juce::AudioParameterFloat*> (p);
                ASSERT_NE (f, nullptr) << "not a float";
                EXPECT_FLOAT_EQ (f->range.start, static_cast<float> (row.start));
                EXPECT_FLOAT_EQ (f->range.end, static_cast<float> (row.end));
                EXPECT_FLOAT_EQ (f->range.interval, static_cast<float> (row.interval));
                EXPECT_FLOAT_EQ (f->range.skew, static_cast<float> (row.skew));
                EXPECT_FALSE (f->range.symmetricSkew);
                EXPECT_GE (row.defaultValue, row.start);
                EXPECT_LE (row.defaultValue, row.end);
                // The tolerance grows with the span, since the default has gone through the skewed
                // normalised form and back in single precision. For 20..20000 it is about 0.2.
                EXPECT_NEAR (f->convertFrom0to1 (defaultNormalised), row.defaultValue, 1.0e-5 * (row.end - row.start));
                break;
            }
            case Kind::integer:
            {
                auto* i = dynamic_cast<juce::AudioParameterInt*> (p);
                ASSERT_NE (i, nullptr) << "not an int";
                EXPECT_EQ (i->getRange().getStart(), static_cast<int> (row.start));
                EXPECT_EQ (i->getRange().getEnd(), static_cast<int> (row.end));
                EXPECT_GE (row.defaultValue, row.start);
                EXPECT_LE (row.defaultValue, row.end);
                // The conversion back from 0..1 can land a hair off a whole number, so it is
                // rounded before the comparison.
                EXPECT_EQ (juce::roundToInt (i->convertFrom0to1 (defaultNormalised)), static_cast<int> (row.defaultValue));
                break;
            }
            case Kind::boolean:
            {
                ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr) << "not a bool";
                EXPECT_EQ (defaultNormalised, static_cast<float> (row.defaultValue));
                break;
            }
            case Kind::choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (c, nullptr) << "not a choice";
                ASSERT_EQ (lists.count (row.choiceList), 1u) << row.choiceList;
                const auto& expected = lists.at (row.choiceList);
                // The count written in the parameter's row must agree with the length of the named
                // list, which checks the two tables against each other before the code is compared
                // with them.
                EXPECT_EQ (expected.size(), row.numChoices);
                EXPECT_EQ (c->choices, expected);

                // Choice indices are spread evenly over 0..1. With 13 choices, index 1 is stored
                // as 1/12, and multiplying by 12 brings back 1.
                const auto defaultIndex = juce::roundToInt (defaultNormalised * static_cast<float> (c->choices.size() - 1));
                EXPECT_EQ (defaultIndex, static_cast<int> (row.defaultValue));
                EXPECT_EQ (expected[static_cast<int> (row.defaultValue)], row.defaultChoiceName);
                break;
            }
        }
    }
}

// Walks the real tree as group, subgroup, parameter, and records each parameter with its path. The
// result is compared row by row with parameter_groups.tsv, so order counts as well as membership.
TEST_F (ParameterLayoutTest, HostSeesTheGroupTreeInTableOrder)
{
    std::vector<GroupPath> actual;
    juce::StringArray actualGroupIds, actualSubgroupIds;
    const auto& root = processor->getParameterTree();
    // Passing false asks for direct children only. Parameters must sit at the subgroup level, as
    // the walk below collects them nowhere else; the same holds for the check on each group.
    EXPECT_TRUE (root.getParameters (false).isEmpty());

    for (auto* group : root.getSubgroups (false))
    {
        actualGroupIds.add (group->getID());
        EXPECT_EQ (group->getSeparator(), " / ");
        EXPECT_TRUE (group->getParameters (false).isEmpty()) << group->getID();

        for (auto* subgroup : group->getSubgroups (false))
        {
            actualSubgroupIds.add (subgroup->getID());
            EXPECT_EQ (subgroup->getSeparator(), " / ");
            // A third level of groups would be skipped by this walk, so it must not exist.
            EXPECT_TRUE (subgroup->getSubgroups (false).isEmpty());

            for (auto* p : subgroup->getParameters (false))
            {
                auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
                ASSERT_NE (withId, nullptr);
                actual.push_back ({ group->getID(), group->getName(), subgroup->getID(), subgroup->getName(),
                                    withId->getParameterID() });
            }
        }
    }

    const auto expected = readTable ("parameter_groups.tsv");

    // No group or subgroup without parameters hides in the tree.
    juce::StringArray expectedGroupIds, expectedSubgroupIds;
    for (const auto& row : expected)
    {
        // Adding an ID only once keeps the order of first appearance, so the comparison below
        // covers the order of groups too. An empty group would be in the actual list but not in
        // this one.
        expectedGroupIds.addIfNotAlreadyThere (row[0]);
        expectedSubgroupIds.addIfNotAlreadyThere (row[2]);
    }
    EXPECT_EQ (expectedGroupIds.size(), 7);
    EXPECT_EQ (expectedSubgroupIds.size(), 29);
    EXPECT_EQ (actualGroupIds, expectedGroupIds);
    EXPECT_EQ (actualSubgroupIds, expectedSubgroupIds);

    // Equal sizes are required before the loop, which indexes both lists with the same i.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i][4].toStdString());
        EXPECT_EQ (actual[i].groupId, expected[i][0]);
        EXPECT_EQ (actual[i].groupName, expected[i][1]);
        EXPECT_EQ (actual[i].subgroupId, expected[i][2]);
        EXPECT_EQ (actual[i].subgroupName, expected[i][3]);
        EXPECT_EQ (actual[i].parameterId, expected[i][4]);
    }

    // The flat list the host enumerates follows the tree.
    const auto& flat = processor->getParameters();
    ASSERT_EQ (flat.size(), static_cast<int> (expected.size()));
    for (int i = 0; i < flat.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (flat[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), expected[static_cast<size_t> (i)][4]) << "host index " << i;
    }

    // Both tables put each parameter in the same subgroup.
    std::map<juce::String, juce::String> subgroupOf;
    // Maps parameter ID to subgroup ID. An ID missing from this table looks up as an empty string
    // below and so differs from any subgroup named in the other one.
    for (const auto& row : expected)
        subgroupOf[row[4]] = row[2];
    for (const auto& row : expectedParameters())
        EXPECT_EQ (subgroupOf[row.id], row.subgroup) << row.id;
}

TEST_F (ParameterLayoutTest, ExactlyTheNonStepSlotsBecomeParameters)
{
    const auto& flat = processor->getParameters();
    EXPECT_EQ (flat.size(), 161);
    EXPECT_EQ (kNumParameters, 161);

    std::set<juce::String> ids;
    for (auto* p : flat)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        ASSERT_NE (withId, nullptr);
        // insert() reports false when the ID is already in the set, which is how a duplicate
        // shows; the set alone would hide it.
        EXPECT_TRUE (ids.insert (withId->getParameterID()).second) << "duplicate " << withId->getParameterID();
    }

    // The expected IDs come from the slot tables: 204 slots less 43 for the step modulators leaves
    // 161. Comparing sets ignores order, which the group tree test covers.
    std::set<juce::String> slotIds;
    for (int ep = 0; ep < EP::count; ++ep)
        if (! isStepModulatorSlot (ep))
            slotIds.insert (kBaseIds[ep]);

    EXPECT_EQ (ids, slotIds);
}

TEST_F (ParameterLayoutTest, StepModulatorSlotsHaveIdsButNoParameters)
{
    // The slots of one step modulator: sixteen steps, a rate and two target/amount pairs.
    const auto stepModulatorSlots = [] (int n)
    {
        // One modulator gives 16 steps + 1 rate + 2 pairs = 21 entries. Their order matters, since
        // the position in this list decides which slot each is compared with.
        std::vector<std::pair<juce::String, juce::String>> slots;
        const auto num = juce::String (n);
        for (int s = 1; s <= 16; ++s)
            slots.push_back ({ "stepMod" + num + "Step" + juce::String (s), "Step Mod " + num + " Step " + juce::String (s) });
        slots.push_back ({ "stepMod" + num + "Rate", "Step Mod " + num + " Rate" });
        for (int t = 1; t <= 2; ++t)
        {
            slots.push_back ({ "stepMod" + num + "Target" + juce::String (t), "Step Mod " + num + " Target " + juce::String (t) });
            slots.push_back ({ "stepMod" + num + "Amount" + juce::String (t), "Step Mod " + num + " Amount " + juce::String (t) });
        }
        return slots;
    };

    // The smoothing slot lies between the modulators: the first takes 153 to 173, smoothing 174
    // and the second 175 to 195, which makes 21 + 1 + 21 = 43.
    auto expected = stepModulatorSlots (1);
    expected.push_back ({ "stepModSmooth", "Step Mod Smooth" });
    for (const auto& slot : stepModulatorSlots (2))
        expected.push_back (slot);
    ASSERT_EQ (expected.size(), 43u);

    // Goes over all slots, so one wrongly marked outside the range fails just like one left out
    // inside it.
    for (int ep = 0; ep < EP::count; ++ep)
        EXPECT_EQ (isStepModulatorSlot (ep), ep >= 153 && ep <= 195) << ep;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const int ep = 153 + static_cast<int> (i);
        EXPECT_EQ (juce::String (kBaseIds[ep]), expected[i].first) << ep;
        EXPECT_EQ (juce::String (kDisplayNames[ep]), expected[i].second) << ep;
        // The slot keeps its ID and name, but the parameter tree must know nothing of it, neither
        // as a parameter nor as a raw value.
        EXPECT_EQ (processor->apvts.getParameter (kBaseIds[ep]), nullptr) << kBaseIds[ep];
        EXPECT_EQ (processor->apvts.getRawParameterValue (kBaseIds[ep]), nullptr) << kBaseIds[ep];
    }

    // Fixed points at both ends of the numbering. arpEnable follows directly after the last step
    // modulator slot, 195, so adding or removing a slot before it fails here.
    EXPECT_EQ (EP::f1Cutoff, 0);
    EXPECT_EQ (EP::arpEnable, 196);
    EXPECT_EQ (EP::arpLatch, 203);
    EXPECT_EQ (EP::count, 204);
}

TEST_F (ParameterLayoutTest, ChoiceTablesMatchTheirLists)
{
    struct Table
    {
        const char* list;
        const char* const* names;
        int size;
    };

// A macro, because std::size needs the array itself; once stored in the names pointer its length
// is lost.
#define TABLE(list, array) Table { list, array, static_cast<int> (std::size (array)) }
    const Table tables[] = {
        TABLE ("oscillator tables", kOscTables),  TABLE ("filter types", kFilterTypes),
        TABLE ("saturations", kFilterSaturations), TABLE ("routings", kFilterRoutings),
        TABLE ("modulation types", kModTypes),     TABLE ("delay divisions", kDelayDivisions),
        TABLE ("reverb modes", kReverbModes),      TABLE ("arp chords", kArpChords),
        TABLE ("arp modes", kArpModes),            TABLE ("arp rhythms", kArpRhythms),
        TABLE ("arp rates", kArpRates),            TABLE ("LFO rates", kLfoRates),
        TABLE ("LFO waves", kLfoWaves),            TABLE ("LFO modes", kLfoModes),
        TABLE ("phases", kLfoPhases),              TABLE ("sync", kLfoSyncModes),
    };
#undef TABLE

    const auto lists = expectedChoiceLists();
    for (const auto& table : tables)
    {
        SCOPED_TRACE (table.list);
        ASSERT_EQ (lists.count (table.list), 1u);
        EXPECT_EQ (juce::StringArray (table.names, table.size), lists.at (table.list));
    }

    // With the sixteen tables above, this covers all 17 lists of choice_lists.tsv.
    EXPECT_EQ (ModTargets::getDisplayNames(), lists.at ("modulation targets"));
}

TEST_F (ParameterLayoutTest, TargetParametersStoreTheTargetIndex)
{
    // A separate processor, so the new value does not leak into the one the suite shares.
    SynthAudioProcessor fresh;
    auto* target = fresh.apvts.getParameter ("lfo1Target");
    ASSERT_NE (target, nullptr);

    // The 86 targets have indices 0 to 85, so the last one normalises to 85 / 85 = 1 and index 1
    // to 1 / 85. Adding a target would change this scale and with it the meaning of stored
    // normalised values.
    target->setValueNotifyingHost (target->convertTo0to1 (85.0f));
    EXPECT_FLOAT_EQ (fresh.apvts.getRawParameterValue ("lfo1Target")->load(), 85.0f);
    EXPECT_FLOAT_EQ (target->getValue(), 1.0f);
    EXPECT_EQ (target->getCurrentValueAsText(), "EQ - High Cut");

    EXPECT_NEAR (target->convertTo0to1 (1.0f), 1.0f / 85.0f, 1.0e-6f);
    target->setValueNotifyingHost (1.0f / 85.0f);
    EXPECT_FLOAT_EQ (fresh.apvts.getRawParameterValue ("lfo1Target")->load(), 1.0f);
}

TEST_F (ParameterLayoutTest, SkewedDialsPutTheirMiddleWhereTheEarWantsIt)
{
    // Half-way on the slide dial is about a third of a second, on the cutoff dial about 2 kHz.
    EXPECT_NEAR (parameter ("slide")->convertFrom0to1 (0.5f), 2000.0 * std::pow (0.5, 1.0 / 0.4), 1.0);
    // The line above works the value out from the skew, 2000 * 0.5^(1 / 0.4), and this one pins
    // the result, about 353.6. The cutoff pair does the same: 20 + 19980 * 0.5^(1 / 0.3) is about
    // 2002.2.
    EXPECT_NEAR (parameter ("slide")->convertFrom0to1 (0.5f), 354.0, 1.0);
    EXPECT_NEAR (parameter ("f1Cutoff")->convertFrom0to1 (0.5f), 20.0 + 19980.0 * std::pow (0.5, 1.0 / 0.3), 1.0);
    EXPECT_NEAR (parameter ("f1Cutoff")->convertFrom0to1 (0.5f), 2002.0, 1.0);

    // The tone tilt is continuous: a value off every hundredth survives a round trip.
    SynthAudioProcessor fresh;
    auto* tone = fresh.apvts.getParameter ("modTone");
    ASSERT_NE (tone, nullptr);
    // On a span of -1 to 1, 0.12345 becomes 2 * 0.12345 - 1 = -0.7531. A step of 0.01 would turn
    // that into -0.75, well outside the tolerance.
    tone->setValueNotifyingHost (0.12345f);
    EXPECT_NEAR (fresh.apvts.getRawParameterValue ("modTone")->load(), -0.7531f, 1.0e-5f);
}
} // namespace
