// The plug-in state a host stores with its project: what it holds, and what a restore accepts.
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"
#include "support/StateBlob.h"
#include "support/UserBankFiles.h"

#include <gtest/gtest.h>

namespace
{
using namespace test;

juce::MemoryBlock saveState (SynthAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreState (SynthAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

std::map<juce::String, float> allValues (const SynthAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
    return values;
}

juce::MemoryBlock stateFromXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

TEST (PluginState, RandomValuesOnEveryParameterSurviveSaveAndRestore)
{
    juce::Random random (1234);
    SynthAudioProcessor source;
    for (auto* p : source.getParameters())
        p->setValueNotifyingHost (random.nextFloat());
    source.voiceLimit = 7;
    source.standaloneTempo = 97.5;

    SynthAudioProcessor restored;
    restoreState (restored, saveState (source));

    const auto expected = allValues (source);
    const auto actual = allValues (restored);
    ASSERT_EQ (expected.size(), 161u);
    for (const auto& [id, value] : expected)
        EXPECT_FLOAT_EQ (actual.at (id), value) << id;
    EXPECT_EQ (restored.voiceLimit.load(), 7);
    EXPECT_DOUBLE_EQ (restored.standaloneTempo.load(), 97.5);
}

TEST (PluginState, XmlRootCarriesThePerformanceSettingsAndVersion)
{
    SynthAudioProcessor processor;
    processor.voiceLimit = 5;
    processor.standaloneTempo = 133.0;
    const auto block = saveState (processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
    EXPECT_EQ (xml->getIntAttribute ("voiceLimit"), 5);
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("standaloneTempo"), 133.0);
    EXPECT_TRUE (xml->hasAttribute ("presetId"));
    EXPECT_EQ (xml->getIntAttribute ("version"), 2);
    EXPECT_EQ (xml->getNumChildElements(), 161);
}

struct PerformanceCase
{
    const char* voiceLimit;
    const char* tempo;
    int expectedLimit;
    double expectedTempo;
};

class PerformanceSettingsRestore : public testing::TestWithParam<PerformanceCase> {};

TEST_P (PerformanceSettingsRestore, AreClampedOrDefaulted)
{
    const auto& c = GetParam();
    SynthAudioProcessor processor;
    processor.voiceLimit = 3;
    processor.standaloneTempo = 99.0;

    juce::XmlElement xml ("PARAMETERS");
    if (c.voiceLimit != nullptr)
        xml.setAttribute ("voiceLimit", c.voiceLimit);
    if (c.tempo != nullptr)
        xml.setAttribute ("standaloneTempo", c.tempo);
    restoreState (processor, stateFromXml (xml));

    EXPECT_EQ (processor.voiceLimit.load(), c.expectedLimit);
    EXPECT_DOUBLE_EQ (processor.standaloneTempo.load(), c.expectedTempo);
}

INSTANTIATE_TEST_SUITE_P (Cases, PerformanceSettingsRestore,
                          testing::Values (PerformanceCase { "40", "10", 16, 20.0 },
                                           PerformanceCase { "0", "1000", 1, 300.0 },
                                           PerformanceCase { nullptr, nullptr, 16, 120.0 },
                                           PerformanceCase { "9", "64.5", 9, 64.5 },
                                           PerformanceCase { "9.7", "1e300", 9, 300.0 },
                                           PerformanceCase { "nan", "nan", 16, 120.0 },
                                           PerformanceCase { "abc", "-inf", 16, 120.0 },
                                           PerformanceCase { "1e300", "", 16, 120.0 }));

TEST (PluginState, BlobsThatAreNotOurStateChangeNothing)
{
    SynthAudioProcessor processor;
    test::setParameter (processor, "f1Cutoff", 555.0f);
    processor.voiceLimit = 4;
    const auto before = allValues (processor);

    const char notXml[] = "this is not a state";
    processor.setStateInformation (notXml, (int) sizeof (notXml));

    juce::XmlElement other ("SOMETHING_ELSE");
    other.setAttribute ("voiceLimit", 12);
    restoreState (processor, stateFromXml (other));

    EXPECT_EQ (allValues (processor), before);
    EXPECT_EQ (processor.voiceLimit.load(), 4);
}

std::string repeated (const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST (PluginState, AStateTheFrameworksParserWouldCrashOrHangOnIsSetAsideAndTheSoundStays)
{
    const std::string header = R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS voiceLimit="3" presetId="">)";
    const std::pair<const char*, std::string> damaged[] {
        // 350 KB: the parser recursed once a level until the host's stack ran out.
        { "nested 50 000 levels deep", header + repeated ("<a>", 50000) + repeated ("</a>", 50000) + "</PARAMETERS>" },
        // The parser reads an unknown entity's name that starts with '<' as elements.
        { "elements in an entity's name", header + "&" + repeated ("<a>", 100000) + ";</PARAMETERS>" },
        // The parser went round for ever on an instruction inside the element with text after it.
        { "an instruction with text after it", header + R"(<PARAM id="f1Cutoff" value="100.0"/><?x?>y</PARAMETERS>)" },
        // The parser takes a byte that is no UTF-8 with the bytes after it, so the close that
        // ended the check's reading went unseen: 40 000 levels crashed the host, the instruction
        // hung it, and a cut character at the end made the parser read past the text.
        { "levels behind a stray byte", header + "\xc1</PARAMETERS>" + repeated ("<b>", 40000) },
        { "an instruction behind a stray byte", header + "\xc1</PARAMETERS><?x?>y" },
        { "a cut character after a stray byte", header + "\xc1</PARAMETERS>x\xf1" },
        // An element that closes itself is a level of the tree like any other.
        { "one level more than the limit", header + repeated ("<a>", 31) + "<b/>" + repeated ("</a>", 31) + "</PARAMETERS>" },
        // 2 MB: each reference copied the value so far, 40 s of the host's time and more.
        { "a value of references", header + R"(<PARAM id="f1Cutoff" value=")" + repeated ("x&amp;", 333333) + R"("/></PARAMETERS>)" },
        // Far longer than any state, though it names only parameters.
        { "300 KB of parameters", header + repeated (R"(<PARAM id="f1Cutoff" value="100.0"/>)", 8500) + "</PARAMETERS>" },
    };

    for (const auto& [what, text] : damaged)
    {
        SynthAudioProcessor processor;
        test::setParameter (processor, "f1Cutoff", 555.0f);
        processor.voiceLimit = 7;
        const auto before = allValues (processor);

        restoreState (processor, test::stateBlob (text));
        EXPECT_EQ (allValues (processor), before) << what;
        EXPECT_EQ (processor.voiceLimit.load(), 7) << what;
    }
}

// Below the bound a state of any shape restores at a cost in step with its size: of the children
// of one parameter's id only the first counts, as it always did, and the others are dropped in
// the same pass as the children of no parameter.
TEST (PluginState, AStateOfManyChildrenRestoresTheFirstOfEachParameter)
{
    const std::string text = R"(<PARAMETERS voiceLimit="5">)" + repeated (R"(<x id="noParameter"/>)", 4000)
                           + R"(<PARAM id="f1Cutoff" value="321.0"/><PARAM id="f1Resonance" value="0.5"/>)"
                           + repeated (R"(<PARAM id="f1Cutoff" value="100.0"/>)", 4000) + "</PARAMETERS>";

    SynthAudioProcessor processor;
    restoreState (processor, test::stateBlob (text));
    EXPECT_FLOAT_EQ (getParameter (processor, "f1Cutoff"), 321.0f);
    EXPECT_FLOAT_EQ (getParameter (processor, "f1Resonance"), 0.5f);
    EXPECT_EQ (processor.voiceLimit.load(), 5);

    // What the next save writes holds each parameter once.
    const auto saved = saveState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), (int) processor.apvts.state.getNumChildren());
    int cutoffs = 0;
    for (const auto* child : xml->getChildIterator())
        cutoffs += child->getStringAttribute ("id") == "f1Cutoff" ? 1 : 0;
    EXPECT_EQ (cutoffs, 1);
}

// Another program may write a state with more in it than Morvala reads: names of its own, text
// that the framework's writer escapes to several times its size. Whatever a restore accepts, the
// next save must be accepted again and give the same sound.
TEST (PluginState, AStateWrittenElsewhereSavesInAFormThatRestoresTheSameSound)
{
    const std::string cutoff = R"(<PARAM id="f1Cutoff" value="321.0"/>)";
    const std::string resonance = R"(<PARAM id="f1Resonance" value="0.5"/>)";
    std::string foreignNames;
    for (int i = 0; i < 249; ++i)
        foreignNames += " n" + std::to_string (i) + "=\"1\"";

    const std::pair<const char*, std::string> shapes[] {
        // A quote inside single quotes is written back as &quot;, six times its size.
        { "quotes on a parameter's child", "<PARAMETERS>" + resonance + R"(<PARAM id="f1Cutoff" value="321.0" note=')"
                                               + repeated ("\"", 60000) + "'/></PARAMETERS>" },
        { "quotes on the root", "<PARAMETERS note='" + repeated ("\"", 60000) + "'>" + cutoff + resonance + "</PARAMETERS>" },
        { "a grandchild of quotes", "<PARAMETERS>" + resonance + R"(<PARAM id="f1Cutoff" value="321.0"><x note=')"
                                        + repeated ("\"", 60000) + "'/></PARAM></PARAMETERS>" },
        // A tab is written back as &#9;, four times its size.
        { "tabs around a value", "<PARAMETERS>" + resonance + R"(<PARAM id="f1Cutoff" value=")" + repeated ("\t", 35000)
                                     + "321.0" + repeated ("\t", 35000) + "\"/></PARAMETERS>" },
        // Without Morvala's four root attributes: the save adds them, 257 names in all.
        { "249 names of its own", "<PARAMETERS" + foreignNames + ">" + cutoff + resonance + "</PARAMETERS>" },
        // Near the bound, and the save adds every parameter the state leaves out.
        { "a value of many digits", "<PARAMETERS>" + resonance + R"(<PARAM id="f1Cutoff" value="321.)" + repeated ("0", 259000)
                                        + "\"/></PARAMETERS>" },
        { "a child of a long name", "<PARAMETERS>" + resonance + "<" + repeated ("P", 259000)
                                        + R"( id="f1Cutoff" value="321.0"/></PARAMETERS>)" },
    };

    for (const auto& [what, text] : shapes)
    {
        SynthAudioProcessor first;
        restoreState (first, test::stateBlob (text));
        ASSERT_FLOAT_EQ (getParameter (first, "f1Cutoff"), 321.0f) << what;
        ASSERT_FLOAT_EQ (getParameter (first, "f1Resonance"), 0.5f) << what;

        const auto saved = saveState (first);
        SynthAudioProcessor second;
        restoreState (second, saved);
        EXPECT_FLOAT_EQ (getParameter (second, "f1Cutoff"), 321.0f) << what;
        EXPECT_TRUE (allValues (second) == allValues (first)) << what;

        // And from then on the state stays as it is, save after save.
        EXPECT_TRUE (saveState (second) == saved) << what;
    }
}

