// The standalone application's preview bar: shown only there, above the scaled canvas, with a
// button that cycles the previewed screens and sizes the window to each.
#include "editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Rect = juce::Rectangle<int>;
using test::EditorTest;

// Opens the editor as the standalone application does. This takes both the wrapper type passed to
// open() and the scoped application object; with the wrapper type alone the window is 620 high and
// has no bar.
class PreviewBarTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // An autorun would quit the test program.
        unsetenv ("MVL_AUTORUN");
        open (juce::AudioProcessor::wrapperType_Standalone);
    }

    // Finds direct children of the editor only, so parts on the canvas are out of its reach. The
    // id must exist, since the result is dereferenced at once.
    juce::Component& barPart (const char* id) { return *editor->findChildWithID (id); }

    // All sizes are those of the whole window. The bar adds 28 rows at any scale: for the 897 x
    // 620 desktop canvas the height limits are 310 + 28 = 338 and 1240 + 28 = 1268.
    void expectWindow (juce::Point<int> size, juce::Point<int> minimum, juce::Point<int> maximum)
    {
        EXPECT_EQ (editor->getWidth(), size.x);
        EXPECT_EQ (editor->getHeight(), size.y);
        auto* limits = editor->getConstrainer();
        EXPECT_EQ (juce::Point<int> (limits->getMinimumWidth(), limits->getMinimumHeight()), minimum);
        EXPECT_EQ (juce::Point<int> (limits->getMaximumWidth(), limits->getMaximumHeight()), maximum);
    }

    // As a member it is constructed before SetUp runs, so it already exists when the editor opens.
    test::ScopedStandaloneApplication standalone;
};
} // namespace

TEST_F (PreviewBarTest, TheBarSitsAboveTheCanvasWithThePreviewButtonFirst)
{
    ASSERT_TRUE (editor->showsPreviewBar());
    EXPECT_EQ (barPart ("previewButton").getParentComponent(), editor.get());
    EXPECT_EQ (dynamic_cast<juce::TextButton&> (barPart ("previewButton")).getButtonText(), "Preview: Desktop");
    // Gaps of 6 separate the buttons: 6 + 220 + 6 = 232, then 232 + 100 + 6 = 338. Vertically 2 +
    // 24 + 2 gives the 28 rows above the canvas.
    EXPECT_EQ (barPart ("previewButton").getBounds(), Rect (6, 2, 220, 24));
    EXPECT_EQ (barPart ("basslineButton").getBounds(), Rect (232, 2, 100, 24));
    EXPECT_EQ (barPart ("lockArpButton").getBounds(), Rect (338, 2, 90, 24));
    EXPECT_EQ (canvas().getBoundsInParent(), Rect (0, 28, 897, 620));

    // A narrower window: the preview button gives way to the switches.
    editor->setSize (400, 400);
    // The switches keep their widths and the preview button gets what is left: 400 - 4 * 6 - 100 -
    // 90 = 186.
    EXPECT_EQ (barPart ("previewButton").getBounds(), Rect (6, 2, 186, 24));
    EXPECT_EQ (barPart ("basslineButton").getBounds(), Rect (198, 2, 100, 24));
    EXPECT_EQ (barPart ("lockArpButton").getBounds(), Rect (304, 2, 90, 24));
    // The canvas is scaled into the rest of the window, below the bar.
    const auto shown = canvas().getBoundsInParent();
    // The width decides the scale here: 400 / 897 is about 0.446, so the canvas needs some 276 of
    // the 372 rows below the bar. Its exact vertical place is left open.
    EXPECT_GE (shown.getY(), 28);
    EXPECT_EQ (shown.getWidth(), 400);
    EXPECT_LE (shown.getBottom(), 400);
}

TEST_F (PreviewBarTest, FourClicksCycleThroughThePreviewedScreensBackToTheDesktop)
{
    struct Step
    {
        const char* caption;
        juce::Point<int> size, minimum, maximum;
    };
    const Step withKeyboard[] = {
        { "Preview: iPad", { 955, 660 }, { 597, 423 }, { 2388, 1608 } },
        { "Preview: iPhone landscape", { 750, 409 }, { 375, 218 }, { 1500, 790 } },
        { "Preview: iPhone portrait", { 402, 806 }, { 201, 417 }, { 804, 1584 } },
        { "Preview: Desktop", { 897, 648 }, { 448, 338 }, { 1794, 1268 } },
    };
    // Only the desktop row differs from the table above, by the keyboard's 100 rows at full scale.
    // The iPad and iPhone sizes are the same either way.
    const Step withoutKeyboard[] = {
        { "Preview: iPad", { 955, 660 }, { 597, 423 }, { 2388, 1608 } },
        { "Preview: iPhone landscape", { 750, 409 }, { 375, 218 }, { 1500, 790 } },
        { "Preview: iPhone portrait", { 402, 806 }, { 201, 417 }, { 804, 1584 } },
        { "Preview: Desktop", { 897, 548 }, { 448, 288 }, { 1794, 1068 } },
    };

    auto& button = dynamic_cast<juce::TextButton&> (barPart ("previewButton"));
    expectWindow ({ 897, 648 }, { 448, 338 }, { 1794, 1268 });
    for (const auto& step : withKeyboard)
    {
        // triggerClick only posts a message; the click takes effect in dispatch().
        button.triggerClick();
        dispatch();
        SCOPED_TRACE (step.caption);
        EXPECT_EQ (button.getButtonText(), step.caption);
        expectWindow (step.size, step.minimum, step.maximum);
    }

    editor->setKeyboardVisible (false);
    expectWindow ({ 897, 548 }, { 448, 288 }, { 1794, 1068 });
    for (const auto& step : withoutKeyboard)
    {
        button.triggerClick();
        dispatch();
        SCOPED_TRACE (juce::String (step.caption) + " without keyboard");
        EXPECT_EQ (button.getButtonText(), step.caption);
        expectWindow (step.size, step.minimum, step.maximum);
        // The canvas follows the view: portrait only on the phone held upright.
        EXPECT_EQ (canvas().getWidth(), Layout::isPortrait() ? 520 : 897);
    }
}

TEST_F (PreviewBarTest, OnlyTheExactAutorunRequestHidesTheBar)
{
    const std::pair<const char*, bool> cases[] = { { "Screenshots", true }, { "screenshots ", true }, { "", true }, { "screenshots", false } };
    for (const auto& [value, shown] : cases)
    {
        // The editor stays open throughout, so each call to showsPreviewBar() has to read the
        // variable afresh.
        setenv ("MVL_AUTORUN", value, 1);
        EXPECT_EQ (editor->showsPreviewBar(), shown) << value;
    }
    // The environment belongs to the whole process and would carry over into later tests.
    unsetenv ("MVL_AUTORUN");
}

TEST_F (EditorTest, ThePlugInHasNoPreviewBar)
{
    EXPECT_FALSE (editor->showsPreviewBar());
    EXPECT_EQ (editor->findChildWithID ("previewButton"), nullptr);
    EXPECT_EQ (canvas().getBoundsInParent(), juce::Rectangle<int> (0, 0, 897, 520));
}
