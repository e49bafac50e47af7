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

TEST_F (StandaloneSettingsTest, AFileNestedTooDeepIsSetAsideWholeAndAnyOtherIsLeftAlone)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

    std::string deep = R"(<?xml version="1.0" encoding="UTF-8"?><PROPERTIES>)";
    for (int i = 0; i < 50000; ++i)
        deep += "<VALUE>";
    deep += "</PROPERTIES>";
    ASSERT_TRUE (file.replaceWithData (deep.data(), deep.size()));

    EXPECT_TRUE (StandaloneSettings::setAsideIfTooDeep (file));
    EXPECT_FALSE (file.exists());
    juce::MemoryBlock kept;
    ASSERT_TRUE (aside.loadFileAsData (kept));
    EXPECT_EQ (kept.toString().toStdString(), deep);

    // What the framework reads safely stays where it is: its own file, its binary form, nothing.
    const std::string safe[] { R"(<?xml version="1.0" encoding="UTF-8"?><PROPERTIES><VALUE name="audioSetup"><DEVICESETUP/></VALUE></PROPERTIES>)",
                               std::string ("PROP\0\0\0\0", 8) };
    for (const auto& text : safe)
    {
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
        EXPECT_FALSE (StandaloneSettings::setAsideIfTooDeep (file));
        EXPECT_TRUE (file.existsAsFile());
    }

    file.deleteFile();
    EXPECT_FALSE (StandaloneSettings::setAsideIfTooDeep (file));
}