// A hand-edited bank may give a preset any id at all; the state names the current one, and must
// still be accepted when that id is escaped to several times its size.
TEST (PluginState, AStateThatNamesAPresetOfAnyIdIsAcceptedAgain)
{
    ASSERT_TRUE (test::writeUserBankBytes (R"({"presets": [{"id": ")" + repeated ("\\\"", 50000)
                                           + R"(", "name": "Quoted", "parameters": {"f1Cutoff": 321}}]})"));
    {
        SynthAudioProcessor first;
        auto& presets = first.getPresetManager();
        ASSERT_EQ (presets.getNames().size(), presets.getSystemCount() + 1);
        presets.loadPreset (presets.getSystemCount());
        ASSERT_FLOAT_EQ (getParameter (first, "f1Cutoff"), 321.0f);

        SynthAudioProcessor second;
        restoreState (second, saveState (first));
        EXPECT_FLOAT_EQ (getParameter (second, "f1Cutoff"), 321.0f);
    }
    test::userBankFolder().getParentDirectory().deleteRecursively();
}

TEST (PluginState, AStateOnManyLinesWithCommentsStillRestores)
{
    SynthAudioProcessor source;
    test::setParameter (source, "f1Cutoff", 321.0f);
    source.voiceLimit = 5;
    const auto block = saveState (source);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    // As a person or another tool might write it out: indented, with a header and comments.
    const auto text = "<!-- kept by hand -->\n" + xml->toString() + "\n<!-- end -->\n";
    SynthAudioProcessor restored;
    restoreState (restored, test::stateBlob (text.toStdString()));
    EXPECT_FLOAT_EQ (getParameter (restored, "f1Cutoff"), 321.0f);
    EXPECT_EQ (restored.voiceLimit.load(), 5);
}

