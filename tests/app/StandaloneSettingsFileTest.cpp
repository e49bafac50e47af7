// The standalone application's own settings file, as the application meets it at start: whatever
// the file holds, the application starts, with the file's settings or with the file set aside and
// said so, and no copy set aside earlier is ever replaced.
#include "app/StandaloneRun.h"
#include "editor/ThemeManager.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <future>
#include <string>
#include <vector>

namespace
{
using test::bytesOf;
using test::Outcome;
using test::pictureNames;
using test::StandaloneRun;

const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A start that takes one picture and quits, as the screenshot autorun does.
class QuickStart : public StandaloneRun
{
public:
    QuickStart() { environment = { { "MVL_AUTORUN", "screenshots" }, { "MVL_SCREENSHOT_FIRST_ONLY", "1" } }; }

    juce::File settings() const { return home.getChildFile (".config/Morvala.settings"); }

    void writeSettings (const std::string& text) const
    {
        ASSERT_TRUE (settings().getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (settings().replaceWithData (text.data(), text.size()));
    }

    bool tookItsPicture() const { return pictureNames (work.getChildFile ("resources/Screenshots")).size() == 1; }
};

// Starts every run at once, a few at a time, and gives their outcomes in order.
std::vector<Outcome> startAll (std::vector<std::unique_ptr<QuickStart>>& runs)
{
    constexpr size_t kAtOnce = 6;
    std::vector<Outcome> outcomes;
    for (size_t first = 0; first < runs.size(); first += kAtOnce)
    {
        std::vector<std::future<Outcome>> started;
        for (size_t i = first; i < std::min (runs.size(), first + kAtOnce); ++i)
            started.push_back (std::async (std::launch::async, [&run = *runs[i]] { return run.start(); }));
        for (auto& outcome : started)
            outcomes.push_back (outcome.get());
    }
    return outcomes;
}

std::string repeated (const char* piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}
} // namespace

TEST (StandaloneSettingsFile, DamagedFilesAreSetAsideAndNoLongerStopTheApplication)
{
    const std::string start = kHeader + "<PROPERTIES>";

    // Each crashed the application at every start.
    const std::pair<const char*, std::string> damaged[] {
        // The framework's reader recursed through each level until the stack ran out.
        { "nested 50 000 levels deep", start + repeated ("<VALUE>", 50000) + "</PROPERTIES>" },
        // The reader takes a byte that is no UTF-8 with the bytes after it, the close among them.
        { "levels behind a byte that is no UTF-8", start + "\xc1</PROPERTIES>" + repeated ("<b>", 40000) },
        // The audio device's value is read as XML once more.
        { "a value holding 40 000 levels", start + "<VALUE name=\"audioSetup\" val=\"" + repeated ("<a>", 40000) + "\"/></PROPERTIES>" },
    };

    for (const auto& [what, text] : damaged)
    {
        SCOPED_TRACE (what);
        QuickStart run;
        const auto editorSettings = run.home.getChildFile (
            ThemeManager::getStorageOptions().getDefaultFile().getRelativePathFrom (juce::File ("~")));
        run.writeSettings (text);
        ASSERT_TRUE (editorSettings.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (editorSettings.replaceWithData (text.data(), text.size()));

        const auto outcome = run.start();
        ASSERT_EQ (outcome.exitCode, 0) << outcome.output.substring (0, 2000);
        EXPECT_TRUE (run.tookItsPicture());

        // The application's own file is set aside whole, and said so; the editor's is left as it is.
        EXPECT_TRUE (outcome.output.contains ("set aside as Morvala.settings.unreadable,")) << outcome.output.substring (0, 2000);
        const juce::MemoryBlock written (text.data(), text.size());
        EXPECT_TRUE (bytesOf (run.settings().getSiblingFile ("Morvala.settings.unreadable")) == written);
        EXPECT_TRUE (bytesOf (editorSettings) == written);
    }
}

TEST (StandaloneSettingsFile, ASecondDamagedFileNeverReplacesTheFirstCopySetAside)
{
    // The first copy may hold the musician's last sound and audio set-up.
    const std::string first = kHeader + "<PROPERTIES>\xc1<VALUE name=\"filterState\" val=\"first\"/></PROPERTIES>";
    const std::string second = kHeader + "<PROPERTIES>\xc2<VALUE name=\"filterState\" val=\"second\"/></PROPERTIES>";

    QuickStart run;
    const auto copy = [&run] (const char* name) { return run.settings().getSiblingFile (name); };

    run.writeSettings (first);
    auto outcome = run.start();
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;
    EXPECT_TRUE (outcome.output.contains ("set aside as Morvala.settings.unreadable,")) << outcome.output;

    run.writeSettings (second);
    outcome = run.start();
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;
    EXPECT_TRUE (outcome.output.contains ("set aside as Morvala.settings.unreadable-2,")) << outcome.output;

    EXPECT_TRUE (bytesOf (copy ("Morvala.settings.unreadable")) == juce::MemoryBlock (first.data(), first.size()));
    EXPECT_TRUE (bytesOf (copy ("Morvala.settings.unreadable-2")) == juce::MemoryBlock (second.data(), second.size()));
}

TEST (StandaloneSettingsFile, TextInsideElementsIsReadAsTheFrameworkReadsIt)
{
    // Sound XML that the check passes: each crashed the application at every start when the check
    // ran while the program was loaded, before the framework could make a text element.
    const std::pair<const char*, std::string> shapes[] {
        { "text inside the document element", kHeader + "<PROPERTIES>x</PROPERTIES>" },
        { "a stray character after a value", kHeader + "<PROPERTIES>\n  <VALUE name=\"windowX\" val=\"511\"/>x\n</PROPERTIES>" },
        { "a CDATA section", kHeader + "<PROPERTIES><![CDATA[x]]></PROPERTIES>" },
        { "a reference as text", kHeader + "<PROPERTIES>&amp;</PROPERTIES>" },
        { "text inside a value", kHeader + "<PROPERTIES><VALUE name=\"windowX\">x</VALUE></PROPERTIES>" },
        { "text under another document element", kHeader + "<SETTINGS>x</SETTINGS>" },
        { "text inside the audio device's value", kHeader + "<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP>x</DEVICESETUP></VALUE></PROPERTIES>" },
    };

    std::vector<std::unique_ptr<QuickStart>> runs;
    for (const auto& shape : shapes)
    {
        runs.push_back (std::make_unique<QuickStart>());
        runs.back()->writeSettings (shape.second);
    }

    const auto outcomes = startAll (runs);
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE (shapes[i].first);
        EXPECT_EQ (outcomes[i].exitCode, 0) << outcomes[i].output.substring (0, 2000);
        EXPECT_TRUE (runs[i]->tookItsPicture());
        // Readable: taken as it stands, not set aside.
        EXPECT_FALSE (outcomes[i].output.contains ("set aside")) << outcomes[i].output.substring (0, 2000);
    }
}

TEST (StandaloneSettingsFile, SingleBitChangesOfAFileTheApplicationWroteNeverStopIt)
{
    QuickStart firstStart;
    const auto outcome = firstStart.start();
    ASSERT_EQ (outcome.exitCode, 0) << outcome.output;
    juce::MemoryBlock written;
    ASSERT_TRUE (firstStart.settings().loadFileAsData (written));
    ASSERT_GT (written.getSize(), 100u);
    const std::string text (static_cast<const char*> (written.getData()), written.getSize());

    // The changes most likely to stop it turn the white space between two elements into text; a
    // spread of others changes names, values and marks.
    std::vector<size_t> bitsToFlip;
    for (size_t i = 1; i < text.size(); ++i)
    {
        const auto before = text.find_last_not_of ("\r\n ", i);
        if (before != i && before != std::string::npos && text[before] == '>')
            bitsToFlip.push_back (i * 8 + 6);
    }
    constexpr size_t kSpread = 12;
    for (size_t k = 0; k < kSpread; ++k)
        bitsToFlip.push_back ((k * 2 + 1) * text.size() * 8 / (2 * kSpread) + k % 8);

    std::vector<std::unique_ptr<QuickStart>> runs;
    for (const auto bit : bitsToFlip)
    {
        auto changed = text;
        changed[bit / 8] = (char) (changed[bit / 8] ^ (1 << (bit % 8)));
        runs.push_back (std::make_unique<QuickStart>());
        runs.back()->writeSettings (changed);
    }

    const auto outcomes = startAll (runs);
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE ("bit " + std::to_string (bitsToFlip[i]));
        EXPECT_EQ (outcomes[i].exitCode, 0) << outcomes[i].output.substring (0, 2000);
        EXPECT_TRUE (runs[i]->tookItsPicture());
    }
}
