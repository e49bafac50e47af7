/*
 * Writes small pictures as PNG into a temporary folder and checks them by loading them back, or
 * checks that the writer reports failure. Each test gets its own fixture: SetUp creates the
 * folder, TearDown deletes it with its contents.
 */
#include "editor/ScreenshotFile.h"

#include <gtest/gtest.h>

namespace
{
class ScreenshotFileTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory().wasOk()); }
    void TearDown() override { folder.deleteRecursively(); }

    static juce::Image picture (int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics (image).fillAll (juce::Colours::orange);
        return image;
    }

    // createTempFile only picks an unused path and creates nothing, so SetUp can turn it into a
    // folder.
    juce::File folder = juce::File::createTempFile ("screenshots");
};
} // namespace

TEST_F (ScreenshotFileTest, WritesAReadablePngOverWhatTheFileHeld)
{
    const auto file = folder.getChildFile ("picture.PNG");
    // Loading starts at the first byte, so the test passes only if the picture replaces the text
    // instead of following it.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("older and longer content ", 20000)));

    ASSERT_TRUE (writeScreenshotPng (picture (40, 30), file));
    const auto read = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (read.isValid());
    EXPECT_EQ (read.getBounds(), juce::Rectangle<int> (40, 30));
    EXPECT_EQ (read.getPixelAt (20, 15), juce::Colours::orange);
}

TEST_F (ScreenshotFileTest, AnEmptyPictureOrAFileThatCannotBeWrittenFails)
{
    const auto kept = folder.getChildFile ("kept.PNG");
    ASSERT_TRUE (kept.replaceWithText ("kept"));
    EXPECT_FALSE (writeScreenshotPng (juce::Image(), kept));
    EXPECT_EQ (kept.loadFileAsString(), "kept");

    // A folder where the file should be, and a file where its folder should be.
    EXPECT_FALSE (writeScreenshotPng (picture (4, 4), folder));
    EXPECT_FALSE (writeScreenshotPng (picture (4, 4), kept.getChildFile ("inside.PNG")));
}

TEST_F (ScreenshotFileTest, AFullDeviceIsAFailure)
{
    const juce::File full ("/dev/full");
    if (! full.exists())
        GTEST_SKIP() << "no /dev/full here";
    // Opening this device succeeds and writing to it fails, so the writer has to notice the failed
    // write itself.
    EXPECT_FALSE (writeScreenshotPng (picture (64, 64), full));
}
