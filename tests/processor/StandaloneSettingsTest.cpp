// The standalone application's own settings file, which the framework reads before any of the
// synthesiser's code runs: one nested too deep for the framework's reader is set aside at start.
#include <gtest/gtest.h>

#include "processor/StandaloneSettings.h"

#include <string>

namespace
{
class StandaloneSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        file.deleteFile();
        aside.deleteFile();
    }

    const juce::File file = StandaloneSettings::file();
    const juce::File aside = file.getSiblingFile ("Morvala.settings.unreadable");
};
} // namespace

TEST_F (StandaloneSettingsTest, LiesWhereTheFrameworksApplicationKeepsIt)
{
    EXPECT_EQ (file, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Morvala.settings"));
}

TEST_F (StandaloneSettingsTest, AFileTheFrameworkCannotReadSafelyIsSetAsideWholeAndAnyOtherIsLeftAlone)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

    const auto repeated = [] (const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const std::string header = R"(<?xml version="1.0" encoding="UTF-8"?>)";

    // Binary settings: the count of values, then each name and value as text ending in a NUL.
    const auto binary = [] (const std::string& name, const std::string& value) {
        juce::MemoryOutputStream out;
        out.write ("PROP", 4);
        out.writeInt (1);
        out.write (name.c_str(), name.size() + 1);
        out.write (value.c_str(), value.size() + 1);
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    };

    const std::pair<const char*, std::string> damaged[] {
        // Each crashed the application at every start.
        { "nested 30 000 levels deep", header + "<PROPERTIES>" + repeated ("<VALUE>", 30000) + "</PROPERTIES>" },
        { "levels behind a byte that is no UTF-8", header + "<PROPERTIES>\xc1</PROPERTIES>" + repeated ("<b>", 40000) },
        // The framework reads the audio device's value as XML once more, at start.
        { "a value holding 40 000 levels", header + R"(<PROPERTIES><VALUE name="audioSetup" val=")" + repeated ("<a>", 40000) + R"("/></PROPERTIES>)" },
        { "the same in the binary form", binary ("audioSetup", repeated ("<a>", 40000)) },
    };

    for (const auto& [what, text] : damaged)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
        EXPECT_TRUE (StandaloneSettings::setAsideIfUnreadable (file));
        EXPECT_FALSE (file.exists());
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.loadFileAsData (kept));
        EXPECT_TRUE (kept == juce::MemoryBlock (text.data(), text.size()));
        aside.deleteFile();
    }

    // What the framework writes stays where it is, and so does text that only looks like XML.
    const std::string safe[] {
        header + R"(<PROPERTIES><VALUE name="audioSetup"><DEVICESETUP deviceType="ALSA"/></VALUE><VALUE name="filterState" val="VC5&#1087;"/></PROPERTIES>)",
        header + R"(<PROPERTIES><VALUE name="lastStateFile" val="/home/a&lt;b/&#1087;.xml"/><VALUE name="x" val="a<b<c"/></PROPERTIES>)",
    };
    for (const auto& text : safe)
    {
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
        EXPECT_FALSE (StandaloneSettings::setAsideIfUnreadable (file)) << text;
        EXPECT_TRUE (file.existsAsFile());
    }

    file.deleteFile();
    EXPECT_FALSE (StandaloneSettings::setAsideIfUnreadable (file));
}
