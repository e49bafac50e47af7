// XML from outside the program is read by the framework's parser only when that parser will not
// recurse deeper than a state or a settings file ever is: the check walks the text as the parser
// does, without recursion, and refuses what the parser would nest deeper or could hide nesting in.
#include <gtest/gtest.h>

#include "processor/BoundedXml.h"

#include <string>

namespace
{
std::string nestedElements (int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, depthOf (*child));
    return deepest + 1;
}

bool shallow (const std::string& text)
{
    return BoundedXml::isShallow (text.c_str());
}
} // namespace

TEST (BoundedXml, WhatTheFrameworkWritesAndReadsPasses)
{
    const std::string accepted[] {
        R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS voiceLimit="16" presetId="3fae9aea"><PARAM id="f1Cutoff" value="900.0"/></PARAMETERS>)",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"theme\" val=\"2\"/>\r\n</PROPERTIES>\r\n",
        R"(<!-- a comment --><?pi x?><a x='1' y = "2"><!-- <b><b> --><![CDATA[<c><c>]]>text</a>)",
        R"(<a v="&amp;&LT;&gt;&quot;&apos;&#60;&#x3C;"><b>&lt;c&gt;&#10;</b></a> trailing text the parser never reads <<<)",
        R"(<a v="<b><b>" w='"/>'>x</a>)", // brackets inside quoted values are text
        R"(<ns:a-b.c_d><e/></wrong-name>)",  // the framework does not match end tags to start tags
        nestedElements (BoundedXml::kMaximumDepth),
    };

    for (const auto& text : accepted)
    {
        ASSERT_TRUE (shallow (text)) << text;
        const auto parsed = juce::parseXML (juce::String::fromUTF8 (text.c_str()));
        ASSERT_NE (parsed, nullptr) << text;
        EXPECT_LE (depthOf (*parsed), BoundedXml::kMaximumDepth) << text;
    }
}

TEST (BoundedXml, DeepNestingAndWhatCouldHideItAreRefused)
{
    std::string elementsInAnEntity (300000, ' ');
    for (size_t i = 0; i < elementsInAnEntity.size(); i += 3)
        elementsInAnEntity.replace (i, 3, "<a>");

    const std::pair<const char*, std::string> refused[] {
        { "one level too many", nestedElements (BoundedXml::kMaximumDepth + 1) },
        { "fifty thousand levels", "<PARAMETERS>" + nestedElements (50000) + "</PARAMETERS>" },
        // The parser reads an unknown entity's name that starts with '<' as elements of its own.
        { "elements in an entity's name", "<PARAMETERS>&" + elementsInAnEntity + ";</PARAMETERS>" },
        { "an unknown entity", "<a>&nbsp;</a>" },
        { "a document type", R"(<!DOCTYPE a [<!ENTITY e "&e;">]><a>&e;</a>)" },
        // The parser went round for ever on an instruction inside the element with text after it.
        { "an instruction inside the element", "<a><?x?>/</a>" },
        { "a character reference without digits", "<a>&#;</a>" },
        { "an attribute without a value", "<a b><a>" },
        { "an attribute without quotes", "<a b=c>" },
        { "a quote where no value begins", R"(<a b "><b><b>">)" },
        { "a space before the name", "< a/>" },
        { "a comment inside a tag", "<a <!-- x -->/>" },
        { "a name beyond ASCII", u8"<é/>" },
        { "an element left open", "<a><b></b>" },
        { "a comment left open", "<a><!-- </a>" },
        { "a quoted value left open", R"(<a b=")" },
        { "text before the element", "x<a/>" },
        { "nothing", "" },
        { "a header left open", "<?xml <a/>" },
    };

    for (const auto& [what, text] : refused)
        EXPECT_FALSE (shallow (text)) << what;
}

TEST (BoundedXml, WhateverTheCheckPassesTheFrameworkReadsAndNoDeeperThanTheLimit)
{
    // Random runs of the pieces the check and the parser treat apart; a passing text must parse,
    // and to no more than the limit. Short enough that a wrong pass could not crash the test.
    const char* const pieces[] { "<a>", "</a>", "<a/>", "<b x=\"1\">", "<b x='\"'>", "\"", "'", "=", " ", "x", "/",
                                 "<!--", "-->", "<?", "?>", "<![CDATA[", "]]>", "&amp;", "&lt;", "&#60;", "&x;",
                                 "&", ";", "/>", ">", "<", "</" };
    juce::Random random (20261218);
    int passed = 0;

    for (int round = 0; round < 20000; ++round)
    {
        std::string text = "<r>";
        const int length = 1 + random.nextInt (120);
        for (int i = 0; i < length; ++i)
            text += pieces[random.nextInt (static_cast<int> (std::size (pieces)))];

        if (! shallow (text))
            continue;

        ++passed;
        const auto parsed = juce::parseXML (juce::String::fromUTF8 (text.c_str()));
        ASSERT_NE (parsed, nullptr) << text;
        ASSERT_LE (depthOf (*parsed), BoundedXml::kMaximumDepth) << text;
    }

    EXPECT_GT (passed, 100); // enough of the runs were read to show anything
}
