// XML from outside the program is read by the framework's parser only when that parser will read
// it as the check did: the check walks the very bytes the parser reads, without recursion, and
// refuses what the parser would nest deeper, could hide nesting in, or would take far longer over
// than the text's size.
#include <gtest/gtest.h>

#include "processor/BoundedXml.h"
#include "support/StateBlob.h"

#include <string>
#include <vector>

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

bool readable (const std::string& text)
{
    return BoundedXml::check (text.c_str()).readable();
}

BoundedXml::Verdict verdictOf (const std::string& text)
{
    return BoundedXml::check (text.c_str()).verdict;
}

std::string repeated (const std::string& piece, size_t times)
{
    std::string text;
    text.reserve (piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The framework's parse of a text, as a state's is read; nullptr when it reports an error.
std::unique_ptr<juce::XmlElement> parsedWithoutError (const std::string& text)
{
    juce::XmlDocument document (juce::String::fromUTF8 (text.c_str(), (int) text.size()));
    auto parsed = document.getDocumentElement();
    return document.getLastParseError().isEmpty() ? std::move (parsed) : nullptr;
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
        ASSERT_TRUE (readable (text)) << text;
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
        EXPECT_FALSE (readable (text)) << what;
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

        if (! readable (text))
            continue;

        ++passed;
        const auto parsed = juce::parseXML (juce::String::fromUTF8 (text.c_str()));
        ASSERT_NE (parsed, nullptr) << text;
        ASSERT_LE (depthOf (*parsed), BoundedXml::kMaximumDepth) << text;
    }

    EXPECT_GT (passed, 100); // enough of the runs were read to show anything
}

// The framework's parser steps over the bytes after a malformed lead byte without looking at them,
// so a byte-wise check and the parser read different documents. Every form the check knows gets
// bytes that are no UTF-8 (each lead byte from C0 to FF, cut or alone, and stray continuation
// bytes), then its element closes and 40 unclosed levels follow, which the parser reads only when
// the byte hid the close from it.
TEST (BoundedXml, BytesThatAreNoUtf8AreRefusedInEveryPlaceAndAnyTextPassedIsReadAlike)
{
    const std::pair<std::string, std::string> forms[] {
        { "<r>", "</r>" },                              // text
        { "<r a=\"", "\"/>" },                          // a value in double quotes
        { "<r a='", "'/>" },                            // in single quotes
        { "<r><!--", "--></r>" },                       // a comment inside the element
        { "<!--", "--><r/>" },                          // and before it
        { "<r><![CDATA[", "]]></r>" },                  // CDATA
        { "<?pi ", "?><r/>" },                          // an instruction
        { "<?xml version=\"1.0\"", "?><r/>" },          // the header
        { "<r", "/>" },                                 // a tag name
        { "<r><b", "></b></r>" },                       // a child's tag name
        { "<r><b></b", "></r>" },                       // an end tag's name
        { "<r b='1'", " c='2'/>" },                     // between attributes
    };
    const std::string hiddenLevels = repeated ("<b>", 40);

    // Each lead byte alone, and each that starts a longer character cut after one or two of its
    // continuation bytes; then the continuation bytes alone, and the forms of the right length
    // that UTF-8 still excludes.
    std::vector<std::string> malformed;
    for (int lead = 0xc0; lead <= 0xff; ++lead)
    {
        const auto byte = std::string (1, (char) lead);
        malformed.push_back (byte);
        if (lead >= 0xe0)
            malformed.push_back (byte + "\x80");
        if (lead >= 0xf0)
            malformed.push_back (byte + "\x80\x80");
    }
    for (int continuation = 0x80; continuation <= 0xbf; ++continuation)
        malformed.push_back (std::string (1, (char) continuation));
    for (const char* form : { "\xc0\xaf", "\xc1\xbf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf0\x80\x80\xaf", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80" })
        malformed.push_back (form); // overlong, a surrogate, beyond U+10FFFF, five bytes

    const char* const wellFormed[] { "x", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9d\x84\x9e" }; // x, é, €, a clef
    int passed = 0;

    for (const auto& [before, after] : forms)
    {
        for (const auto& bytes : malformed)
        {
            const auto text = before + bytes + after + hiddenLevels;
            EXPECT_EQ (verdictOf (text), BoundedXml::Verdict::notUtf8) << before << " | " << juce::String::toHexString (bytes.data(), (int) bytes.size());

            if (readable (text))
            {
                const auto parsed = parsedWithoutError (text);
                ASSERT_NE (parsed, nullptr) << before;
                ASSERT_LE (depthOf (*parsed), BoundedXml::kMaximumDepth) << before;
            }
        }

        for (const auto* character : wellFormed)
        {
            const auto text = before + character + after + hiddenLevels;
            if (! readable (text))
                continue;

            ++passed;
            const auto parsed = parsedWithoutError (text);
            ASSERT_NE (parsed, nullptr) << text;
            EXPECT_EQ (depthOf (*parsed), depthOf (*parsedWithoutError (before + "x" + after))) << text;
        }
    }

    EXPECT_GE (passed, 30); // characters beyond ASCII pass wherever the framework reads them as text
}

TEST (BoundedXml, TheStatesThatHidTheirLevelsBehindAStrayByteAreRefused)
{
    const std::pair<const char*, std::string> refused[] {
        // 120 KB: the parser nested 40 000 levels and the host crashed.
        { "levels after the byte", "<a>\xc1</a>" + repeated ("<b>", 40000) },
        { "in a value", "<a v=\"\xc1\"/>" + repeated ("<b>", 40000) },
        { "in a comment", "<a><!--\xc1--></a>" + repeated ("<b>", 40000) },
        { "in an end tag", "<a></a\xc1>" + repeated ("<b>", 40000) },
        // The parser went round for ever.
        { "an instruction after the byte", "<a>\xc1</a><?x?>y" },
        // The parser read past the end of the text.
        { "a cut character at the end", "<a>\xc1</a>x\xf1" },
    };

    for (const auto& [what, text] : refused)
        EXPECT_EQ (verdictOf (text), BoundedXml::Verdict::notUtf8) << what;
}

TEST (BoundedXml, AnElementThatClosesItselfCountsAsALevel)
{
    const auto around = [] (int open, const std::string& inner) {
        return repeated ("<a>", (size_t) open) + inner + repeated ("</a>", (size_t) open);
    };

    EXPECT_EQ (verdictOf (around (BoundedXml::kMaximumDepth, "<b/>")), BoundedXml::Verdict::tooDeep);
    EXPECT_EQ (verdictOf (around (BoundedXml::kMaximumDepth, "<b x='1' />")), BoundedXml::Verdict::tooDeep);
    EXPECT_TRUE (readable (around (BoundedXml::kMaximumDepth - 1, "<b/>")));

    const auto parsed = parsedWithoutError (around (BoundedXml::kMaximumDepth - 1, "<b/>"));
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (depthOf (*parsed), BoundedXml::kMaximumDepth);
}

// The shapes that cost the framework's parser more than their size are refused before it reads
// them; what a state or settings file holds stays far inside every bound.
TEST (BoundedXml, TextsThatWouldCostMoreThanTheirSizeAreRefused)
{
    std::string manyNames = "<r";
    for (int i = 0; i <= BoundedXml::kMaximumNames; ++i)
        manyNames += " n" + std::to_string (i) + "=\"\"";
    manyNames += "/>";

    std::string manyElementNames = "<r>";
    for (int i = 0; i <= BoundedXml::kMaximumNames; ++i)
        manyElementNames += "<e" + std::to_string (i) + "/>";
    manyElementNames += "</r>";

    std::string justEnoughNames = "<r";
    for (int i = 1; i < BoundedXml::kMaximumNames; ++i)
        justEnoughNames += " n" + std::to_string (i) + "=\"\"";
    justEnoughNames += "/>";

    const auto longestState = "<r>" + repeated ("<PARAM id=\"f1Cutoff\" value=\"100.0\"/>", BoundedXml::kMaximumBytes / 36 + 1) + "</r>";

    const std::pair<std::string, BoundedXml::Verdict> cases[] {
        { longestState, BoundedXml::Verdict::tooLarge },
        { manyNames, BoundedXml::Verdict::tooManyNames },
        { manyElementNames, BoundedXml::Verdict::tooManyNames },
        { justEnoughNames, BoundedXml::Verdict::readable },
        // 200 KB: each reference copies the value so far, 1.1 billion bytes in all.
        { "<r v=\"" + repeated ("x&amp;", 33000) + "\"/>", BoundedXml::Verdict::tooCostly },
        { "<r v='" + repeated ("&#1087;", 30000) + "'/>", BoundedXml::Verdict::tooCostly },
        // The same references as text are read at the cost of their size.
        { "<r>" + repeated ("x&amp;", 33000) + "</r>", BoundedXml::Verdict::readable },
        // A long path of a folder named beyond ASCII, as the framework writes it: every character escaped.
        { "<r v=\"/home/" + repeated ("&#1087;", 1000) + "\"/>", BoundedXml::Verdict::readable },
        // Many values of a few references each, as a settings file of many entries holds them.
        { "<r>" + repeated ("<v n=\"a&amp;b&lt;c&gt;d\"/>", 8000) + "</r>", BoundedXml::Verdict::readable },
    };

    for (const auto& [text, verdict] : cases)
        EXPECT_EQ (verdictOf (text), verdict) << text.substr (0, 60) << " (" << text.size() << " bytes)";
}

TEST (BoundedXml, AStateLargerThanTheBoundIsNotReadAtAll)
{
    const auto longest = "<r>" + std::string (BoundedXml::kMaximumBytes - 7, ' ') + "</r>";
    const auto state = test::stateBlob (longest);
    EXPECT_NE (BoundedXml::fromBinary (state.getData(), (int) state.getSize()), nullptr);

    const auto larger = test::stateBlob (longest + "  ");
    EXPECT_EQ (BoundedXml::fromBinary (larger.getData(), (int) larger.getSize()), nullptr);
}
