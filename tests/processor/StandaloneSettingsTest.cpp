// The standalone application's own settings file, which the framework reads as it makes its
// window: one the framework cannot read safely is set aside first, and no copy set aside earlier
// is ever replaced.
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
        for (const auto& copy : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "Morvala.settings.unreadable*"))
            copy.deleteFile();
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
        EXPECT_EQ (StandaloneSettings::setAsideIfUnreadable (file), StandaloneSettings::Check::setAside);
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
        EXPECT_EQ (StandaloneSettings::setAsideIfUnreadable (file), StandaloneSettings::Check::readable) << text;
        EXPECT_TRUE (file.existsAsFile());
    }

    file.deleteFile();
    EXPECT_EQ (StandaloneSettings::setAsideIfUnreadable (file), StandaloneSettings::Check::readable);
}

TEST_F (StandaloneSettingsTest, EachDamagedFileIsSetAsideUnderANameOfItsOwn)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

    // The copies may hold the musician's last sound and audio set-up: none replaces another. Each
    // file here has the binary form's mark, which is refused whatever follows it.
    const juce::String damaged[] { "PROP first", "PROP second", "CPRP third", "PROP fourth" };
    const juce::String names[] { "Morvala.settings.unreadable", "Morvala.settings.unreadable-2",
                                 "Morvala.settings.unreadable-3", "Morvala.settings.unreadable-4" };
    for (size_t i = 0; i < std::size (damaged); ++i)
    {
        SCOPED_TRACE (names[i]);
        ASSERT_TRUE (file.replaceWithText (damaged[i]));
        EXPECT_EQ (StandaloneSettings::setAsideIfUnreadable (file), StandaloneSettings::Check::setAside);
        EXPECT_FALSE (file.exists());
    }
    for (size_t i = 0; i < std::size (damaged); ++i)
        EXPECT_EQ (file.getSiblingFile (names[i]).loadFileAsString(), damaged[i]);

    // A freed name is taken again, and the later copies stay.
    ASSERT_TRUE (file.getSiblingFile (names[1]).deleteFile());
    ASSERT_TRUE (file.replaceWithText ("PROP fifth"));
    EXPECT_EQ (StandaloneSettings::setAsideIfUnreadable (file), StandaloneSettings::Check::setAside);
    EXPECT_EQ (file.getSiblingFile (names[1]).loadFileAsString(), "PROP fifth");
    EXPECT_EQ (file.getSiblingFile (names[3]).loadFileAsString(), "PROP fourth");

    // A name that is a folder, or a link to nowhere, is taken too.
    ASSERT_TRUE (file.getSiblingFile ("Morvala.settings.unreadable-5").createDirectory().wasOk());
    ASSERT_TRUE (file.getSiblingFile ("nowhere").createSymbolicLink (file.getSiblingFile ("Morvala.settings.unreadable-6"), true));
    ASSERT_TRUE (file.replaceWithText ("PROP sixth"));
    EXPECT_EQ (StandaloneSettings::setAsideIfUnreadable (file), StandaloneSettings::Check::setAside);
    EXPECT_EQ (file.getSiblingFile ("Morvala.settings.unreadable-7").loadFileAsString(), "PROP sixth");
    EXPECT_TRUE (file.getSiblingFile ("Morvala.settings.unreadable-5").isDirectory());
    file.getSiblingFile ("Morvala.settings.unreadable-5").deleteRecursively();
    file.getSiblingFile ("Morvala.settings.unreadable-6").deleteFile();
}