TEST (PluginState, UnknownParameterIdsAreIgnored)
{
    SynthAudioProcessor source;
    test::setParameter (source, "f1Cutoff", 321.0f);
    const auto block = saveState (source);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    auto* stray = xml->createNewChildElement ("PARAM");
    stray->setAttribute ("id", "stepMod1Rate");
    stray->setAttribute ("value", 3.0);

    SynthAudioProcessor restored;
    restoreState (restored, stateFromXml (*xml));
    EXPECT_FLOAT_EQ (getParameter (restored, "f1Cutoff"), 321.0f);
    EXPECT_FALSE (restored.apvts.state.getChildWithProperty ("id", "stepMod1Rate").isValid());
}

TEST (PluginState, RandomAndTruncatedBlobsNeverCrash)
{
    SynthAudioProcessor source;
    const auto good = saveState (source);
    SynthAudioProcessor processor;
    juce::Random random (99);

    for (int length = 0; length < (int) good.getSize(); length += 97)
        processor.setStateInformation (good.getData(), length);

    for (int trial = 0; trial < 200; ++trial)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt (600));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        if (trial % 2 == 0 && noise.getSize() >= 8)
            std::memcpy (noise.getData(), good.getData(), 8); // a valid header over garbage
        processor.setStateInformation (noise.getData(), (int) noise.getSize());
    }
    EXPECT_EQ (processor.getParameters().size(), 161);
}
} // namespace
