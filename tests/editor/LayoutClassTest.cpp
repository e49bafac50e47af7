/*
 * Checks how a preview view is chosen and what follows from it. One path parses two strings, a
 * layout name and a screen size, into a view with its dimensions, without touching shared state.
 * The other sets a process-wide view, from which the layout class, the orientation and the preview
 * screen are then read. Tests that set that view hold a ScopedEditorDefaults while they run,
 * because the test of the starting state expects the desktop and would fail if another view were
 * left behind.
 */
#include "editor/LayoutClass.h"

#include "support/EditorDefaults.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

using Layout::PreviewView;

TEST (LayoutClassTest, TheEnvironmentChoosesTheViewAndTheScreen)
{
    struct Case
    {
        const char* layout;
        const char* screen;
        PreviewView view;
        // Both are 0 on the desktop, which has no preview screen.
        int width, height;
    };
    // Names ignore case and outer spaces. A phone is landscape only when wider than high, so
    // 500x500 is portrait. A malformed size falls back to the view's default and is not clamped:
    // 4096 passes, 4097 gives 1194 x 790. The value 18446744073709551716 is 2^64 + 100 and would
    // wrap to a plausible 100. An unknown name gives the desktop and ignores the size.
    const Case cases[] = {
        { " Phone ", "800X400", PreviewView::PhoneLandscape, 800, 400 },
        { "phone", "400x800", PreviewView::PhonePortrait, 400, 800 },
        { "phone", "", PreviewView::PhonePortrait, 402, 778 },
        { "PHONE", " 750 x 381 ", PreviewView::PhoneLandscape, 750, 381 },
        { "phone", "500x500", PreviewView::PhonePortrait, 500, 500 },
        { "tablet", "", PreviewView::Tablet, 1194, 790 },
        { "tablet", "800", PreviewView::Tablet, 1194, 790 },
        { "tablet", "4096x200", PreviewView::Tablet, 4096, 200 },
        { "tablet", "1024x768px", PreviewView::Tablet, 1024, 768 },
        // Sizes no screen has count as malformed, however the digits would wrap.
        { "phone", "100000x50000", PreviewView::PhonePortrait, 402, 778 },
        { "phone", "99999999999x300", PreviewView::PhonePortrait, 402, 778 },
        { "phone", "18446744073709551716x50", PreviewView::PhonePortrait, 402, 778 },
        { "tablet", "4097x200", PreviewView::Tablet, 1194, 790 },
        { "phone", "800x0", PreviewView::PhonePortrait, 402, 778 },
        { "phone", "-800x400", PreviewView::PhonePortrait, 402, 778 },
        { "phone", "x", PreviewView::PhonePortrait, 402, 778 },
        { "desk", "800x400", PreviewView::Desktop, 0, 0 },
        { "", "800x400", PreviewView::Desktop, 0, 0 },
        { "phones", "", PreviewView::Desktop, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.layout + "\", \"" + c.screen + "\"");
        const auto state = Layout::parsePreviewEnvironment (c.layout, c.screen);
        EXPECT_EQ (state.view, c.view);
        EXPECT_EQ (state.screenWidth, c.width);
        EXPECT_EQ (state.screenHeight, c.height);
    }
}

TEST (LayoutClassTest, OutsideTheStandaloneApplicationTheEnvironmentIsNotRead)
{
    // Fatal, because in a standalone application the variables would count and the checks below
    // would mean nothing.
    ASSERT_FALSE (juce::JUCEApplicationBase::isStandaloneApp());
    // These values parse to a 400 x 800 portrait phone, as in the table above, so a desktop result
    // shows that they were not read.
    setenv ("MVL_LAYOUT", "phone", 1);
    setenv ("MVL_SCREEN", "400x800", 1);
    const auto state = Layout::initialPreviewState();
    // Removed again before the checks, so that later tests in this process do not see them.
    unsetenv ("MVL_LAYOUT");
    unsetenv ("MVL_SCREEN");

    EXPECT_EQ (state.view, PreviewView::Desktop);
    EXPECT_EQ (state.screenWidth, 0);
    EXPECT_EQ (state.screenHeight, 0);
}

// Sets nothing itself, so it also notices a view that an earlier test failed to put back.
TEST (LayoutClassTest, TheTestProcessStartsOnTheDesktop)
{
    EXPECT_EQ (Layout::previewView(), PreviewView::Desktop);
    EXPECT_FALSE (Layout::isPortrait());
    EXPECT_EQ (Layout::layoutClass(), 0);
    EXPECT_EQ (Layout::previewScreen(), std::make_pair (0, 0));
}

TEST (LayoutClassTest, ThePreviewButtonCyclesThroughTheFourViews)
{
    test::ScopedEditorDefaults restore;
    struct Step
    {
        const char* name;
        int layoutClass;
        bool portrait;
        std::pair<int, int> screen;
    };
    // Listed in the order of the cycle. Both phone views share class 2 and differ in orientation
    // and screen.
    const Step steps[] = {
        { "Desktop", 0, false, { 0, 0 } },
        { "iPad", 1, false, { 1194, 790 } },
        { "iPhone landscape", 2, false, { 750, 381 } },
        { "iPhone portrait", 2, true, { 402, 778 } },
    };

    auto view = PreviewView::Desktop;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        Layout::setPreviewView (view);
        EXPECT_EQ (Layout::previewView(), view);
        EXPECT_STREQ (Layout::previewViewName (view), step.name);
        EXPECT_EQ (Layout::layoutClass(), step.layoutClass);
        EXPECT_EQ (Layout::isPortrait(), step.portrait);
        EXPECT_EQ (Layout::previewScreen(), step.screen);
        // Each round moves on from the view just checked, so after four steps the check below
        // shows that the cycle closes.
        view = Layout::nextPreviewView (view);
    }
    EXPECT_EQ (view, PreviewView::Desktop);
}

TEST (LayoutClassTest, AViewOutsideTheFourActsAsTheDesktop)
{
    test::ScopedEditorDefaults restore;
    // A value with no enumerator. Each query has to take its desktop branch, and the next view is
    // the desktop itself, not the value 8.
    const auto unknown = static_cast<PreviewView> (7);
    Layout::setPreviewView (unknown);
    EXPECT_STREQ (Layout::previewViewName (unknown), "Desktop");
    EXPECT_EQ (Layout::layoutClass(), 0);
    EXPECT_FALSE (Layout::isPortrait());
    EXPECT_EQ (Layout::previewScreen(), std::make_pair (0, 0));
    EXPECT_EQ (Layout::nextPreviewView (unknown), PreviewView::Desktop);
}
